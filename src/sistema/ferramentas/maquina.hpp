#pragma once
// The small tools over this desktop: X11 for the window in front, the idle
// time, the desktop and the keyboard; D-Bus for power and keep-awake.
#include <memory>

#include "sistema/ferramentas/comandos.hpp"

namespace trelvo::sistema {

std::shared_ptr<Ferramentas> ferramentas_da_maquina();

}  // namespace trelvo::sistema
