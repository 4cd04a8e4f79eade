#include "app/instancia_unica.hpp"

#include "nucleo/log.hpp"

namespace trelvo::app {

const InstanciaUnica& tomar_instancia_unica() {
    static const InstanciaUnica resultado = [] {
        auto caminhos = plataforma::caminhos_da_trava_de_instancia();
        if (!caminhos) return InstanciaUnica{plataforma::EstadoInstancia::falhou, caminhos.erro()};
        const plataforma::EstadoInstancia e = plataforma::tomar_trava_de_instancia(caminhos->principal);
        if (e != plataforma::EstadoInstancia::unica)
            return InstanciaUnica{e, e == plataforma::EstadoInstancia::falhou
                                         ? caminhos->principal.string() + " não pôde ser travado"
                                         : ""};
        // The place every copy of the user finds: one started without this
        // runtime folder meets this copy there.
        std::string aviso = caminhos->aviso;
        if (caminhos->comum) {
            const plataforma::EstadoInstancia comum = plataforma::tomar_trava_de_instancia(*caminhos->comum);
            if (comum == plataforma::EstadoInstancia::outra_rodando)
                return InstanciaUnica{plataforma::EstadoInstancia::outra_rodando, ""};
            if (comum == plataforma::EstadoInstancia::falhou)
                aviso = caminhos->comum->string() + " não pôde ser travado";
        }
        // The runtime folder's lock still keeps a second copy of this session off the display.
        if (!aviso.empty())
            nucleo::registrar_log("aviso", "barra-windows",
                                  "uma cópia iniciada sem XDG_RUNTIME_DIR não achará esta: " + aviso);
        return InstanciaUnica{plataforma::EstadoInstancia::unica, ""};
    }();
    return resultado;
}

bool verificar_instancia_unica() {
    return tomar_instancia_unica().estado == plataforma::EstadoInstancia::outra_rodando;
}

}  // namespace trelvo::app
