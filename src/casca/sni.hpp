#pragma once
// The tray item as a StatusNotifierItem: an object of ours on the session bus
// (org.kde.StatusNotifierItem, with its menu as com.canonical.dbusmenu)
// announced to the desktop's org.kde.StatusNotifierWatcher. The tray hosts of
// KDE Plasma, Xfce, Cinnamon, MATE, waybar and GNOME's AppIndicator extension
// show such items; the XEmbed icon is only for sessions without a watcher.
// Needs GIO only, no toolkit.
#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casca/casca.hpp"

namespace trelvo::casca {

inline constexpr const char* kNomeDoVigiaSni = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kCaminhoDoVigiaSni = "/StatusNotifierWatcher";
inline constexpr const char* kCaminhoDoItemSni = "/StatusNotifierItem";
inline constexpr const char* kCaminhoDoMenuSni = "/MenuBar";

// The most ids (or events) one dbusmenu call may carry: a host asks about the
// items it shows, and this menu has a handful.
inline constexpr std::size_t kMaximoDeIdsPorPedido = 1024;

// A dbusmenu call's answer, made apart from any connection.
struct RespostaDbusmenu {
    GVariant* corpo = nullptr;    // the reply's body (floating), when there is no error
    std::string erro;             // an invalid-arguments error's text
    bool desconhecido = false;    // no method of dbusmenu's
    std::vector<int> escolhidos;  // the items clicked, each once, to choose after replying
};

// The tray's menu as com.canonical.dbusmenu serves it: ids for its items,
// the layout revision, and the answer to each of a host's calls. Every
// answer costs at most the menu's size times the ids it reads, and reads at
// most kMaximoDeIdsPorPedido: each id is taken once, an id the menu doesn't
// have adds nothing but its one error entry.
class MenuDbusmenu {
public:
    explicit MenuDbusmenu(Menu menu = {});
    // A new menu: the layout revision moves on.
    void definir(Menu menu);
    std::uint32_t revisao() const { return revisao_; }
    // The item behind an id (never the root's 0); null when none is.
    const ItemMenu* item(int id) const;
    RespostaDbusmenu responder(std::string_view metodo, GVariant* parametros) const;

private:
    // Gives each item its id: the one it had in an earlier menu (same item
    // id; separators by their order), else a new one.
    void numerar();
    std::optional<std::size_t> indice_do_id(int id) const;
    bool existe(int id) const { return id == 0 || indice_do_id(id).has_value(); }
    GVariant* propriedades(int id) const;
    GVariant* layout(int id) const;
    // True the first time it is given an existing id: each item once, whatever a caller repeats.
    std::function<bool(int)> primeira_vez_de_cada() const;
    // The methods that read a list of ids or events.
    RespostaDbusmenu propriedades_do_grupo(GVariant* parametros) const;
    RespostaDbusmenu propriedade(GVariant* parametros) const;
    RespostaDbusmenu grupo_de_eventos(GVariant* parametros) const;
    RespostaDbusmenu antes_de_mostrar_grupo(GVariant* parametros) const;

    Menu menu_;
    std::uint32_t revisao_ = 1;
    // Menu ids stay with their items across new menus, so a host's click made
    // on the layout it read before a change still reaches the item it showed.
    std::map<std::string, int> ids_;
    std::vector<int> id_de_cada_item_;  // parallel to menu_
    int ultimo_id_ = 0;
};

struct OpcoesItemSni {
    std::string id;      // the item's Id: the product name in lower case
    std::string titulo;  // its Title and tooltip
    std::optional<Imagem> imagem;
    Menu menu;
    // A watcher that does not answer the registration within this is taken as absent.
    int espera_do_vigia_ms = 3000;
    std::function<void(const EventoBandeja&)> ao_clicar;  // Activate, SecondaryActivate, ContextMenu
    std::function<void(const std::string&)> ao_escolher;  // a menu item's id
    // True once a watcher has taken the item, false when it goes away.
    std::function<void(bool)> ao_mudar_registro;
    // The bus to connect to again when the connection is lost (the bus
    // drops a client it finds too slow); empty: the session bus.
    std::string endereco;
};

// Lives on the thread whose default main context was current when it was
// built; every call and every callback happens there. A lost connection is
// logged and replaced: the item is exported and registered again on a new
// one.
class ItemSni {
public:
    // Takes a reference to the connection; nothing is exported until iniciar().
    // The connection's main context must be this thread's.
    ItemSni(GDBusConnection* conexao, OpcoesItemSni o);
    ~ItemSni();
    ItemSni(const ItemSni&) = delete;
    ItemSni& operator=(const ItemSni&) = delete;

    // Exports the two objects, takes the item's bus name and follows the
    // watcher: registers whenever one is (or later becomes) present.
    nucleo::Status iniciar();

    void definir_menu(Menu menu);
    void definir_titulo(std::string titulo);
    void definir_imagem(Imagem imagem);

    bool registrado() const { return registrado_; }
    // The well-known name the item registers under.
    const std::string& nome_no_barramento() const { return nome_; }

    // Pixels as the protocol carries them: ARGB, 32 bits in network order.
    static std::vector<std::uint8_t> argb_de(const Imagem& img);
    // The menu label with '_' doubled: dbusmenu reads a single one as a mnemonic.
    static std::string rotulo_dbusmenu(const std::string& texto);

private:
    static void cb_metodo(GDBusConnection*, const gchar*, const gchar* caminho, const gchar* interface,
                          const gchar* metodo, GVariant* parametros, GDBusMethodInvocation* inv, gpointer p);
    static GVariant* cb_propriedade(GDBusConnection*, const gchar*, const gchar* caminho, const gchar* interface,
                                    const gchar* nome, GError** erro, gpointer p);
    static void cb_nome_obtido(GDBusConnection*, const gchar*, gpointer p);
    static void cb_nome_perdido(GDBusConnection*, const gchar*, gpointer p);
    static void cb_vigia_apareceu(GDBusConnection*, const gchar*, const gchar*, gpointer p);
    static void cb_vigia_sumiu(GDBusConnection*, const gchar*, gpointer p);
    static void cb_registrado(GObject* origem, GAsyncResult* res, gpointer p);
    static void cb_conexao_fechada(GDBusConnection*, gboolean remoto, GError* e, gpointer p);
    static void cb_reconectado(GObject*, GAsyncResult* res, gpointer p);
    static gboolean cb_tentar_de_novo(gpointer p);

    void metodo_item(const std::string& metodo, GVariant* parametros, GDBusMethodInvocation* inv);
    void metodo_menu(const std::string& metodo, GVariant* parametros, GDBusMethodInvocation* inv);
    GVariant* propriedade_item(const std::string& nome);
    GVariant* propriedade_menu(const std::string& nome);
    void escolher(int id);
    nucleo::Status exportar();
    void desfazer_exportacao();
    void reconectar();
    void registrar();
    void mudar_registro(bool r);
    void sinal_item(const char* sinal, GVariant* parametros = nullptr);

    GDBusConnection* conexao_;
    OpcoesItemSni o_;
    std::string nome_;
    GCancellable* cancelar_;
    GDBusNodeInfo* no_item_ = nullptr;
    GDBusNodeInfo* no_menu_ = nullptr;
    guint reg_item_ = 0;
    guint reg_menu_ = 0;
    guint dono_ = 0;
    guint vigia_ = 0;
    bool nome_obtido_ = false;
    bool vigia_presente_ = false;
    bool registrando_ = false;
    bool registrado_ = false;
    bool falha_registrada_ = false;
    MenuDbusmenu menu_;
    gulong fechou_ = 0;                  // the connection's "closed" handler
    GSource* nova_tentativa_ = nullptr;  // the pending retry to connect again
    unsigned espera_s_ = 1;              // before the next retry; doubles up to a limit
};

}  // namespace trelvo::casca
