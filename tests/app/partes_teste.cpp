// The whole program on the headless shell: what the order of its parts
// guarantees. A part started after another stops before it, so each pair
// below says both what exists when a part starts and what is still there
// while it stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/montagem.hpp"
#include "casca/falsa.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"

namespace {

trelvo::app::PecasDaPartida programa_na_casca_falsa() {
    return trelvo::app::montar_programa(
        [](trelvo::casca::Construcao c) -> trelvo::nucleo::Resultado<std::shared_ptr<trelvo::casca::Aplicacao>> {
            auto a = trelvo::casca::AplicacaoFalsa::criar(std::move(c));
            if (!a) return trelvo::nucleo::erro(a.erro());
            return std::shared_ptr<trelvo::casca::Aplicacao>(*a);
        },
        []() -> trelvo::nucleo::Resultado<trelvo::casca::Contexto> {
            trelvo::casca::Contexto c;
            c.info = {"Velunor", "0.9.0", "teste"};
            trelvo::casca::OpcoesJanela principal;
            principal.rotulo = "main";
            c.janelas.push_back(principal);
            return c;
        },
        {});
}

}  // namespace

TEST(PartesDoPrograma, IniciamDepoisDoQueUsamEParamTodasNaSaida) {
    teste::PastaTemporaria tmp;
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(v);
    ::setenv("LOCALAPPDATA", tmp->c_str(), 1);
    ::setenv("HOME", (*tmp / "casa").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (*tmp / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (*tmp / "dados").c_str(), 1);
    std::vector<std::string> partes;
    trelvo::app::PecasDaPartida p = programa_na_casca_falsa();
    EXPECT_TRUE(p.partes_em_execucao().empty());
    teste::depois_de_configurar(p, [&](trelvo::casca::Aplicacao& app) {
        partes = p.partes_em_execucao();
        app.sair(0);
    });
    // How many parts still run after each run event: only the exit stops them.
    std::vector<std::pair<trelvo::casca::TipoEventoExecucao, std::size_t>> apos_o_evento;
    p.limpar_ao_sair = [&, limpar = p.limpar_ao_sair](trelvo::casca::Aplicacao& app,
                                                      const trelvo::casca::EventoExecucao& e) {
        limpar(app, e);
        apos_o_evento.emplace_back(e.tipo, p.partes_em_execucao().size());
    };
    ASSERT_EQ(trelvo::app::partida_normal(p), 0);
    using Tipo = trelvo::casca::TipoEventoExecucao;
    const std::vector<std::pair<Tipo, std::size_t>> esperado{
        {Tipo::pronto, partes.size()}, {Tipo::saida_pedida, partes.size()}, {Tipo::saida, 0}};
    EXPECT_EQ(apos_o_evento, esperado);

    const auto posicao = [&](const std::string& nome) {
        return std::find(partes.begin(), partes.end(), nome) - partes.begin();
    };
    struct Antes {
        const char* primeira;
        const char* depois;
        const char* porque;
    };
    const std::vector<Antes> pares{
        {"miniaturas", "aplicação", "the commands' facilities exist before a page can call them"},
        {"avisos da agenda", "aplicação", "the reminders run before a page can ask for them"},
        {"vigias do sistema", "aplicação", "the sound and media watchers stop only once the application is let go"},
        {"aplicação", "medidas", "the figures are sent through the application, which outlives them"},
        {"aplicação", "lista de janelas", "the window list is sent through the application"},
        {"aplicação", "barra", "the bar's hooks ask the application to quit"},
        {"observador das teclas", "barra", "the shortcut step exists before the bar's pulse runs it"},
        {"barra", "lista de janelas", "the window list follows the docked bar"},
        {"barra", "gancho do teclado", "the hook claims the digits while the docked bar shows"},
        {"gancho do teclado", "vidro", "the glass starts last of what the bar runs"},
        {"vidro", "comandos e tarefas", "the commands and the application's tasks stop before any part they use"},
        {"aplicação", "comandos e tarefas", "the commands and tasks are joined while the application is linked"},
        {"comandos e tarefas", "devolução ao sistema",
         "what the bar took from the system is given back before the exit waits for any command"},
    };
    for (const auto& par : pares) {
        SCOPED_TRACE(std::string(par.primeira) + " < " + par.depois + ": " + par.porque);
        ASSERT_LT(posicao(par.primeira), static_cast<std::ptrdiff_t>(partes.size()));
        ASSERT_LT(posicao(par.depois), static_cast<std::ptrdiff_t>(partes.size()));
        EXPECT_LT(posicao(par.primeira), posicao(par.depois));
    }
    // The first to stop: nothing slow keeps the taskbar hidden.
    EXPECT_EQ(partes.back(), "devolução ao sistema");
    // Every part stopped at the exit.
    EXPECT_EQ(p.partes_em_execucao(), std::vector<std::string>{});
}
