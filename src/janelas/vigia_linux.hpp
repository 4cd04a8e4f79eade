#pragma once
// The window-list watcher on this desktop: the X11 window list on a
// connection of its own, desktop entries and the icon theme for identities
// and icons, the pinned launchers in the data folder's "fixados" and
// GNOME's favourites (the taskbar's registry value does not exist here).
#include <memory>

#include "janelas/vigia.hpp"

namespace trelvo {

// Nullptr when there is no display (logged once at "aviso"); the thread is
// not started yet.
std::unique_ptr<VigiaEstadoBarra> criar_vigia_estado_barra(EstadoJanelas& estado, VarreduraDeJanelas::Emissor emitir);

}  // namespace trelvo
