#pragma once
// The keyboard's media keys, pressed through XTest on the display of the
// session. Each press opens its own connection, so it can run on any thread.
#include <memory>

#include "plataforma/midia.hpp"

namespace trelvo::plataforma {

std::shared_ptr<TeclasDeMidia> criar_teclas_de_midia_x11();

}  // namespace trelvo::plataforma
