#pragma once
// Which desktop runs this session, as the session announces it
// (XDG_CURRENT_DESKTOP, else DESKTOP_SESSION). The desktop decides whose
// tools serve an action first: its own settings centre, launcher and run
// dialog before anything else installed.
#include <cstdint>
#include <string_view>

namespace trelvo::plataforma {

enum class Desktop : std::uint8_t { gnome, kde, xfce, cinnamon, mate, lxqt, outro };

// The first known name of the colon-separated list `atual` (case-insensitive;
// "ubuntu:GNOME" is GNOME, "X-Cinnamon" Cinnamon), else `sessao`; outro
// when neither names a known desktop (a bare window manager).
Desktop desktop_de(std::string_view atual, std::string_view sessao);
// From this process's environment.
Desktop desktop_da_sessao();
// "GNOME", "KDE", "XFCE", "Cinnamon", "MATE", "LXQt", "outro": for the log.
std::string_view nome_do_desktop(Desktop d);

}  // namespace trelvo::plataforma
