#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "aplicacao/idioma.hpp"
#include "plataforma/gio/relogio_gsettings.hpp"

using namespace trelvo;
using namespace trelvo::plataforma;

TEST(IdiomaGsettings, RelogioDoGnome) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    GSettingsSchemaSource* fonte = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        fonte ? g_settings_schema_source_lookup(fonte, "org.gnome.desktop.interface", TRUE) : nullptr;
    if (!schema) {
        // Without the schema the reader says nothing.
        EXPECT_EQ(plataforma::ler_relogio_gsettings(), std::nullopt);
        return;
    }
    GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_set_string(s, "clock-format", "24h");
    g_settings_set_boolean(s, "clock-show-seconds", FALSE);
    auto r = plataforma::ler_relogio_gsettings();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->hora24, true);
    EXPECT_EQ(r->segundos, false);

    g_settings_set_string(s, "clock-format", "12h");
    g_settings_set_boolean(s, "clock-show-seconds", TRUE);
    plataforma::instalar_fonte_idioma_gsettings();
    const aplicacao::IdiomaWindows i = aplicacao::ler_idioma_windows();
    EXPECT_EQ(i.hora24, false);
    EXPECT_TRUE(i.segundos);
    g_object_unref(s);
    g_settings_schema_unref(schema);
}
