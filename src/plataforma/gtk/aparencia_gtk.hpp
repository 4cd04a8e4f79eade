#pragma once
// The desktop's accent colour through GTK: the theme's selected-background
// colour, followed on theme changes. Every call runs on the GTK main thread.
#include <memory>

#include "plataforma/aparencia.hpp"

namespace trelvo::plataforma {

std::shared_ptr<AparenciaDoSistema> criar_aparencia_gtk();

}  // namespace trelvo::plataforma
