#pragma once
// The window in front: the one that has the keyboard focus on the desktop
// (the active window). Panels watch it to close when another window stays in
// front; the settings window to know when its focus request worked.
#include <cstdint>
#include <memory>

#include "nucleo/janela.hpp"

namespace trelvo::plataforma {

class JanelaEmFrente {
public:
    virtual ~JanelaEmFrente() = default;
    // The native id of the window in front; 0 when there is none or it
    // cannot be known.
    virtual nucleo::IdJanela em_frente() = 0;
};

}  // namespace trelvo::plataforma
