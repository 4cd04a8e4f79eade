#include "plataforma/gio/gsettings_seguro.hpp"

namespace trelvo::plataforma {

GSettings* abrir_gsettings(const char* esquema, const char* chave) {
    GSettingsSchemaSource* fonte = g_settings_schema_source_get_default();
    if (!fonte) return nullptr;
    GSettingsSchema* s = g_settings_schema_source_lookup(fonte, esquema, TRUE);
    if (!s) return nullptr;
    GSettings* g = g_settings_schema_has_key(s, chave) ? g_settings_new_full(s, nullptr, nullptr) : nullptr;
    g_settings_schema_unref(s);
    return g;
}

}  // namespace trelvo::plataforma
