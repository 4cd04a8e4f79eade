#pragma once
// The root window's events on GTK's own connection, for the glass's overlap
// tracking: the top-level windows mapped, unmapped, destroyed, reparented,
// moved or restacked (SubstructureNotify), the active window, the
// background pixmap and the current desktop (PropertyNotify), and the
// compositing manager's arrival and departure (GDK's screen). Main thread.
#include <memory>

#include "plataforma/janelas_sobre_barra.hpp"

namespace trelvo::plataforma::x11 {

class FiltroDaRaiz {
public:
    virtual ~FiltroDaRaiz() = default;  // stops the events; main thread
};

// nullptr without GTK's X display. Events of the bar's own top-level window
// (its frame under a reparenting manager) go to `barra_mudou` only.
std::unique_ptr<FiltroDaRaiz> instalar_filtro_da_raiz(nucleo::IdJanela barra, plataforma::AvisosDasJanelas avisos);

}  // namespace trelvo::plataforma::x11
