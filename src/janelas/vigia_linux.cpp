#include "janelas/vigia_linux.hpp"

#include "janelas/janelas_do_app.hpp"
#include "plataforma/gio/lancador_gio.hpp"
#include "plataforma/x11/x11_janelas_atalho.hpp"
#include "plataforma/x11/x11_miniaturas.hpp"

#include "nucleo/despacho/eventos.hpp"
#include "nucleo/log.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/avisos_de_pastas.hpp"
#include "plataforma/caminho_do_processo.hpp"
#include "plataforma/gio/favoritos_gnome.hpp"
#include "plataforma/linux/aplicativos_xdg.hpp"
#include "plataforma/sessao.hpp"
#include "plataforma/wayland/janelas_wayland.hpp"
#include "plataforma/x11/x11_janelas.hpp"

namespace trelvo::janelas {

namespace {

// The installed applications, then the pinned launchers: windows find their
// pinned launcher when no installed one claims them.
plataforma::OpcoesCatalogoXdg opcoes_com_fixados() {
    auto op = plataforma::opcoes_do_ambiente(plataforma::tema_de_icones_gsettings());
    if (const auto fixados = pasta_de_fixados()) op.pastas.push_back(*fixados);
    return op;
}

std::unique_ptr<plataforma::CatalogoDeAplicativos> catalogo_com_fixados() {
    return plataforma::criar_catalogo_xdg(opcoes_com_fixados());
}

}  // namespace

std::unique_ptr<VigiaEstadoBarra> criar_vigia_estado_barra(EstadoJanelas& estado, VarreduraDeJanelas::Emissor emitir) {
    RecursosDoVigia r;
    // On Wayland the compositor's toplevels join XWayland's windows; a
    // compositor that lists none leaves XWayland's alone, and the strip says so.
    auto toplevels = plataforma::wayland::toplevels_da_sessao();
    if (!toplevels && plataforma::sessao_atual().wayland)
        r.janelas = plataforma::wayland::leitor_so_do_xwayland(plataforma::abrir_leitor_de_janelas_x11());
    else
        r.janelas = plataforma::wayland::leitor_de_janelas_wayland(std::move(toplevels),
                                                                   plataforma::abrir_leitor_de_janelas_x11());
    if (!r.janelas) {
        nucleo::registrar_aviso_uma_vez("estado-barra", "janelas", "lista de janelas indisponível: sem display");
        return nullptr;
    }
    r.pasta_de_fixados = trelvo::janelas::pasta_de_fixados();
    // The pins' own folder is made now, so its watch is on it rather than
    // on the data folder, where the configuration is written.
    if (r.pasta_de_fixados) (void)nucleo::criar_pastas(*r.pasta_de_fixados);
    auto op = opcoes_com_fixados();
    // The pins are read from the pins' folder and the applications' folders.
    r.pastas = plataforma::vigiar_pastas(op.pastas);
    r.catalogo = plataforma::criar_catalogo_xdg(std::move(op));
    r.favoritos_do_desktop = plataforma::criar_favoritos_gnome();
    // The shell's favourites, changed, are a request to read the pins.
    r.favoritos_do_desktop->ao_mudar([&estado] {
        estado.reler_fixados = true;
        estado.acordar_vigia();
    });
    return std::make_unique<VigiaEstadoBarra>(estado, std::move(r), std::move(emitir));
}

std::optional<std::filesystem::path> pasta_de_fixados() {
    const auto dados = nucleo::pasta_de_dados();
    if (!dados) return std::nullopt;
    return *dados / "fixados";
}

std::optional<janelas::FontesDeFixarJanela> abrir_fontes_de_fixar() {
    janelas::FontesDeFixarJanela f;
    f.leitor = plataforma::abrir_leitor_de_janelas_x11();
    if (!f.leitor) return std::nullopt;
    f.catalogo = catalogo_com_fixados();
    f.linha_de_comando = [](std::uint32_t pid) { return plataforma::linha_de_comando_do_processo(pid); };
    return f;
}

std::shared_ptr<AplicativosDoMenu> criar_aplicativos_do_menu() {
    return std::make_shared<AplicativosDoMenu>(
        [] {
            return plataforma::criar_catalogo_xdg(
                plataforma::opcoes_do_ambiente(plataforma::tema_de_icones_gsettings()));
        },
        plataforma::criar_lancador_gio());
}

std::unique_ptr<plataforma::MiniaturasDoSistema> criar_miniaturas_do_sistema() {
    if (auto m = plataforma::abrir_miniaturas_x11()) return m;
    return std::make_unique<plataforma::MiniaturasIndisponiveis>();
}

std::shared_ptr<plataforma::JanelasAtalho> criar_janelas_do_app(EstadoJanelas& estado,
                                                                VarreduraDeJanelas::Emissor emitir) {
    std::shared_ptr<plataforma::JanelasDoSistema> sistema = plataforma::wayland::janelas_do_sistema_wayland(
        plataforma::wayland::toplevels_da_sessao(), plataforma::abrir_janelas_do_sistema_x11());
    if (!sistema) {
        nucleo::registrar_aviso_uma_vez("janelas-atalho", "janelas", "comandos de janelas indisponiveis: sem display");
        return nullptr;
    }
    AoFixadoEncerrado ao_encerrar;
    if (emitir)
        ao_encerrar = [emitir = std::move(emitir)](const std::string& atalho, std::string_view motivo) {
            emitir(nucleo::evento<"fixado-encerrado">(),
                   nucleo::Json::object({{"atalho", atalho}, {"motivo", std::string(motivo)}}));
        };
    return std::make_shared<JanelasDoApp>(std::move(sistema), estado, plataforma::criar_lancador_gio(),
                                          std::move(ao_encerrar));
}

}  // namespace trelvo::janelas
