#pragma once
// The Windows taskbar: the primary taskbar window with its state bits
// (auto-hide 1, always on top 2) and the secondary taskbars of other screens.
// On Linux the other docks and panels on screen take its place
// (x11/docas_x11.hpp); tests of the Windows logic use a simulated one shared
// across processes (falsos/barra_tarefas_simulada.hpp).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trelvo::plataforma {

inline constexpr std::int64_t kBarraAutoOcultar = 1;
inline constexpr std::int64_t kBarraSempreEmCima = 2;

class BarraTarefas {
public:
    virtual ~BarraTarefas() = default;
    // Whether the primary taskbar window exists.
    virtual bool existe() = 0;
    // Its state bits; none without the window.
    virtual std::optional<std::int64_t> ler_estado() = 0;
    // Sets the state bits; does nothing without the window.
    virtual void definir_estado(std::int64_t estado) = 0;
    // Shows the primary and every secondary taskbar without activating them.
    virtual void mostrar_todas() = 0;
    // Hides the primary taskbar only.
    virtual void esconder_primaria() = 0;
    virtual bool primaria_visivel() = 0;
    // Whether the auto-hide bit does anything: the other docks on X have none to set.
    virtual bool serve_auto_ocultar() { return true; }
    // Whether esperar_mudanca is served by the system's notices; without them a watcher looks
    // again at its own pace.
    virtual bool avisa_mudancas() { return false; }
    // Sleeps until a taskbar may have appeared or shown again, `ate` passed or acordar was called.
    virtual void esperar_mudanca(std::chrono::milliseconds ate) { (void)ate; }
    // Cuts the wait under way short (from any thread).
    virtual void acordar() {}
};

// The taskbar of this system: the simulated one when TRELVO_BARRA_SIMULADA
// names its file, else what the program's fabrica gives (the other docks on
// an X display), else none (logged once at level "aviso").
BarraTarefas& barra_tarefas_do_sistema();
// Set before the first use of barra_tarefas_do_sistema; null from it is none.
void definir_fabrica_barra_tarefas(std::function<std::unique_ptr<BarraTarefas>()> fabrica);
// The platform's own, when no simulated one is named and no fabrica gives one:
// the shell's taskbar on Windows; none on Linux.
std::unique_ptr<BarraTarefas> barra_tarefas_nativa();

}  // namespace trelvo::plataforma
