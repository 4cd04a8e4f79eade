#pragma once
// The keyboard hook on X: XInput2 raw key events observe every press and
// release on the hook thread's own connection; while the bar captures, a
// passive synchronous grab of Super+digit lets the hook swallow the digit
// (AsyncKeyboard) or pass it on (ReplayKeyboard). Keys injected through XTest
// come from the XTEST device and carry the injected flag; the masking key is
// an unmapped keycode.
#include <atomic>
#include <functional>
#include <memory>

#include "plataforma/gancho_teclado.hpp"

namespace trelvo::plataforma {

// `deve_capturar` is asked on every pump: the grabs are held only while it
// answers true. A refused grab (another program owns the key) is logged once
// and the hook stays observe-only. `capturando`, when given, says whether the
// grabs are held at this moment.
std::unique_ptr<GanchoTeclado> criar_gancho_teclado_x11(ProcedimentoGancho procedimento,
                                                        std::function<bool()> deve_capturar,
                                                        std::atomic<bool>* capturando = nullptr);

// Key state from XQueryKeymap and the masking keystroke through XTest, on a
// connection of its own; nullptr without a display or without XTest.
std::unique_ptr<Teclado> criar_teclado_x11();

}  // namespace trelvo::plataforma
