#pragma once
// The desktop read through a private X connection, for one worker thread.
#include <cstdint>
#include <memory>

#include "plataforma/area_de_trabalho.hpp"

namespace trelvo::plataforma {

class AreaDeTrabalhoX11 : public AreaDeTrabalho {
public:
    // Requests sent on this view's connection so far; each read waits for a
    // reply, so a read that sends nothing costs no round trip.
    virtual std::uint64_t pedidos_enviados() = 0;
};

// Every answer read from the server. nullptr when no display can be opened.
std::unique_ptr<AreaDeTrabalhoX11> abrir_area_de_trabalho_x11();

// Answers kept between calls and dropped by the server's notices (property
// changes, moves, maps, stacking and monitor changes), so that asking again
// about a desktop where nothing changed costs no round trip. For a caller
// that asks often: the notices are taken in at each call. nullptr when no
// display can be opened.
std::unique_ptr<AreaDeTrabalhoX11> abrir_area_de_trabalho_x11_acompanhada();

}  // namespace trelvo::plataforma
