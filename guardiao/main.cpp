// The guardian: started by the bar when it changes the Windows taskbar, it
// waits for the bar to end and gives the taskbar back if the bar did not.
#include "app/ajuda.hpp"
#include "app/argumentos.hpp"
#include "app/modos_guardiao.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "nucleo/linha_de_comando.hpp"
#include "nucleo/relogio.hpp"
#include "plataforma/processos.hpp"
#if !defined(_WIN32)
#include "plataforma/x11/docas_x11.hpp"
#endif

int main(int argc, char** argv) {
    using namespace trelvo;
    if (auto r = nucleo::responder_pedido(nucleo::pedido_informativo(argc, argv), "trelvo-guardiao",
                                          app::ajuda_do_guardiao(nucleo::locale_em_portugues())))
        return *r;
#if !defined(_WIN32)
    // What the bar hid is given back: sway's own bars, or the docks and panels of the same display.
    plataforma::definir_fabrica_barra_tarefas(plataforma::x11::outros_paineis_da_sessao);
#endif
    return app::programa_guardiao(
        app::decodificar_argumentos(argc, argv), []() -> barra::BarraWindows& { return barra::barra_windows(); },
        plataforma::processos_do_sistema(), nucleo::relogio_padrao());
}
