#include "janelas/vigia_linux.hpp"

#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/gio/favoritos_gnome.hpp"
#include "plataforma/linux/aplicativos_xdg.hpp"
#include "plataforma/x11/x11_janelas.hpp"

namespace trelvo {

std::unique_ptr<VigiaEstadoBarra> criar_vigia_estado_barra(EstadoJanelas& estado, VarreduraDeJanelas::Emissor emitir) {
    RecursosDoVigia r;
    r.janelas = abrir_leitor_de_janelas_x11();
    if (!r.janelas) {
        registrar_aviso_uma_vez("estado-barra", "janelas", "lista de janelas indisponivel: sem display");
        return nullptr;
    }
    auto op = plataforma::opcoes_do_ambiente(plataforma::tema_de_icones_gsettings());
    if (const auto dados = pasta_de_dados()) {
        r.pasta_de_fixados = *dados / "fixados";
        // Windows find their pinned launchers too, after the installed entries.
        op.pastas.push_back(*r.pasta_de_fixados);
    }
    r.catalogo = plataforma::criar_catalogo_xdg(std::move(op));
    r.registro = std::make_unique<plataforma::RegistroFavoritosAusente>();
    r.itens = std::make_unique<plataforma::ItensDoShellAusentes>();
    r.favoritos_do_desktop = plataforma::criar_favoritos_gnome();
    return std::make_unique<VigiaEstadoBarra>(estado, std::move(r), std::move(emitir));
}

}  // namespace trelvo
