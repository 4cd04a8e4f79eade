#pragma once
// The small tools' X11 side: the window in front with its program and the
// idle time (XScreenSaver), showing the desktop (_NET_SHOWING_DESKTOP) and
// the keyboard layout (XKB), keys pressed through
// XTest and the panels' action messages. Each object keeps a connection of its own.
#include <memory>
#include <string>
#include <vector>

#include "plataforma/ferramentas.hpp"

namespace trelvo::plataforma {

// Without a display every answer is none (logged once at level "aviso").
std::shared_ptr<PrimeiroPlano> criar_primeiro_plano_x11();

class TecladoEAreaX11 {
public:
    virtual ~TecladoEAreaX11() = default;
    virtual nucleo::Status alternar_area_de_trabalho() = 0;
    virtual nucleo::Status proximo_layout() = 0;
    virtual std::string layout_atual() = 0;
    // Presses the keys (keysym names) in order through XTest and releases
    // them in the reverse order.
    virtual nucleo::Status tocar_teclas(const std::vector<std::string>& teclas) = 0;
    // Sends the root window the panels' action message (data: the action's
    // atom, no time), as a window manager's key binding does.
    virtual nucleo::Status pedir_ao_painel(const std::string& mensagem, const std::string& acao) = 0;
};
std::shared_ptr<TecladoEAreaX11> criar_teclado_e_area_x11();

}  // namespace trelvo::plataforma
