#pragma once
// The GNOME clock settings through GSettings, for programs that carry GLib.
#include <optional>

#include "plataforma/linux/idioma_linux.hpp"

namespace trelvo::plataforma {

// org.gnome.desktop.interface clock-format and clock-show-seconds; none when
// that schema is not installed.
std::optional<RelogioDesktop> ler_relogio_gsettings();

// Makes the process's language source read the clock from GSettings.
void instalar_fonte_idioma_gsettings();

}  // namespace trelvo::plataforma
