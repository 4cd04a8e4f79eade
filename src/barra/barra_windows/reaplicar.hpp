#pragma once
// Applying the taskbar mode again from the application's managed
// configuration (after the shell restarted, after a failed update).
#include "barra/barra_windows/barra_windows.hpp"
#include "casca/casca.hpp"

namespace trelvo::barra {

// Reads consentimentoRespondido and barraWindows under the configuration's
// lock, releases it, then applies the mode (only "manter" before consent).
// Does nothing when the state is missing or its lock is poisoned.
void reaplicar_barra_windows(const casca::Aplicacao& app, BarraWindows& barra);
void reaplicar_barra_windows(const casca::Aplicacao& app);

}  // namespace trelvo::barra
