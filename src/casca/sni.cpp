#include "casca/sni.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <span>

#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::casca {

namespace {

constexpr const char* kOrigemBandeja = "bandeja";
constexpr const char* kInterfaceItem = "org.kde.StatusNotifierItem";
constexpr const char* kInterfaceMenu = "com.canonical.dbusmenu";
constexpr const char* kIconePadrao = "application-x-executable";

constexpr const char* kXmlItem = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
</node>)xml";

constexpr const char* kXmlMenu = R"xml(<node>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg type="i" name="parentId" direction="in"/>
   <arg type="i" name="recursionDepth" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="u" name="revision" direction="out"/>
   <arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg type="i" name="id" direction="in"/>
   <arg type="s" name="name" direction="in"/>
   <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
   <arg type="i" name="id" direction="in"/>
   <arg type="s" name="eventId" direction="in"/>
   <arg type="v" name="data" direction="in"/>
   <arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg type="a(isvu)" name="events" direction="in"/>
   <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow">
   <arg type="i" name="id" direction="in"/>
   <arg type="b" name="needUpdate" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="ai" name="updatesNeeded" direction="out"/>
   <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
   <arg type="a(ia{sv})" name="updatedProps"/>
   <arg type="a(ias)" name="removedProps"/>
  </signal>
  <signal name="LayoutUpdated">
   <arg type="u" name="revision"/>
   <arg type="i" name="parent"/>
  </signal>
  <signal name="ItemActivationRequested">
   <arg type="i" name="id"/>
   <arg type="u" name="timestamp"/>
  </signal>
 </interface>
</node>)xml";

std::string proximo_nome() {
    static std::atomic<int> n{0};
    return "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
}

GVariant* pixmaps(const std::optional<Imagem>& img) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
    if (img && img->largura > 0 && img->altura > 0 &&
        img->rgba.size() == static_cast<std::size_t>(img->largura) * img->altura * 4) {
        auto argb = ItemSni::argb_de(*img);
        GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
        g_variant_builder_add(&b, "(ii@ay)", img->largura, img->altura, bytes);
    }
    return g_variant_builder_end(&b);
}

void erro_argumento(GDBusMethodInvocation* inv, const std::string& msg) {
    g_dbus_method_invocation_return_error_literal(inv, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, msg.c_str());
}

}  // namespace

std::vector<std::uint8_t> ItemSni::argb_de(const Imagem& img) {
    std::vector<std::uint8_t> argb(img.rgba.size());
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        argb[i] = img.rgba[i + 3];
        argb[i + 1] = img.rgba[i];
        argb[i + 2] = img.rgba[i + 1];
        argb[i + 3] = img.rgba[i + 2];
    }
    return argb;
}

std::string ItemSni::rotulo_dbusmenu(const std::string& texto) {
    std::string r;
    r.reserve(texto.size());
    for (char c : texto) {
        r += c;
        if (c == '_') r += '_';
    }
    return r;
}

ItemSni::ItemSni(GDBusConnection* conexao, OpcoesItemSni o)
    : conexao_(G_DBUS_CONNECTION(g_object_ref(conexao))),
      o_(std::move(o)),
      nome_(proximo_nome()),
      cancelar_(g_cancellable_new()),
      menu_(std::move(o_.menu)) {
    o_.menu.clear();
}

ItemSni::~ItemSni() {
    g_cancellable_cancel(cancelar_);
    if (nova_tentativa_) {
        g_source_destroy(nova_tentativa_);
        g_source_unref(nova_tentativa_);
    }
    desfazer_exportacao();
    if (no_item_) g_dbus_node_info_unref(no_item_);
    if (no_menu_) g_dbus_node_info_unref(no_menu_);
    g_object_unref(cancelar_);
    g_object_unref(conexao_);
}

nucleo::Status ItemSni::iniciar() {
    GError* e = nullptr;
    no_item_ = g_dbus_node_info_new_for_xml(kXmlItem, &e);
    if (no_item_) no_menu_ = g_dbus_node_info_new_for_xml(kXmlMenu, &e);
    if (!no_menu_) {
        std::string msg = e ? e->message : "falha desconhecida";
        if (e) g_error_free(e);
        return nucleo::erro("não foi possível exportar o item da bandeja: " + msg);
    }
    return exportar();
}

nucleo::Status ItemSni::exportar() {
    GError* e = nullptr;
    static const GDBusInterfaceVTable vtable = {cb_metodo, cb_propriedade, nullptr, {}};
    reg_item_ = g_dbus_connection_register_object(conexao_, kCaminhoDoItemSni, no_item_->interfaces[0], &vtable, this,
                                                  nullptr, &e);
    if (reg_item_)
        reg_menu_ = g_dbus_connection_register_object(conexao_, kCaminhoDoMenuSni, no_menu_->interfaces[0], &vtable,
                                                      this, nullptr, &e);
    if (!reg_menu_) {
        std::string msg = e ? e->message : "falha desconhecida";
        if (e) g_error_free(e);
        desfazer_exportacao();
        return nucleo::erro("não foi possível exportar o item da bandeja: " + msg);
    }
    fechou_ = g_signal_connect(conexao_, "closed", G_CALLBACK(cb_conexao_fechada), this);
    dono_ = g_bus_own_name_on_connection(conexao_, nome_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, cb_nome_obtido,
                                         cb_nome_perdido, this, nullptr);
    vigia_ = g_bus_watch_name_on_connection(conexao_, kNomeDoVigiaSni, G_BUS_NAME_WATCHER_FLAGS_NONE, cb_vigia_apareceu,
                                            cb_vigia_sumiu, this, nullptr);
    return {};
}

void ItemSni::desfazer_exportacao() {
    if (fechou_) g_signal_handler_disconnect(conexao_, fechou_);
    if (vigia_) g_bus_unwatch_name(vigia_);
    if (dono_) g_bus_unown_name(dono_);
    if (reg_item_) g_dbus_connection_unregister_object(conexao_, reg_item_);
    if (reg_menu_) g_dbus_connection_unregister_object(conexao_, reg_menu_);
    fechou_ = 0;
    vigia_ = dono_ = reg_item_ = reg_menu_ = 0;
    nome_obtido_ = vigia_presente_ = registrando_ = false;
}

// The bus closed the connection (it drops a client whose queue grew too
// long) or the connection failed: the host lost the item, so it comes back
// on a new connection.
void ItemSni::cb_conexao_fechada(GDBusConnection*, gboolean remoto, GError* e, gpointer p) {
    auto* s = static_cast<ItemSni*>(p);
    const std::string motivo = e ? e->message : remoto ? "o barramento a fechou" : "fechada";
    nucleo::registrar_log(
        "aviso", kOrigemBandeja,
        "a conexão do item da bandeja com o barramento caiu (" + motivo + "); o item volta numa nova conexão");
    s->desfazer_exportacao();
    s->mudar_registro(false);
    s->espera_s_ = 1;
    s->reconectar();
}

void ItemSni::reconectar() {
    std::string endereco = o_.endereco;
    if (endereco.empty()) {
        gchar* a = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (a) endereco = a;
        g_free(a);
    }
    if (endereco.empty()) {
        cb_reconectado(nullptr, nullptr, this);
        return;
    }
    g_dbus_connection_new_for_address(endereco.c_str(),
                                      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                      nullptr, cancelar_, cb_reconectado, this);
}

void ItemSni::cb_reconectado(GObject*, GAsyncResult* res, gpointer p) {
    GError* e = nullptr;
    GDBusConnection* c = res ? g_dbus_connection_new_for_address_finish(res, &e) : nullptr;
    if (e && g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(e);
        return;  // the item is gone
    }
    auto* s = static_cast<ItemSni*>(p);
    if (c) {
        g_dbus_connection_set_exit_on_close(c, FALSE);
        g_object_unref(s->conexao_);
        s->conexao_ = c;
        if (auto st = s->exportar(); st) {
            nucleo::registrar_log("info", kOrigemBandeja, "o item da bandeja voltou ao barramento numa nova conexão");
            return;
        } else {
            nucleo::registrar_log("aviso", kOrigemBandeja, st.erro());
        }
    } else {
        nucleo::registrar_log("aviso", kOrigemBandeja,
                              std::string("o item da bandeja não se conectou de novo ao barramento: ") +
                                  (e ? e->message : "sem endereço de sessão"));
    }
    if (e) g_error_free(e);
    // A bus that is gone for good is tried less and less often.
    s->nova_tentativa_ = g_timeout_source_new_seconds(s->espera_s_);
    s->espera_s_ = std::min(s->espera_s_ * 2, 60u);
    g_source_set_callback(s->nova_tentativa_, cb_tentar_de_novo, s, nullptr);
    g_source_attach(s->nova_tentativa_, g_main_context_get_thread_default());
}

gboolean ItemSni::cb_tentar_de_novo(gpointer p) {
    auto* s = static_cast<ItemSni*>(p);
    g_source_unref(s->nova_tentativa_);
    s->nova_tentativa_ = nullptr;
    s->reconectar();
    return G_SOURCE_REMOVE;
}

void ItemSni::cb_nome_obtido(GDBusConnection*, const gchar*, gpointer p) {
    auto* s = static_cast<ItemSni*>(p);
    s->nome_obtido_ = true;
    s->registrar();
}

void ItemSni::cb_nome_perdido(GDBusConnection*, const gchar*, gpointer p) {
    auto* s = static_cast<ItemSni*>(p);
    if (!s->nome_obtido_ && !s->falha_registrada_) {
        s->falha_registrada_ = true;
        nucleo::registrar_log("aviso", kOrigemBandeja,
                              "o item da bandeja não obteve o nome " + s->nome_ + " no barramento");
    }
    s->nome_obtido_ = false;
    s->mudar_registro(false);
}

void ItemSni::cb_vigia_apareceu(GDBusConnection*, const gchar*, const gchar*, gpointer p) {
    auto* s = static_cast<ItemSni*>(p);
    s->vigia_presente_ = true;
    s->registrar();
}

void ItemSni::cb_vigia_sumiu(GDBusConnection*, const gchar*, gpointer p) {
    auto* s = static_cast<ItemSni*>(p);
    s->vigia_presente_ = false;
    s->mudar_registro(false);
}

void ItemSni::registrar() {
    if (!nome_obtido_ || !vigia_presente_ || registrando_ || registrado_) return;
    registrando_ = true;
    g_dbus_connection_call(conexao_, kNomeDoVigiaSni, kCaminhoDoVigiaSni, kNomeDoVigiaSni, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", nome_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, o_.espera_do_vigia_ms,
                           cancelar_, cb_registrado, this);
}

void ItemSni::cb_registrado(GObject* origem, GAsyncResult* res, gpointer p) {
    GError* e = nullptr;
    GVariant* r = g_dbus_connection_call_finish(G_DBUS_CONNECTION(origem), res, &e);
    if (r) g_variant_unref(r);
    if (e && g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(e);
        return;  // the item is gone
    }
    auto* s = static_cast<ItemSni*>(p);
    s->registrando_ = false;
    if (e) {
        if (!s->falha_registrada_) {
            s->falha_registrada_ = true;
            nucleo::registrar_log(
                "aviso", kOrigemBandeja,
                std::string("o StatusNotifierWatcher não aceitou o item da bandeja; fica o ícone XEmbed: ") +
                    e->message);
        }
        g_error_free(e);
        return;
    }
    // The watcher may have left while the call was under way.
    if (s->vigia_presente_ && s->nome_obtido_) s->mudar_registro(true);
}

void ItemSni::mudar_registro(bool r) {
    if (registrado_ == r) return;
    registrado_ = r;
    if (o_.ao_mudar_registro) nucleo::executar_protegido(kOrigemBandeja, [&] { o_.ao_mudar_registro(r); });
}

void ItemSni::sinal_item(const char* sinal, GVariant* parametros) {
    g_dbus_connection_emit_signal(conexao_, nullptr, kCaminhoDoItemSni, kInterfaceItem, sinal, parametros, nullptr);
}

void ItemSni::definir_menu(Menu menu) {
    menu_.definir(std::move(menu));
    g_dbus_connection_emit_signal(conexao_, nullptr, kCaminhoDoMenuSni, kInterfaceMenu, "LayoutUpdated",
                                  g_variant_new("(ui)", menu_.revisao(), 0), nullptr);
}

void ItemSni::definir_titulo(std::string titulo) {
    o_.titulo = std::move(titulo);
    sinal_item("NewTitle");
    sinal_item("NewToolTip");
}

void ItemSni::definir_imagem(Imagem imagem) {
    o_.imagem = std::move(imagem);
    sinal_item("NewIcon");
}

// ------------------------------------------------------------ D-Bus handlers

void ItemSni::cb_metodo(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* metodo,
                        GVariant* parametros, GDBusMethodInvocation* inv, gpointer p) {
    auto* s = static_cast<ItemSni*>(p);
    if (g_strcmp0(interface, kInterfaceMenu) == 0) s->metodo_menu(metodo, parametros, inv);
    else s->metodo_item(metodo, parametros, inv);
}

GVariant* ItemSni::cb_propriedade(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                                  const gchar* nome, GError** erro, gpointer p) {
    auto* s = static_cast<ItemSni*>(p);
    GVariant* v = g_strcmp0(interface, kInterfaceMenu) == 0 ? s->propriedade_menu(nome) : s->propriedade_item(nome);
    if (!v) g_set_error(erro, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "propriedade desconhecida: %s", nome);
    return v;
}

void ItemSni::metodo_item(const std::string& metodo, GVariant*, GDBusMethodInvocation* inv) {
    EventoBandeja e;
    e.tipo = EventoBandeja::Tipo::solto;
    if (metodo == "Activate") e.botao = EventoBandeja::Botao::esquerdo;
    else if (metodo == "SecondaryActivate") e.botao = EventoBandeja::Botao::meio;
    else if (metodo == "ContextMenu") e.botao = EventoBandeja::Botao::direito;
    else {
        g_dbus_method_invocation_return_value(inv, nullptr);  // Scroll: nothing to scroll
        return;
    }
    g_dbus_method_invocation_return_value(inv, nullptr);
    if (o_.ao_clicar) nucleo::executar_protegido(kOrigemBandeja, [&] { o_.ao_clicar(e); });
}

GVariant* ItemSni::propriedade_item(const std::string& nome) {
    if (nome == "Category") return g_variant_new_string("ApplicationStatus");
    if (nome == "Id") return g_variant_new_string(o_.id.c_str());
    if (nome == "Title") return g_variant_new_string(o_.titulo.c_str());
    if (nome == "Status") return g_variant_new_string("Active");
    if (nome == "WindowId") return g_variant_new_int32(0);
    if (nome == "IconName") return g_variant_new_string(o_.imagem ? "" : kIconePadrao);
    if (nome == "IconPixmap") return pixmaps(o_.imagem);
    if (nome == "OverlayIconPixmap" || nome == "AttentionIconPixmap") return pixmaps(std::nullopt);
    if (nome == "IconThemePath" || nome == "OverlayIconName" || nome == "AttentionIconName" ||
        nome == "AttentionMovieName")
        return g_variant_new_string("");
    if (nome == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", pixmaps(std::nullopt), o_.titulo.c_str(), "");
    if (nome == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (nome == "Menu") return g_variant_new_object_path(kCaminhoDoMenuSni);
    return nullptr;
}

GVariant* ItemSni::propriedade_menu(const std::string& nome) {
    if (nome == "Version") return g_variant_new_uint32(3);
    if (nome == "TextDirection") return g_variant_new_string("ltr");
    if (nome == "Status") return g_variant_new_string("normal");
    if (nome == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    return nullptr;
}

void ItemSni::escolher(int id) {
    const ItemMenu* item = menu_.item(id);
    if (!item || item->separador || !item->habilitado) return;
    const std::string escolhido = item->id;  // the handler may replace the menu
    if (o_.ao_escolher) nucleo::executar_protegido(kOrigemBandeja, [&] { o_.ao_escolher(escolhido); });
}

void ItemSni::metodo_menu(const std::string& metodo, GVariant* parametros, GDBusMethodInvocation* inv) {
    RespostaDbusmenu r = menu_.responder(metodo, parametros);
    if (r.desconhecido)
        return g_dbus_method_invocation_return_error(inv, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                                     "método desconhecido: %s", metodo.c_str());
    if (!r.erro.empty()) return erro_argumento(inv, r.erro);
    g_dbus_method_invocation_return_value(inv, r.corpo);
    for (int id : r.escolhidos) escolher(id);
}

// ------------------------------------------------------------ the menu

MenuDbusmenu::MenuDbusmenu(Menu menu) : menu_(std::move(menu)) { numerar(); }

void MenuDbusmenu::definir(Menu menu) {
    menu_ = std::move(menu);
    numerar();
    ++revisao_;
}

void MenuDbusmenu::numerar() {
    id_de_cada_item_.clear();
    int separacoes = 0;
    for (const ItemMenu& item : menu_) {
        // Ids of items gone are kept: one that comes back takes its old id.
        const std::string chave = item.separador ? "\n" + std::to_string(++separacoes) : "i" + item.id;
        auto [it, novo] = ids_.try_emplace(chave, 0);
        if (novo) it->second = ++ultimo_id_;
        id_de_cada_item_.push_back(it->second);
    }
}

std::optional<std::size_t> MenuDbusmenu::indice_do_id(int id) const {
    if (id <= 0) return std::nullopt;
    for (std::size_t i = 0; i < id_de_cada_item_.size(); ++i)
        if (id_de_cada_item_[i] == id) return i;
    return std::nullopt;
}

const ItemMenu* MenuDbusmenu::item(int id) const {
    const auto i = indice_do_id(id);
    return i ? &menu_[*i] : nullptr;
}

// Menu ids: 0 is the root; each item keeps the id numerar gave it.
GVariant* MenuDbusmenu::propriedades(int id) const {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    if (id == 0) {
        g_variant_builder_add(&b, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_builder_end(&b);
    }
    const ItemMenu& item = menu_[*indice_do_id(id)];
    if (item.separador) {
        g_variant_builder_add(&b, "{sv}", "type", g_variant_new_string("separator"));
    } else {
        g_variant_builder_add(&b, "{sv}", "label", g_variant_new_string(ItemSni::rotulo_dbusmenu(item.texto).c_str()));
        g_variant_builder_add(&b, "{sv}", "enabled", g_variant_new_boolean(item.habilitado));
    }
    g_variant_builder_add(&b, "{sv}", "visible", g_variant_new_boolean(TRUE));
    return g_variant_builder_end(&b);
}

GVariant* MenuDbusmenu::layout(int id) const {
    GVariantBuilder filhos;
    g_variant_builder_init(&filhos, G_VARIANT_TYPE("av"));
    if (id == 0)
        for (int filho : id_de_cada_item_) g_variant_builder_add(&filhos, "v", layout(filho));
    return g_variant_new("(i@a{sv}av)", id, propriedades(id), &filhos);
}

namespace {

// The ids of a call's "ai" argument, read in place; none when there are more
// than one call may carry.
std::optional<std::span<const gint32>> ids_do_pedido(GVariant* parametros, std::size_t* total) {
    GVariant* lista = g_variant_get_child_value(parametros, 0);
    gsize n = 0;
    const auto* ids = static_cast<const gint32*>(g_variant_get_fixed_array(lista, &n, sizeof(gint32)));
    // The parameters hold the array's bytes, so the view outlives this reference.
    g_variant_unref(lista);
    *total = n;
    if (n > kMaximoDeIdsPorPedido) return std::nullopt;
    return std::span<const gint32>(ids, n);
}

std::string demais(std::size_t n) {
    return "pedido com " + std::to_string(n) + " ids; o máximo é " + std::to_string(kMaximoDeIdsPorPedido);
}

}  // namespace

namespace {

// The ids a request names that the menu doesn't have, each once: the reply's
// error list.
class IdsDesconhecidos {
public:
    IdsDesconhecidos() { g_variant_builder_init(&lista_, G_VARIANT_TYPE("ai")); }
    IdsDesconhecidos(const IdsDesconhecidos&) = delete;
    IdsDesconhecidos& operator=(const IdsDesconhecidos&) = delete;
    ~IdsDesconhecidos() {
        if (!entregue_) g_variant_builder_clear(&lista_);
    }
    void anotar(gint32 id) {
        if (std::find(vistos_.begin(), vistos_.end(), id) != vistos_.end()) return;
        vistos_.push_back(id);
        g_variant_builder_add(&lista_, "i", id);
    }
    GVariant* lista() {
        entregue_ = true;
        return g_variant_builder_end(&lista_);
    }

private:
    GVariantBuilder lista_;
    std::vector<gint32> vistos_;
    bool entregue_ = false;
};

}  // namespace

std::function<bool(int)> MenuDbusmenu::primeira_vez_de_cada() const {
    // An index per item, the root's first.
    auto visto = std::make_shared<std::vector<bool>>(menu_.size() + 1, false);
    return [this, visto](int id) {
        const std::size_t i = id == 0 ? 0 : *indice_do_id(id) + 1;
        if ((*visto)[i]) return false;
        (*visto)[i] = true;
        return true;
    };
}

RespostaDbusmenu MenuDbusmenu::propriedades_do_grupo(GVariant* parametros) const {
    RespostaDbusmenu r;
    std::size_t total = 0;
    const auto ids = ids_do_pedido(parametros, &total);
    if (!ids) {
        r.erro = demais(total);
        return r;
    }
    const auto primeira_vez = primeira_vez_de_cada();
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
    if (ids->empty()) {
        g_variant_builder_add(&b, "(i@a{sv})", 0, propriedades(0));
        for (int i : id_de_cada_item_) g_variant_builder_add(&b, "(i@a{sv})", static_cast<gint32>(i), propriedades(i));
    }
    for (const gint32 id : *ids)
        if (existe(id) && primeira_vez(id)) g_variant_builder_add(&b, "(i@a{sv})", id, propriedades(id));
    r.corpo = g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&b));
    return r;
}

RespostaDbusmenu MenuDbusmenu::propriedade(GVariant* parametros) const {
    RespostaDbusmenu r;
    gint32 id = 0;
    const gchar* nome = nullptr;
    g_variant_get(parametros, "(i&s)", &id, &nome);
    if (!existe(id)) {
        r.erro = "item de menu desconhecido";
        return r;
    }
    GVariant* props = g_variant_ref_sink(propriedades(id));
    GVariant* v = g_variant_lookup_value(props, nome, nullptr);
    g_variant_unref(props);
    if (!v) {
        r.erro = "propriedade desconhecida";
        return r;
    }
    r.corpo = g_variant_new("(v)", v);
    g_variant_unref(v);
    return r;
}

RespostaDbusmenu MenuDbusmenu::grupo_de_eventos(GVariant* parametros) const {
    RespostaDbusmenu r;
    GVariant* eventos = g_variant_get_child_value(parametros, 0);
    const std::size_t n = g_variant_n_children(eventos);
    if (n > kMaximoDeIdsPorPedido) {
        g_variant_unref(eventos);
        r.erro = demais(n);
        return r;
    }
    const auto primeira_vez = primeira_vez_de_cada();
    IdsDesconhecidos erros;
    for (std::size_t k = 0; k < n; ++k) {
        gint32 id = 0;
        const gchar* evento = nullptr;
        g_variant_get_child(eventos, k, "(i&svu)", &id, &evento, nullptr, nullptr);
        if (!existe(id)) erros.anotar(id);
        else if (id != 0 && g_strcmp0(evento, "clicked") == 0 && primeira_vez(id)) r.escolhidos.push_back(id);
    }
    g_variant_unref(eventos);
    r.corpo = g_variant_new("(@ai)", erros.lista());
    return r;
}

RespostaDbusmenu MenuDbusmenu::antes_de_mostrar_grupo(GVariant* parametros) const {
    // Nothing to update before showing; the ids it does not know are its errors, each once.
    RespostaDbusmenu r;
    std::size_t total = 0;
    const auto ids = ids_do_pedido(parametros, &total);
    if (!ids) {
        r.erro = demais(total);
        return r;
    }
    IdsDesconhecidos erros;
    for (const gint32 id : *ids)
        if (!existe(id)) erros.anotar(id);
    r.corpo = g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), erros.lista());
    return r;
}

RespostaDbusmenu MenuDbusmenu::responder(std::string_view metodo, GVariant* parametros) const {
    if (metodo == "GetGroupProperties") return propriedades_do_grupo(parametros);
    if (metodo == "GetProperty") return propriedade(parametros);
    if (metodo == "EventGroup") return grupo_de_eventos(parametros);
    if (metodo == "AboutToShowGroup") return antes_de_mostrar_grupo(parametros);
    RespostaDbusmenu r;
    if (metodo == "GetLayout") {
        gint32 pai = 0;
        g_variant_get_child(parametros, 0, "i", &pai);
        if (!existe(pai)) r.erro = "item de menu desconhecido";
        else r.corpo = g_variant_new("(u@(ia{sv}av))", revisao_, layout(pai));
    } else if (metodo == "Event") {
        gint32 id = 0;
        const gchar* evento = nullptr;
        g_variant_get_child(parametros, 0, "i", &id);
        g_variant_get_child(parametros, 1, "&s", &evento);
        if (!existe(id)) {
            r.erro = "item de menu desconhecido";
            return r;
        }
        r.corpo = g_variant_new("()");
        // The root is no item: a click on it chooses nothing.
        if (id != 0 && g_strcmp0(evento, "clicked") == 0) r.escolhidos.push_back(id);
    } else if (metodo == "AboutToShow") {
        r.corpo = g_variant_new("(b)", FALSE);
    } else {
        r.desconhecido = true;
    }
    return r;
}

}  // namespace trelvo::casca
