#pragma once
// Launching through GIO: desktop entries by id or file, programs by path.
#include <memory>

#include "plataforma/lancador.hpp"

namespace trelvo::plataforma {

std::shared_ptr<Lancador> criar_lancador_gio();

}  // namespace trelvo::plataforma
