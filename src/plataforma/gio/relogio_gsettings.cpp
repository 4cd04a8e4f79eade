#include "plataforma/gio/relogio_gsettings.hpp"

#include <gio/gio.h>

#include <cstring>
#include <memory>

namespace trelvo::plataforma {

std::optional<RelogioDesktop> ler_relogio_gsettings() {
    GSettingsSchemaSource* fonte = g_settings_schema_source_get_default();
    if (!fonte) return std::nullopt;
    // g_settings_new aborts on a missing schema, so look it up first.
    GSettingsSchema* schema = g_settings_schema_source_lookup(fonte, "org.gnome.desktop.interface", TRUE);
    if (!schema) return std::nullopt;
    RelogioDesktop r;
    GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
    if (g_settings_schema_has_key(schema, "clock-format")) {
        gchar* v = g_settings_get_string(s, "clock-format");
        if (v && std::strcmp(v, "24h") == 0) r.hora24 = true;
        else if (v && std::strcmp(v, "12h") == 0) r.hora24 = false;
        g_free(v);
    }
    if (g_settings_schema_has_key(schema, "clock-show-seconds"))
        r.segundos = g_settings_get_boolean(s, "clock-show-seconds") != FALSE;
    g_object_unref(s);
    g_settings_schema_unref(schema);
    return r;
}

void instalar_fonte_idioma_gsettings() {
    definir_fonte_idioma(std::make_shared<FonteIdiomaLinux>(&ler_relogio_gsettings));
}

}  // namespace trelvo::plataforma
