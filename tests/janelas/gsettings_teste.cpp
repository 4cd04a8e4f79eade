// GNOME's favourites and icon theme through GSettings, with a schema
// compiled for the test and the memory backend.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "plataforma/gio/favoritos_gnome.hpp"

namespace trelvo::plataforma {
namespace {

struct EsquemasDeTeste : ::testing::Environment {
    void SetUp() override {
        ::setenv("GSETTINGS_SCHEMA_DIR", TRELVO_ESQUEMAS_DE_TESTE, 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
    }
};
const auto* const kEsquemas = ::testing::AddGlobalTestEnvironment(new EsquemasDeTeste);

TEST(FavoritosGnome, NaOrdemDoShellESempreAtuais) {
    auto f = criar_favoritos_gnome();
    EXPECT_EQ(f->ler(), (std::vector<std::string>{"firefox-esr.desktop", "org.gnome.Nautilus.desktop"}));

    GSettings* s = g_settings_new("org.gnome.shell");
    const gchar* novos[] = {"org.gnome.Terminal.desktop", nullptr};
    ASSERT_TRUE(g_settings_set_strv(s, "favorite-apps", novos));
    g_object_unref(s);
    EXPECT_EQ(f->ler(), (std::vector<std::string>{"org.gnome.Terminal.desktop"}));

    EXPECT_EQ(tema_de_icones_gsettings(), "MeuTema");
}

}  // namespace
}  // namespace trelvo::plataforma
