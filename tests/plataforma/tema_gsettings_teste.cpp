// The light/dark switch over GSettings' memory backend: the colour scheme is
// written for the applications, and both values read back from it.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "plataforma/gio/tema_gsettings.hpp"

using namespace trelvo;
using namespace trelvo::plataforma;

TEST(TemaGsettings, esquema_de_cores) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    auto tema = plataforma::criar_tema_gsettings();
    GSettingsSchemaSource* fonte = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        fonte ? g_settings_schema_source_lookup(fonte, "org.gnome.desktop.interface", TRUE) : nullptr;
    if (!schema || !g_settings_schema_has_key(schema, "color-scheme")) {
        // Without the schema there is no switch, and writing says so.
        EXPECT_FALSE(tema->disponivel());
        EXPECT_FALSE(tema->gravavel());
        EXPECT_FALSE(tema->escrever_apps(true));
        if (schema) g_settings_schema_unref(schema);
        return;
    }
    ASSERT_TRUE(tema->disponivel());
    EXPECT_TRUE(tema->gravavel()) << "the memory backend takes writes";
    GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_set_string(s, "color-scheme", "prefer-light");
    auto lido = tema->ler();
    EXPECT_EQ(lido.apps_escuro, false);
    EXPECT_EQ(lido.sistema_escuro, false);

    ASSERT_TRUE(tema->escrever_apps(true));
    ASSERT_TRUE(tema->escrever_sistema(false));
    gchar* v = g_settings_get_string(s, "color-scheme");
    EXPECT_STREQ(v, "prefer-dark");
    g_free(v);
    lido = tema->ler();
    EXPECT_EQ(lido.apps_escuro, true);
    EXPECT_EQ(lido.sistema_escuro, true);

    ASSERT_TRUE(tema->escrever_apps(false));
    v = g_settings_get_string(s, "color-scheme");
    EXPECT_STREQ(v, "default");
    g_free(v);
    EXPECT_EQ(tema->ler().apps_escuro, false);
    g_object_unref(s);
    g_settings_schema_unref(schema);
}
