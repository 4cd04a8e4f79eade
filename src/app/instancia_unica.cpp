#include "app/instancia_unica.hpp"

namespace trelvo::app {

const InstanciaUnica& tomar_instancia_unica() {
    static const InstanciaUnica resultado = [] {
        auto caminho = plataforma::caminho_trava_de_instancia();
        if (!caminho) return InstanciaUnica{plataforma::EstadoInstancia::falhou, caminho.erro()};
        const plataforma::EstadoInstancia e = plataforma::tomar_trava_de_instancia(*caminho);
        return InstanciaUnica{
            e, e == plataforma::EstadoInstancia::falhou ? caminho->string() + " não pôde ser travado" : ""};
    }();
    return resultado;
}

bool verificar_instancia_unica() {
    return tomar_instancia_unica().estado == plataforma::EstadoInstancia::outra_rodando;
}

}  // namespace trelvo::app
