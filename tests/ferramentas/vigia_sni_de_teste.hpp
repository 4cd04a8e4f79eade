#pragma once
// A tray host's StatusNotifierWatcher of the test on the bus of
// BarramentoDeTeste: it keeps the names of the items that register, and may
// leave their calls unanswered.
#include <gio/gio.h>

#include <memory>
#include <mutex>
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

}  // namespace teste_dbus
