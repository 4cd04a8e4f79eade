#pragma once
// The window in front: the one that has the keyboard focus on the desktop
// (the active window). Panels watch it to close when another window stays in
// front; the settings window to know when its focus request worked.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "nucleo/janela.hpp"

namespace trelvo::plataforma {

class JanelaEmFrente {
public:
    virtual ~JanelaEmFrente() = default;
    // The native id of the window in front; 0 when there is none or it
    // cannot be known.
    virtual nucleo::IdJanela em_frente() = 0;
    // Whether none in front (0) means the desktop itself took the focus, as a click on the bare
    // desktop does; false where 0 may also mean that the desktop does not say.
    virtual bool nenhuma_e_a_area_de_trabalho() { return false; }
    // Sleeps until the window in front may have changed, `ate` passed or acordar was called;
    // false when no change can be seen any more (the display went away), so the caller stops
    // following it. Without change notices it sleeps a short while and the caller asks again.
    virtual bool esperar_troca(std::chrono::milliseconds ate) {
        std::this_thread::sleep_for(std::min(ate, std::chrono::milliseconds(100)));
        return true;
    }
    // Cuts the wait under way short (from any thread).
    virtual void acordar() {}
};

}  // namespace trelvo::plataforma
