#pragma once
// The desktop wallpaper set the way the running desktop keeps it: GNOME,
// Cinnamon and MATE in their GSettings keys, Xfce in xfconf (through its
// D-Bus service, every monitor and workspace xfdesktop knows), KDE Plasma
// through plasmashell's script call, and a bare window manager through the
// root window's pixmap (or sway's own background). Where none of these is there, setting it fails and
// says why; it never claims a change nobody sees.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/resultado.hpp"
#include "plataforma/desktop.hpp"
#include "plataforma/radios.hpp"

namespace trelvo::plataforma {

inline constexpr std::string_view kPapelIndisponivel = "papel de parede indisponível neste sistema";

struct ConfigDoFundo {
    Desktop desktop = Desktop::outro;
    // The session bus for xfconf and plasmashell; none: the session's own.
    std::optional<std::string> barramento;
    // The window manager's own background, for a bare window manager (and
    // for a desktop whose own service is not running): the root window's
    // pixmap on X, sway's output background on sway; empty where neither is.
    std::function<nucleo::Status(const std::string&)> raiz;
    int limite_ms = 5000;
};

std::unique_ptr<FundoDeTela> criar_fundo_do_desktop(ConfigDoFundo c);

// `texto` as a JavaScript string literal in double quotes: every character
// outside printable ASCII, the quote and the backslash escaped, so that no
// path can end the literal or a line of the script.
std::string literal_js(std::string_view texto);

// The Plasma desktop script that shows the image at `uri` on every desktop.
std::string script_do_plasma(std::string_view uri);

}  // namespace trelvo::plataforma
