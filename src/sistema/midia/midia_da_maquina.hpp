#pragma once
// The media commands over this machine's players and keyboard.
#include <memory>

#include "sistema/midia/comandos.hpp"

namespace trelvo::sistema {

std::shared_ptr<MidiaDoSistema> midia_da_maquina();

}  // namespace trelvo::sistema
