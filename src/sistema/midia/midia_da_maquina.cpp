#include "sistema/midia/midia_da_maquina.hpp"

#include "plataforma/gio/midia_mpris.hpp"
#include "plataforma/x11/teclas_de_midia_x11.hpp"

namespace trelvo::sistema {

std::shared_ptr<MidiaDoSistema> midia_da_maquina() {
    return std::make_shared<MidiaDoSistema>(plataforma::criar_gerente_mpris(), plataforma::criar_teclas_de_midia_x11());
}

std::unique_ptr<plataforma::Vigia> vigiar_midia_da_maquina(plataforma::AoMudar ao_mudar) {
    return plataforma::vigiar_reprodutores_mpris(std::move(ao_mudar));
}

}  // namespace trelvo::sistema
