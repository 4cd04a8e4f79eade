#include "casca/sni.hpp"

#include <unistd.h>

#include <atomic>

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
      cancelar_(g_cancellable_new()) {
    numerar_menu();
}

void ItemSni::numerar_menu() {
    id_de_cada_item_.clear();
    int separacoes = 0;
    for (const ItemMenu& item : o_.menu) {
        // Ids of items gone are kept: one that comes back takes its old id.
        const std::string chave = item.separador ? "\n" + std::to_string(++separacoes) : "i" + item.id;
        auto [it, novo] = ids_do_menu_.try_emplace(chave, 0);
        if (novo) it->second = ++ultimo_id_;
        id_de_cada_item_.push_back(it->second);
    }
}

std::optional<std::size_t> ItemSni::indice_do_id(int id) const {
    if (id <= 0) return std::nullopt;
    for (std::size_t i = 0; i < id_de_cada_item_.size(); ++i)
        if (id_de_cada_item_[i] == id) return i;
    return std::nullopt;
}

ItemSni::~ItemSni() {
    g_cancellable_cancel(cancelar_);
    if (vigia_) g_bus_unwatch_name(vigia_);
    if (dono_) g_bus_unown_name(dono_);
    if (reg_item_) g_dbus_connection_unregister_object(conexao_, reg_item_);
    if (reg_menu_) g_dbus_connection_unregister_object(conexao_, reg_menu_);
    if (no_item_) g_dbus_node_info_unref(no_item_);
    if (no_menu_) g_dbus_node_info_unref(no_menu_);
    g_object_unref(cancelar_);
    g_object_unref(conexao_);
}

nucleo::Status ItemSni::iniciar() {
    GError* e = nullptr;
    no_item_ = g_dbus_node_info_new_for_xml(kXmlItem, &e);
    if (no_item_) no_menu_ = g_dbus_node_info_new_for_xml(kXmlMenu, &e);
    static const GDBusInterfaceVTable vtable = {cb_metodo, cb_propriedade, nullptr, {}};
    if (no_menu_)
        reg_item_ = g_dbus_connection_register_object(conexao_, kCaminhoDoItemSni, no_item_->interfaces[0], &vtable,
                                                      this, nullptr, &e);
    if (reg_item_)
        reg_menu_ = g_dbus_connection_register_object(conexao_, kCaminhoDoMenuSni, no_menu_->interfaces[0], &vtable,
                                                      this, nullptr, &e);
    if (!reg_menu_) {
        std::string msg = e ? e->message : "falha desconhecida";
        if (e) g_error_free(e);
        return nucleo::erro("não foi possível exportar o item da bandeja: " + msg);
    }
    dono_ = g_bus_own_name_on_connection(conexao_, nome_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, cb_nome_obtido,
                                         cb_nome_perdido, this, nullptr);
    vigia_ = g_bus_watch_name_on_connection(conexao_, kNomeDoVigiaSni, G_BUS_NAME_WATCHER_FLAGS_NONE, cb_vigia_apareceu,
                                            cb_vigia_sumiu, this, nullptr);
    return {};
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
    o_.menu = std::move(menu);
    numerar_menu();
    ++revisao_;
    g_dbus_connection_emit_signal(conexao_, nullptr, kCaminhoDoMenuSni, kInterfaceMenu, "LayoutUpdated",
                                  g_variant_new("(ui)", revisao_, 0), nullptr);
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

// Menu ids: 0 is the root; each item keeps the id numerar_menu gave it.
GVariant* ItemSni::propriedades_do_item_de_menu(int id) const {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    if (id == 0) {
        g_variant_builder_add(&b, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_builder_end(&b);
    }
    const ItemMenu& item = o_.menu[*indice_do_id(id)];
    if (item.separador) {
        g_variant_builder_add(&b, "{sv}", "type", g_variant_new_string("separator"));
    } else {
        g_variant_builder_add(&b, "{sv}", "label", g_variant_new_string(rotulo_dbusmenu(item.texto).c_str()));
        g_variant_builder_add(&b, "{sv}", "enabled", g_variant_new_boolean(item.habilitado));
    }
    g_variant_builder_add(&b, "{sv}", "visible", g_variant_new_boolean(TRUE));
    return g_variant_builder_end(&b);
}

GVariant* ItemSni::layout(int id) const {
    GVariantBuilder filhos;
    g_variant_builder_init(&filhos, G_VARIANT_TYPE("av"));
    if (id == 0)
        for (int filho : id_de_cada_item_) g_variant_builder_add(&filhos, "v", layout(filho));
    return g_variant_new("(i@a{sv}av)", id, propriedades_do_item_de_menu(id), &filhos);
}

bool ItemSni::escolher(int id) {
    const auto i = indice_do_id(id);
    if (!i) return false;
    const ItemMenu& item = o_.menu[*i];
    if (item.separador || !item.habilitado) return true;
    const std::string escolhido = item.id;  // the handler may replace the menu
    if (o_.ao_escolher) nucleo::executar_protegido(kOrigemBandeja, [&] { o_.ao_escolher(escolhido); });
    return true;
}

void ItemSni::metodo_menu(const std::string& metodo, GVariant* parametros, GDBusMethodInvocation* inv) {
    const auto existe = [this](int id) { return id == 0 || indice_do_id(id).has_value(); };
    if (metodo == "GetLayout") {
        gint32 pai = 0, profundidade = 0;
        g_variant_get_child(parametros, 0, "i", &pai);
        g_variant_get_child(parametros, 1, "i", &profundidade);
        if (!existe(pai)) return erro_argumento(inv, "item de menu desconhecido");
        g_dbus_method_invocation_return_value(inv, g_variant_new("(u@(ia{sv}av))", revisao_, layout(pai)));
    } else if (metodo == "GetGroupProperties") {
        GVariantIter* ids = nullptr;
        g_variant_get_child(parametros, 0, "ai", &ids);
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
        gint32 id = 0;
        const bool todos = g_variant_iter_n_children(ids) == 0;
        if (todos) {
            g_variant_builder_add(&b, "(i@a{sv})", 0, propriedades_do_item_de_menu(0));
            for (int i : id_de_cada_item_)
                g_variant_builder_add(&b, "(i@a{sv})", static_cast<gint32>(i), propriedades_do_item_de_menu(i));
        }
        while (!todos && g_variant_iter_next(ids, "i", &id))
            if (existe(id)) g_variant_builder_add(&b, "(i@a{sv})", id, propriedades_do_item_de_menu(id));
        g_variant_iter_free(ids);
        g_dbus_method_invocation_return_value(inv, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&b)));
    } else if (metodo == "GetProperty") {
        gint32 id = 0;
        const gchar* nome = nullptr;
        g_variant_get(parametros, "(i&s)", &id, &nome);
        if (!existe(id)) return erro_argumento(inv, "item de menu desconhecido");
        GVariant* props = g_variant_ref_sink(propriedades_do_item_de_menu(id));
        GVariant* v = g_variant_lookup_value(props, nome, nullptr);
        g_variant_unref(props);
        if (!v) return erro_argumento(inv, "propriedade desconhecida");
        g_dbus_method_invocation_return_value(inv, g_variant_new("(v)", v));
        g_variant_unref(v);
    } else if (metodo == "Event") {
        gint32 id = 0;
        const gchar* evento = nullptr;
        g_variant_get_child(parametros, 0, "i", &id);
        g_variant_get_child(parametros, 1, "&s", &evento);
        if (!existe(id)) return erro_argumento(inv, "item de menu desconhecido");
        g_dbus_method_invocation_return_value(inv, nullptr);
        if (g_strcmp0(evento, "clicked") == 0) escolher(id);
    } else if (metodo == "EventGroup") {
        GVariantIter* eventos = nullptr;
        g_variant_get_child(parametros, 0, "a(isvu)", &eventos);
        GVariantBuilder erros;
        g_variant_builder_init(&erros, G_VARIANT_TYPE("ai"));
        std::vector<int> clicados;
        gint32 id = 0;
        const gchar* evento = nullptr;
        while (g_variant_iter_next(eventos, "(i&svu)", &id, &evento, nullptr, nullptr)) {
            if (!existe(id)) g_variant_builder_add(&erros, "i", id);
            else if (g_strcmp0(evento, "clicked") == 0) clicados.push_back(id);
        }
        g_variant_iter_free(eventos);
        g_dbus_method_invocation_return_value(inv, g_variant_new("(@ai)", g_variant_builder_end(&erros)));
        for (int c : clicados) escolher(c);
    } else if (metodo == "AboutToShow") {
        g_dbus_method_invocation_return_value(inv, g_variant_new("(b)", FALSE));
    } else if (metodo == "AboutToShowGroup") {
        // Nothing to update before showing; the ids it does not know are its errors.
        GVariantIter* ids = nullptr;
        g_variant_get_child(parametros, 0, "ai", &ids);
        GVariantBuilder erros;
        g_variant_builder_init(&erros, G_VARIANT_TYPE("ai"));
        gint32 id = 0;
        while (g_variant_iter_next(ids, "i", &id))
            if (!existe(id)) g_variant_builder_add(&erros, "i", id);
        g_variant_iter_free(ids);
        g_dbus_method_invocation_return_value(
            inv, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                               g_variant_builder_end(&erros)));
    } else {
        g_dbus_method_invocation_return_error(inv, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "método desconhecido: %s",
                                              metodo.c_str());
    }
}

}  // namespace trelvo::casca
