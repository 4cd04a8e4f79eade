#include "janelas/comandos.hpp"

#include "nucleo/despacho/despacho.hpp"

namespace trelvo::janelas {

void instalar_comandos(Despachante& d, EstadoJanelas& estado) {
    d.instalar<"estado_barra">([&estado] { return json_do_estado_barra(estado.copiar()); });
}

}  // namespace trelvo::janelas
