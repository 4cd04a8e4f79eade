#pragma once
// The overlap tracking's queries on X: the root's children are the top-level
// windows (frames under a reparenting window manager, the bar's own frame
// standing for the bar), a window on another desktop (_NET_WM_DESKTOP
// against _NET_CURRENT_DESKTOP) counts as out of sight, and so does one the
// window manager keeps mapped while minimised (_NET_WM_STATE_HIDDEN).
#include <memory>

#include "plataforma/janelas_sobre_barra.hpp"

namespace trelvo::plataforma::x11 {

// On a connection of its own, for one thread; nullptr when there is no display.
std::unique_ptr<plataforma::ConsultaDeJanelas> criar_consulta_de_janelas_x11(nucleo::IdJanela barra);

}  // namespace trelvo::plataforma::x11
