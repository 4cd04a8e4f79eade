#pragma once
// The commands of the window list, installed into the dispatcher at setup.
#include "janelas/estado_barra.hpp"

namespace trelvo {
class Despachante;
}

namespace trelvo::janelas {

// estado_barra: the JSON of the last published EstadoBarra
// ({"fixados":[],"janelas":[]} before the first).
void instalar_comandos(Despachante& d, EstadoJanelas& estado = estado_janelas());

}  // namespace trelvo::janelas
