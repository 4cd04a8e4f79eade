#pragma once
// X's own blanking while the machine is kept awake: the screen saver is
// suspended (XScreenSaverSuspend, for as long as our connection stays open)
// and DPMS is switched off when it was on; releasing puts DPMS back as it
// was and resumes the screen saver. What bare window managers have instead
// of the desktop's screen-saver service.
#include <memory>

#include "plataforma/ferramentas.hpp"

namespace trelvo::plataforma {

// Without a display segurar fails with the reason.
std::shared_ptr<Inibidor> criar_inibidor_x11();

}  // namespace trelvo::plataforma
