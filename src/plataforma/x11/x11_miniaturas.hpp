#pragma once
// Live window thumbnails on X11 under a compositing manager: the source
// window's own storage (XComposite), scaled with XRender into a child
// window of the panel, drawn again whenever XDamage reports a change.
#include <memory>

#include "plataforma/miniaturas.hpp"

namespace trelvo::plataforma {

// Nullptr when no display can be opened. Without a compositing manager (or
// the extensions) every registration fails, logged once at "aviso".
std::unique_ptr<plataforma::MiniaturasDoSistema> abrir_miniaturas_x11();

}  // namespace trelvo::plataforma
