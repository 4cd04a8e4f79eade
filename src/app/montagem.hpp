#pragma once
// The pieces of the running bar put together: the shell on GTK, the
// application context, the dispatcher, the setup step and the exit over the
// real subsystems, with the absent ones in their unavailable form.
#include "app/partida_normal.hpp"

namespace trelvo {

PecasDaPartida pecas_do_programa();

}  // namespace trelvo
