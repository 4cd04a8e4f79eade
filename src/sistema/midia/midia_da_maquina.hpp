#pragma once
// The media commands over this machine's players and keyboard.
#include <memory>

#include "plataforma/vigia.hpp"
#include "sistema/midia/comandos.hpp"

namespace trelvo::sistema {

std::shared_ptr<MidiaDoSistema> midia_da_maquina();

// Tells when what midia_agora answers may have changed; none without a
// session bus (see plataforma::vigiar_reprodutores_mpris).
std::unique_ptr<plataforma::Vigia> vigiar_midia_da_maquina(plataforma::AoMudar ao_mudar);

}  // namespace trelvo::sistema
