#pragma once
// The media commands: midia_agora and midia_comando.
#include <memory>

#include "nucleo/despacho/despacho.hpp"
#include "sistema/midia/midia.hpp"

namespace trelvo::sistema {

void instalar_comandos_midia(nucleo::Despachante& d, std::shared_ptr<MidiaDoSistema> midia);

}  // namespace trelvo::sistema
