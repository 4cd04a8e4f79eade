#include "app/executar_app.hpp"
#include "app/partida_normal.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "barra/barra_windows/reaplicar.hpp"
#include "casca/gtk.hpp"
#include "contexto/contexto.hpp"
#include "nucleo/config.hpp"
#include "nucleo/despacho/casca_ponte.hpp"

namespace trelvo {

namespace {

// The setup step and the exit clean-up proper belong to the application's
// setup; until they are wired in here, the bar applies the taskbar mode at
// start and gives the taskbar back on exit, so that nothing is left changed.
Status configurar_minimo(casca::Aplicacao& app, const Configuracao&) {
    reaplicar_barra_windows(app);
    return Status::sucesso();
}

void limpar_minimo(casca::Aplicacao&, const casca::EventoExecucao& e) {
    if (e.tipo == casca::TipoEventoExecucao::saida) restaurar_barra_windows();
}

}  // namespace

int iniciar_barra(int, char**) {
    std::shared_ptr<DespachoDoApp> despacho;
    PecasDaPartida p;
    p.carregar_config = carregar_config;
    p.gerar_contexto = [] { return Resultado<casca::Contexto>(contexto::criar_contexto()); };
    p.construir = [](casca::Construcao c) { return casca::gtk::criar_aplicacao(std::move(c)); };
    p.despachante = [&despacho](std::shared_ptr<ConfigGerenciada> config) {
        despacho = criar_despacho(std::move(config));
        return despacho->manipulador();
    };
    p.configurar_app = [&despacho](casca::Aplicacao& app, const Configuracao& config) {
        // Commands reach the application through this handle from now on.
        despacho->app->ligar(&app);
        return configurar_minimo(app, config);
    };
    p.limpar_ao_sair = limpar_minimo;
    return partida_normal(p);
}

}  // namespace trelvo
