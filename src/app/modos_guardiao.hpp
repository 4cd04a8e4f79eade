#pragma once
// The modes shared by the bar and the guardian program: launch a detached
// guardian, wait for the bar to end and restore the taskbar, restore it now.
#include <functional>

#include "app/argumentos.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "nucleo/relogio.hpp"
#include "plataforma/processos.hpp"

namespace trelvo::app {

// "--lancar-guardiao PID ESTADO": starts our own executable detached with
// "--guardiao PID ESTADO" and ends. Too few operands: nothing.
int modo_lancar_guardiao(const Argumentos& args, plataforma::Processos& processos);

// "--guardiao PID ESTADO": waits for PID to end, 300 ms more, then restores
// the taskbar when the state file is still there. The state restored is the
// one in the file: the operand was fixed at the guardian's single launch and
// may be older than what the bar saved since.
int modo_guardiao(const Argumentos& args, barra::BarraWindows& barra, plataforma::Processos& processos,
                  nucleo::Relogio& relogio);

// "--restaurar": gives the taskbar back now.
int modo_restaurar(barra::BarraWindows& barra);

// The whole guardian program: exactly the three modes above; anything else ends with 0.
int executar_guardiao(const Argumentos& args, barra::BarraWindows& barra, plataforma::Processos& processos,
                      nucleo::Relogio& relogio);

// The guardian's entry: executar_guardiao over the taskbar that barra gives
// (built inside, so that its failures are caught too); what escapes is
// logged at "erro" with origin "guardiao" and ends with 1.
int programa_guardiao(const Argumentos& args, const std::function<barra::BarraWindows&()>& barra,
                      plataforma::Processos& processos, nucleo::Relogio& relogio);

}  // namespace trelvo::app
