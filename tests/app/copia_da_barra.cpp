// A stand-in for the bar that goes through the real entry: its normal start
// hides the simulated taskbar, opens a window and waits for the installer's
// close message, then gives the taskbar back as the exit clean-up does.
#include <iostream>

#include "app/executar_app.hpp"
#include "app/instalador.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "plataforma/x11/mensagens_x11.hpp"

namespace trelvo::app {

int iniciar_barra(int, char**) {
    barra::aplicar_barra_windows(nucleo::ModoBarraWindows::Oculta);
    const bool recebeu = plataforma::esperar_mensagem_em_janela(kMensagemFecharParaInstalador, std::chrono::seconds(60),
                                                                [] { std::cout << "pronto" << std::endl; });
    barra::restaurar_barra_windows();
    return recebeu ? 0 : 4;
}

}  // namespace trelvo::app

int main(int argc, char** argv) { return trelvo::app::executar_app(argc, argv); }
