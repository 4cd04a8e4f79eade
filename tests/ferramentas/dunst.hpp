#pragma once
// A real notification server (dunst) on the test's private display and
// session bus, started and stopped as a user's session would.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>

#include "ferramentas/apoio.hpp"

namespace teste {

inline GDBusConnection* barramento_da_sessao() {
    static GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return c;
}

inline bool servidor_de_notificacoes_no_ar() {
    GVariant* r = g_dbus_connection_call_sync(barramento_da_sessao(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "NameHasOwner",
                                              g_variant_new("(s)", "org.freedesktop.Notifications"),
                                              G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!r) return false;
    gboolean sim = FALSE;
    g_variant_get(r, "(b)", &sim);
    g_variant_unref(r);
    return sim;
}

class Dunst {
public:
    explicit Dunst(const std::filesystem::path& casa)
        : filho_({"/usr/bin/dunst"}, {{"HOME", casa.string()}, {"XDG_CONFIG_HOME", (casa / "config").string()}}) {
        EXPECT_TRUE(esperar_ate(servidor_de_notificacoes_no_ar, std::chrono::seconds(20))) << "dunst não tomou o nome";
    }
    void parar() {
        ::kill(filho_.pid(), SIGTERM);
        filho_.esperar();
        EXPECT_TRUE(esperar_ate([] { return !servidor_de_notificacoes_no_ar(); }, std::chrono::seconds(20)));
    }

private:
    Filho filho_;
};

}  // namespace teste
