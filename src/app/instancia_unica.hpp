#pragma once
#include <string>

#include "plataforma/instancia.hpp"

namespace trelvo::app {

struct InstanciaUnica {
    plataforma::EstadoInstancia estado = plataforma::EstadoInstancia::falhou;
    std::string motivo;  // why the lock could not be made, when it could not
};

// Takes the single-instance lock once per process; asking again gives the
// same answer and never finds ourselves.
const InstanciaUnica& tomar_instancia_unica();

// Whether another copy holds the lock.
bool verificar_instancia_unica();

}  // namespace trelvo::app
