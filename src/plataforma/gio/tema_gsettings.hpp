#pragma once
// The light/dark switch of a GNOME-style desktop: GSettings
// org.gnome.desktop.interface color-scheme. The desktop has one scheme for
// applications and its own surfaces, so both values read from it and the
// applications' value is the one written.
#include <memory>

#include "plataforma/aparencia.hpp"

namespace trelvo::plataforma {

// Unavailable (disponivel() false) when the schema is not installed.
std::shared_ptr<TemaDoSistema> criar_tema_gsettings();

}  // namespace trelvo::plataforma
