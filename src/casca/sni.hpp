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
#include <vector>

#include "casca/casca.hpp"

namespace trelvo::casca {

inline constexpr const char* kNomeDoVigiaSni = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kCaminhoDoVigiaSni = "/StatusNotifierWatcher";
inline constexpr const char* kCaminhoDoItemSni = "/StatusNotifierItem";
inline constexpr const char* kCaminhoDoMenuSni = "/MenuBar";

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
};

// Lives on the thread whose default main context was current when it was
// built; every call and every callback happens there.
class ItemSni {
public:
    // Takes a reference to the connection; nothing is exported until iniciar().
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

    void metodo_item(const std::string& metodo, GVariant* parametros, GDBusMethodInvocation* inv);
    void metodo_menu(const std::string& metodo, GVariant* parametros, GDBusMethodInvocation* inv);
    GVariant* propriedade_item(const std::string& nome);
    GVariant* propriedade_menu(const std::string& nome);
    GVariant* propriedades_do_item_de_menu(int id) const;
    GVariant* layout(int id) const;
    bool escolher(int id);
    // Gives each item of o_.menu its id: the one it had in an earlier menu
    // (same item id; separators by their order), else a new one.
    void numerar_menu();
    // The index in o_.menu of the item with that id (never the root's 0).
    std::optional<std::size_t> indice_do_id(int id) const;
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
    std::uint32_t revisao_ = 1;
    // Menu ids stay with their items across new menus, so a host's click made
    // on the layout it read before a change still reaches the item it showed.
    std::map<std::string, int> ids_do_menu_;
    std::vector<int> id_de_cada_item_;  // parallel to o_.menu
    int ultimo_id_ = 0;
};

}  // namespace trelvo::casca
