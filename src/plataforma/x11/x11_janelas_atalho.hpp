#pragma once
// Acting on other programs' windows through the window manager (EWMH):
// activation with _NET_ACTIVE_WINDOW (source 2, a real server time) and a
// short wait for the manager's answer, minimising with XIconifyWindow,
// closing with _NET_CLOSE_WINDOW, the stacking order from
// _NET_CLIENT_LIST_STACKING; the desktop's own window is the one of type
// DESKTOP. One connection of its own, used under a lock.
#include <memory>

#include "plataforma/janelas_atalho.hpp"

namespace trelvo::plataforma {

// Nullptr when no display can be opened.
std::unique_ptr<plataforma::JanelasDoSistema> abrir_janelas_do_sistema_x11();

}  // namespace trelvo::plataforma
