#include "app/instancia_unica.hpp"

#include <mutex>

#include "plataforma/instancia.hpp"

namespace trelvo {

bool verificar_instancia_unica() {
    // The lock is per process: asking twice must not find ourselves.
    static std::once_flag uma_vez;
    static bool outra = false;
    std::call_once(uma_vez, [] {
        auto caminho = caminho_trava_de_instancia();
        outra = caminho && tomar_trava_de_instancia(*caminho) == EstadoInstancia::outra_rodando;
    });
    return outra;
}

}  // namespace trelvo
