#pragma once
// Listens to the desktop on a private X connection and its own thread:
// other windows' activation (_NET_ACTIVE_WINDOW on the root) and attention
// (urgency hint, _NET_WM_STATE_DEMANDS_ATTENTION), monitor changes (XRandR),
// moves of the bar window and registered messages sent to windows of this
// connection. Each event goes to `aviso` on that thread; the caller posts it
// to the main thread.
#include <functional>
#include <memory>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo {

class OuvinteDaAreaDeTrabalho {
public:
    virtual ~OuvinteDaAreaDeTrabalho() = default;  // stops and joins the thread
};

// nullptr when no display can be opened.
std::unique_ptr<OuvinteDaAreaDeTrabalho> iniciar_ouvinte_x11(IdJanela barra,
                                                             std::function<void(const EventoDaAreaDeTrabalho&)> aviso);

}  // namespace trelvo
