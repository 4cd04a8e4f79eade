#pragma once
// The sound commands over this machine's sound server, with the programs'
// icons made as the window list makes them.
#include <memory>

#include "plataforma/vigia.hpp"
#include "sistema/audio/comandos.hpp"

namespace trelvo::sistema {

std::shared_ptr<SomDoSistema> som_da_maquina();

// Tells when what the sound commands answer may have changed (see
// plataforma::vigiar_servidor_pulse).
std::unique_ptr<plataforma::Vigia> vigiar_som_da_maquina(plataforma::AoMudar ao_mudar);

}  // namespace trelvo::sistema
