#pragma once
// The desktop read through a private X connection, for one worker thread.
#include <memory>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo {

// nullptr when no display can be opened.
std::unique_ptr<AreaDeTrabalho> abrir_area_de_trabalho_x11();

}  // namespace trelvo
