#pragma once
// The sound commands over this machine's sound server, with the programs'
// icons made as the window list makes them.
#include <memory>

#include "sistema/audio/comandos.hpp"

namespace trelvo::sistema {

std::shared_ptr<SomDoSistema> som_da_maquina();

}  // namespace trelvo::sistema
