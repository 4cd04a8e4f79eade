#include "sistema/comandos.hpp"

namespace trelvo::sistema {

void instalar_comandos(nucleo::Despachante& d, ServicosDoSistema s) {
    instalar_comandos_widgets(d, std::move(s.widgets));
    instalar_comandos_conexoes(d, std::move(s.conexoes));
    instalar_comandos_ferramentas(d, std::move(s.ferramentas));
    instalar_comandos_som(d, std::move(s.som));
    instalar_comandos_midia(d, std::move(s.midia));
}

}  // namespace trelvo::sistema
