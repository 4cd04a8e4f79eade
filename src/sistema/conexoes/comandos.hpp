#pragma once
// The connection, notification and wallpaper commands.
#include <memory>

#include "nucleo/despacho/despacho.hpp"
#include "sistema/conexoes/conexoes.hpp"
#include "sistema/conexoes/notificacoes.hpp"
#include "sistema/conexoes/papel.hpp"

namespace trelvo::sistema {

struct ServicosDeConexoes {
    std::shared_ptr<ConexoesDoSistema> conexoes;
    FontesDeNotificacoes notificacoes;
    std::shared_ptr<PapelDeParede> papel;
};

void instalar_comandos_conexoes(nucleo::Despachante& d, ServicosDeConexoes s);

}  // namespace trelvo::sistema
