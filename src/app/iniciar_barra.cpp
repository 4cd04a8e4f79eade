#include <cstdio>

#include "app/executar_app.hpp"
#include "app/gancho_fatal.hpp"
#include "nucleo/log.hpp"

namespace trelvo {

// The bar itself needs the desktop shell, which this build does not have yet.
int iniciar_barra(int, char**) {
    registrar_log("erro", "inicio", "erro ao iniciar a Trelvo: a casca da área de trabalho não está disponível");
    std::fprintf(stderr, "trelvo: erro ao iniciar a Trelvo: a casca da área de trabalho não está disponível\n");
    executar_limpeza_fatal();
    return kCodigoFalhaFatal;
}

}  // namespace trelvo
