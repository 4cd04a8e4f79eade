#include "app/executar_app.hpp"
#include "app/montagem.hpp"
#include "app/partida_normal.hpp"

namespace trelvo::app {

int iniciar_barra(int, char**) { return partida_normal(pecas_do_programa()); }

}  // namespace trelvo::app
