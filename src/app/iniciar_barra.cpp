#include "app/executar_app.hpp"
#include "app/partida_normal.hpp"
#include "nucleo/config.hpp"

namespace trelvo {

// The pieces of the bar that exist in this build; a missing one makes the
// start fail cleanly with 101 ("erro ao iniciar a Trelvo").
int iniciar_barra(int, char**) {
    PecasDaPartida p;
    p.carregar_config = carregar_config;
    return partida_normal(p);
}

}  // namespace trelvo
