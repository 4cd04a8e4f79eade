#pragma once
// Other clients' windows on KWin, through its own window-management protocol
// (org_kde_plasma_window_management): titles, application ids, processes,
// states (active, minimised, skip-taskbar, on the current virtual desktop)
// and the requests to activate, minimise, restore and close. KWin serves it
// only to programs whose desktop entry lists it in X-KDE-Wayland-Interfaces
// (matched by the program's full path in Exec=). One connection of its own,
// read by a thread of its own.
#include <memory>

#include "plataforma/wayland/toplevels_wayland.hpp"

namespace trelvo::plataforma::wayland {

// Connects to the compositor (WAYLAND_DISPLAY) and binds the protocol;
// nullptr when it can't (logged at "aviso").
std::shared_ptr<Toplevels> abrir_toplevels_kde();

}  // namespace trelvo::plataforma::wayland
