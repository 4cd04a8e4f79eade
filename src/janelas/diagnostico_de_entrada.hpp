#pragma once
// The keyboard hook's start-up input diagnostics: which window is the bar,
// which one is in front and which of ours holds the input, each written as
// the log describes a window.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "plataforma/janelas.hpp"

namespace trelvo::janelas {

// "hwnd=0" for no window, else "hwnd=0x{id in upper-case hex} pid={owner}
// tid=0 classe={class}": an X window belongs to a connection, not to a
// thread. A window the reader can't read keeps pid 0 and an empty class.
std::string descrever_janela(plataforma::LeitorDeJanelas* leitor, nucleo::IdJanela janela);

struct EntradaNoInicio {
    nucleo::IdJanela barra = 0;
    std::uint32_t tid_gancho = 0;     // the id the hook thread announced
    std::uint32_t tid_principal = 0;  // the thread that owns the program's windows
};

// Writes, at "info": "gancho entrada inicio barra=(…) tid_gancho=…",
// "gancho fila de entrada inicio frente=(…)" and, for the thread of the
// program's windows, "gancho fila de entrada inicio pid=… tid=…
// janela_de_outra_thread=false ativa=(…) foco=(…)" (the window in front
// when it is one of ours).
void registrar_entrada_no_inicio(
    plataforma::LeitorDeJanelas* leitor, const EntradaNoInicio& e,
    const std::function<void(std::string_view nivel, const std::string& texto)>& registrar);

}  // namespace trelvo::janelas
