#include "app/executar_app.hpp"
#include "app/montagem.hpp"
#include "app/partida_normal.hpp"
#include "plataforma/processos.hpp"

namespace trelvo::app {

int iniciar_barra(int, char**) {
    OpcoesDoPrograma o;
    // This very program answers the reminder toasts the bar leaves on screen.
    o.programa_dos_avisos = [] { return plataforma::processos_do_sistema().executavel_atual(); };
    return partida_normal(pecas_do_programa(std::move(o)));
}

}  // namespace trelvo::app
