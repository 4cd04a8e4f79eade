#pragma once
// The taskbar modes on X: what Linux has in the taskbar's place are the other
// docks and panels on screen (_NET_WM_WINDOW_TYPE_DOCK windows of other
// programs: tint2, xfce4-panel, polybar, plank...). Hiding unmaps them and
// marks each with _TRELVO_DOCA_OCULTA, so that any process (the guardian
// after a crash of the bar) finds and maps them again. Docks have no
// auto-hide bit we could set: their state reads 0 and setting it changes
// nothing.
#include <cstdint>
#include <memory>

#include "plataforma/barra_tarefas.hpp"

namespace trelvo::plataforma::x11 {

// nullptr without a display.
std::unique_ptr<BarraTarefas> criar_docas_x11();

// What stands in the taskbar's place on Linux, for definir_fabrica_barra_tarefas: sway's own
// bars under sway (linux/barras_sway.hpp), else the docks of the X display; null without either.
std::unique_ptr<BarraTarefas> outros_paineis_da_sessao();

// How many times this process has walked the window tree looking for docks.
std::uint64_t voltas_pela_arvore();

}  // namespace trelvo::plataforma::x11
