#pragma once
// GSettings of a schema that may not be installed: g_settings_new aborts the
// process on a missing schema or key, so both are looked up first.
#include <gio/gio.h>

namespace trelvo::plataforma {

// A new reference, or nullptr when the schema or the key is missing.
GSettings* abrir_gsettings(const char* esquema, const char* chave);

}  // namespace trelvo::plataforma
