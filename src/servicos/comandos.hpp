#pragma once
// The commands of the online side: secrets, the page opener and widget_http.
#include <memory>

#include "nucleo/despacho/despacho.hpp"
#include "servicos/contexto.hpp"

namespace trelvo::servicos {

// Installs segredo_definir, segredo_existe, segredo_apagar, abrir_pagina and
// widget_http over the context.
void instalar_comandos(nucleo::Despachante& d, std::shared_ptr<ContextoServicos> ctx);

}  // namespace trelvo::servicos
