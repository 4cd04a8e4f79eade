// GNOME's favourites and icon theme through GSettings, as the desktop keeps
// them: the installed schemas and the dconf service, started on a private bus
// with its files in a folder of the test, written by another process.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/gio/favoritos_gnome.hpp"

namespace trelvo::plataforma {
namespace {

// The service is started by the bus, so the bus must start after the folders
// are set: it hands them on, and the user's own settings are never touched.
class DconfDeTeste : public ::testing::Environment {
public:
    void SetUp() override {
        const auto config = *pasta_ / "config";
        const auto cache = *pasta_ / "cache";
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(cache);
        ::chmod(cache.c_str(), 0700);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // The test bus takes XDG_RUNTIME_DIR away from every process of the
        // test, so the service's change marks go to the cache folder.
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "dconf", 1);
        ::unsetenv("GSETTINGS_SCHEMA_DIR");
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_add_service_dir(bus_, "/usr/share/dbus-1/services");
        g_test_dbus_up(bus_);
    }
    void TearDown() override {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }

private:
    PastaTemporaria pasta_;
    GTestDBus* bus_ = nullptr;
};
const auto* const kDconf = ::testing::AddGlobalTestEnvironment(new DconfDeTeste);

// Another process writes the key, as the shell or the settings app would.
void gsettings_set(const char* esquema, const char* chave, const char* valor) {
    const char* argv[] = {"gsettings", "set", esquema, chave, valor, nullptr};
    gchar* erros = nullptr;
    gint estado = 0;
    GError* e = nullptr;
    const bool rodou = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                    nullptr, &erros, &estado, &e);
    const std::string msg = e ? e->message : (erros ? erros : "");
    g_clear_error(&e);
    g_free(erros);
    ASSERT_TRUE(rodou && g_spawn_check_wait_status(estado, nullptr)) << "gsettings set " << chave << ": " << msg;
}

TEST(FavoritosGnome, NaOrdemDoShellESempreAtuais) {
    auto f = criar_favoritos_gnome();
    ASSERT_TRUE(f->ler()) << "o esquema org.gnome.shell não está instalado (scripts/instalar)";

    gsettings_set("org.gnome.shell", "favorite-apps", "['firefox-esr.desktop', 'org.gnome.Nautilus.desktop']");
    EXPECT_EQ(f->ler(), (std::vector<std::string>{"firefox-esr.desktop", "org.gnome.Nautilus.desktop"}));
    gsettings_set("org.gnome.shell", "favorite-apps", "['org.gnome.Terminal.desktop']");
    EXPECT_EQ(f->ler(), (std::vector<std::string>{"org.gnome.Terminal.desktop"}));
    gsettings_set("org.gnome.shell", "favorite-apps", "@as []");
    EXPECT_EQ(f->ler(), std::vector<std::string>{});

    gsettings_set("org.gnome.desktop.interface", "icon-theme", "MeuTema");
    EXPECT_EQ(tema_de_icones_gsettings(), "MeuTema");
}

// The shell's favourites changed by another process: the notice comes on
// the asking thread's main loop, once per change, and not for another key.
TEST(FavoritosGnome, AvisaQuandoOsFavoritosMudam) {
    auto f = criar_favoritos_gnome();
    ASSERT_TRUE(f->ler()) << "o esquema org.gnome.shell não está instalado (scripts/instalar)";
    int avisos = 0;
    ASSERT_TRUE(f->ao_mudar([&] { ++avisos; }));
    EXPECT_FALSE(f->ao_mudar([] {}));  // one listener
    // The main loop runs until the notice arrives, or a generous limit.
    const auto esperar_avisos = [&](int n) {
        bool expirou = false;
        const guint limite = g_timeout_add_seconds(
            10,
            [](gpointer p) -> gboolean {
                *static_cast<bool*>(p) = true;
                return G_SOURCE_REMOVE;
            },
            &expirou);
        while (avisos < n && !expirou) g_main_context_iteration(nullptr, TRUE);
        if (!expirou) g_source_remove(limite);
        return avisos >= n;
    };
    gsettings_set("org.gnome.shell", "favorite-apps", "['um.desktop']");
    ASSERT_TRUE(esperar_avisos(1));
    gsettings_set("org.gnome.desktop.interface", "icon-theme", "OutroTema");
    gsettings_set("org.gnome.shell", "favorite-apps", "['um.desktop', 'dois.desktop']");
    ASSERT_TRUE(esperar_avisos(2));
    while (g_main_context_iteration(nullptr, FALSE)) {}
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(f->ler(), (std::vector<std::string>{"um.desktop", "dois.desktop"}));
    f.reset();
    gsettings_set("org.gnome.shell", "favorite-apps", "@as []");
    while (g_main_context_iteration(nullptr, FALSE)) {}
    EXPECT_EQ(avisos, 2);
}

}  // namespace
}  // namespace trelvo::plataforma
