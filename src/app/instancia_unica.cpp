#include "app/instancia_unica.hpp"

namespace trelvo {

const InstanciaUnica& tomar_instancia_unica() {
    static const InstanciaUnica resultado = [] {
        auto caminho = caminho_trava_de_instancia();
        if (!caminho) return InstanciaUnica{EstadoInstancia::falhou, caminho.erro()};
        const EstadoInstancia e = tomar_trava_de_instancia(*caminho);
        return InstanciaUnica{e, e == EstadoInstancia::falhou ? caminho->string() + " não pôde ser travado" : ""};
    }();
    return resultado;
}

bool verificar_instancia_unica() { return tomar_instancia_unica().estado == EstadoInstancia::outra_rodando; }

}  // namespace trelvo
