#pragma once
// GNOME's own choices the window list follows, read through GSettings:
// the favourite applications of the shell and the icon theme.
#include <memory>
#include <string>

#include "plataforma/favoritos.hpp"

namespace trelvo::plataforma {

// org.gnome.shell favorite-apps, desktop ids in the shell's order; answers
// none when that schema is not installed. One thread uses it.
std::unique_ptr<FavoritosDoDesktop> criar_favoritos_gnome();

// org.gnome.desktop.interface icon-theme; empty when the schema or the
// value is missing.
std::string tema_de_icones_gsettings();

}  // namespace trelvo::plataforma
