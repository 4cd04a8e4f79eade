#include "plataforma/gio/barramento.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace trelvo::plataforma {

std::string texto_do_erro_dbus(GError* e, const char* padrao) {
    if (!e) return padrao;
    std::string t;
    if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        t = "o serviço não respondeu a tempo";
    } else {
        if (g_dbus_error_is_remote_error(e)) g_dbus_error_strip_remote_error(e);
        t = e->message ? e->message : padrao;
    }
    g_error_free(e);
    return t;
}

std::string dono_do_nome(GDBusConnection* c, const char* nome, int prazo_ms) {
    std::string dono;
    if (GVariant* v = g_dbus_connection_call_sync(
            c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
            g_variant_new("(s)", nome), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, prazo_ms, nullptr, nullptr)) {
        const gchar* u = nullptr;
        g_variant_get(v, "(&s)", &u);
        dono = u ? u : "";
        g_variant_unref(v);
    }
    return dono;
}

bool ha_barramento_de_sessao() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (!run || !*run) return false;
    std::error_code ec;
    return std::filesystem::is_socket(std::filesystem::path(run) / "bus", ec);
}

nucleo::Resultado<GDBusConnection*> conectar_barramento(const std::optional<std::string>& endereco, GBusType tipo) {
    GError* e = nullptr;
    std::string a = endereco.value_or("");
    // Without one, GIO would run dbus-launch to look for a bus: a process per connection, seconds each on
    // a loaded machine, for an answer that is already known.
    if (a.empty() && tipo == G_BUS_TYPE_SESSION && !ha_barramento_de_sessao())
        return nucleo::erro("sem barramento de sessão");
    if (a.empty()) {
        gchar* g = g_dbus_address_get_for_bus_sync(tipo, nullptr, &e);
        if (!g) return nucleo::erro(texto_do_erro_dbus(e, "sem endereço do barramento"));
        a = g;
        g_free(g);
    }
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        a.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &e);
    if (!c) return nucleo::erro(texto_do_erro_dbus(e, "o barramento recusou a conexão"));
    g_dbus_connection_set_exit_on_close(c, FALSE);
    return c;
}

void encerrar_laco(GMainContext* ctx, GMainLoop* laco) {
    GSource* fim = g_idle_source_new();
    g_source_set_callback(
        fim,
        [](gpointer l) {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        },
        laco, nullptr);
    g_source_attach(fim, ctx);
    g_source_unref(fim);
}

}  // namespace trelvo::plataforma
