#pragma once
// A tray host of the test on the bus of BarramentoDeTeste: its
// StatusNotifierWatcher, which keeps the names of the items that register
// (and may leave their calls unanswered), and its calls to an item.
#include <gio/gio.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "casca/sni.hpp"
#include "ferramentas/barramento_de_teste.hpp"

namespace teste_dbus {

struct VigiaSni {
    std::mutex m;
    std::vector<std::string> registrados;
    bool responder = true;
    std::vector<GDBusMethodInvocation*> pendentes;  // unanswered while responder is false

    std::vector<std::string> lista() {
        std::lock_guard lk(m);
        return registrados;
    }
    ~VigiaSni() {
        for (auto* inv : pendentes) g_dbus_method_invocation_return_value(inv, nullptr);
    }
};

inline void chamada_do_vigia_sni(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo,
                                 GVariant* p, GDBusMethodInvocation* inv, gpointer dados) {
    auto* v = static_cast<VigiaSni*>(dados);
    if (g_strcmp0(metodo, "RegisterStatusNotifierItem") != 0) {
        g_dbus_method_invocation_return_value(inv, nullptr);
        return;
    }
    const gchar* servico = nullptr;
    g_variant_get(p, "(&s)", &servico);
    std::lock_guard lk(v->m);
    if (!v->responder) {
        v->pendentes.push_back(inv);
        return;
    }
    v->registrados.emplace_back(servico);
    g_dbus_method_invocation_return_value(inv, nullptr);
}

inline GVariant* propriedade_do_vigia_sni(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* nome,
                                          GError**, gpointer) {
    if (g_strcmp0(nome, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
    if (g_strcmp0(nome, "ProtocolVersion") == 0) return g_variant_new_int32(0);
    return g_variant_new_strv(nullptr, 0);
}

inline const GDBusInterfaceVTable kVtableVigiaSni{chamada_do_vigia_sni, propriedade_do_vigia_sni, nullptr, {}};
inline constexpr const char* kXmlVigiaSni = R"(<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
</interface></node>)";

// The watcher on the bus under its well-known name, until the result is let go.
inline std::unique_ptr<Servico> iniciar_vigia_sni(VigiaSni& v) {
    return std::make_unique<Servico>(trelvo::casca::kNomeDoVigiaSni, trelvo::casca::kCaminhoDoVigiaSni, kXmlVigiaSni,
                                     &kVtableVigiaSni, &v);
}

// A tray host's calls on an item's name: its properties, its menu as the
// host reads it, a click on an entry and the item's own methods.
class HostSni {
public:
    struct ItemDoMenu {
        int id = 0;
        bool separacao = false;
        std::string rotulo;  // "?" when it has none
        bool habilitado = true;
    };

    explicit HostSni(std::string nome) : nome_(std::move(nome)), c_(conectar()) {}
    ~HostSni() {
        if (c_) g_object_unref(c_);
    }
    HostSni(const HostSni&) = delete;
    HostSni& operator=(const HostSni&) = delete;

    // Null when the call failed; then `erro`, if given, says why.
    GVariant* chamar(const char* caminho, const char* interface, const char* metodo, GVariant* args,
                     std::string* erro = nullptr) {
        if (!c_) {
            g_variant_unref(g_variant_ref_sink(args));
            if (erro) *erro = "sem conexão";
            return nullptr;
        }
        GError* e = nullptr;
        GVariant* r = g_dbus_connection_call_sync(c_, nome_.c_str(), caminho, interface, metodo, args, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
        if (e) {
            if (erro) *erro = e->message;
            g_error_free(e);
        }
        return r;
    }
    GVariant* propriedade(const char* nome) {
        GVariant* r = chamar(trelvo::casca::kCaminhoDoItemSni, "org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", "org.kde.StatusNotifierItem", nome));
        if (!r) return nullptr;
        GVariant* v = nullptr;
        g_variant_get(r, "(v)", &v);
        g_variant_unref(r);
        return v;
    }
    // A property as text: strings and paths as they are, the rest printed.
    std::string texto(const char* nome) {
        GVariant* v = propriedade(nome);
        if (!v) return "<sem resposta>";
        std::string s;
        if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(v, G_VARIANT_TYPE_OBJECT_PATH)) {
            s = g_variant_get_string(v, nullptr);
        } else {
            gchar* impresso = g_variant_print(v, FALSE);
            s = impresso;
            g_free(impresso);
        }
        g_variant_unref(v);
        return s;
    }
    // The root's children, as GetLayout gives them; none when it fails.
    std::vector<ItemDoMenu> itens_do_menu() {
        GVariant* r = chamar(trelvo::casca::kCaminhoDoMenuSni, "com.canonical.dbusmenu", "GetLayout",
                             g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
        std::vector<ItemDoMenu> itens;
        if (!r) return itens;
        GVariant* layout = g_variant_get_child_value(r, 1);
        GVariant* filhos = g_variant_get_child_value(layout, 2);
        for (gsize i = 0; i < g_variant_n_children(filhos); ++i) {
            GVariant* v = g_variant_get_child_value(filhos, i);
            GVariant* filho = g_variant_get_variant(v);
            ItemDoMenu item;
            gint32 id = 0;
            GVariant* props = nullptr;
            g_variant_get(filho, "(i@a{sv}av)", &id, &props, nullptr);
            item.id = id;
            const gchar* tipo = nullptr;
            const gchar* rotulo = nullptr;
            gboolean habilitado = TRUE;
            item.separacao = g_variant_lookup(props, "type", "&s", &tipo) && g_strcmp0(tipo, "separator") == 0;
            g_variant_lookup(props, "label", "&s", &rotulo);
            g_variant_lookup(props, "enabled", "b", &habilitado);
            item.rotulo = rotulo ? rotulo : "?";
            item.habilitado = habilitado;
            itens.push_back(std::move(item));
            g_variant_unref(props);
            g_variant_unref(filho);
            g_variant_unref(v);
        }
        g_variant_unref(filhos);
        g_variant_unref(layout);
        g_variant_unref(r);
        return itens;
    }
    bool clicar_menu(int id, std::string* erro = nullptr) {
        GVariant* r = chamar(trelvo::casca::kCaminhoDoMenuSni, "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), erro);
        if (r) g_variant_unref(r);
        return r != nullptr;
    }
    // One of the item's methods that take a position (Activate, ContextMenu...).
    bool item(const char* metodo) {
        GVariant* r = chamar(trelvo::casca::kCaminhoDoItemSni, "org.kde.StatusNotifierItem", metodo,
                             g_variant_new("(ii)", 10, 20));
        if (r) g_variant_unref(r);
        return r != nullptr;
    }

private:
    std::string nome_;
    GDBusConnection* c_;
};

}  // namespace teste_dbus
