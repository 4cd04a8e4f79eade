#pragma once
// The window list on X11: the window manager's client list and each
// client's properties, read on a connection of the reader's own and kept
// until a property-change notice says otherwise, so an idle desktop costs
// no round trips.
#include <memory>
#include <optional>
#include <vector>

#include "plataforma/janelas.hpp"

namespace trelvo::plataforma {

// Nullptr when no display can be opened.
std::unique_ptr<plataforma::LeitorDeJanelas> abrir_leitor_de_janelas_x11();

namespace x11 {

// The icon of a _NET_WM_ICON value closest to lado on its longer side (a
// tie goes to the larger): the value is a run of entries, each a width, a
// height and width × height ARGB pixels (one per item, straight alpha). An
// entry that runs past the value, or a side of 0 or above 1024, ends the
// reading; what was read before it still counts.
std::optional<plataforma::Bitmap> escolher_icone_argb(const std::vector<unsigned long>& valor, int lado);

}  // namespace x11

}  // namespace trelvo::plataforma
