#pragma once
// The media commands: midia_agora and midia_comando.
#include <memory>

#include "nucleo/despacho/despacho.hpp"
#include "sistema/midia/midia.hpp"

namespace trelvo {

void instalar_comandos(Despachante& d, std::shared_ptr<MidiaDoSistema> midia);

}  // namespace trelvo
