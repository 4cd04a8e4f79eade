#pragma once
// Listens to the desktop on a private X connection and its own thread:
// other windows' activation (_NET_ACTIVE_WINDOW on the root) and attention
// (urgency hint, _NET_WM_STATE_DEMANDS_ATTENTION), monitor changes (XRandR),
// where the window manager keeps the bar window (see AcompanhamentoDaBarra)
// and registered messages sent to windows of this connection. Each event goes
// to `aviso` on that thread; the caller posts it to the main thread.
#include <functional>
#include <memory>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

class OuvinteDaAreaDeTrabalho {
public:
    virtual ~OuvinteDaAreaDeTrabalho() = default;  // stops and joins the thread
    // The bar decided to ask for this rectangle (root coordinates) and will
    // send the request; any thread.
    virtual void pedido_a_caminho(const Caixa& alvo) = 0;
    // The bar's own request for this rectangle has reached the server; any thread.
    virtual void pedido_da_barra(const Caixa& alvo) = 0;
    // False for a report of where the bar is that a newer request of the bar
    // has overtaken since: its answer is still to come.
    virtual bool relato_em_dia(const EventoDaAreaDeTrabalho& e) = 0;
};

// nullptr when no display can be opened.
std::unique_ptr<OuvinteDaAreaDeTrabalho> iniciar_ouvinte_x11(nucleo::IdJanela barra,
                                                             std::function<void(const EventoDaAreaDeTrabalho&)> aviso);

}  // namespace trelvo::plataforma
