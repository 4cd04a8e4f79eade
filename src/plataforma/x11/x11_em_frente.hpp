#pragma once
// The window in front on X11: the root window's _NET_ACTIVE_WINDOW, as the
// window manager publishes it.
#include <memory>
#include <string>

#include "plataforma/janela_em_frente.hpp"

namespace trelvo::plataforma {

// Opens its own connection to the display (DISPLAY when empty). Without a
// display, or under a window manager that does not publish the active
// window (its _NET_SUPPORTED lacks it), every answer is 0 (logged once at
// level "aviso"); 0 too while a manager that publishes it has none active.
std::shared_ptr<JanelaEmFrente> criar_janela_em_frente_x11(const std::string& display = {});

}  // namespace trelvo::plataforma
