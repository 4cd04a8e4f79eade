// The running program on the headless shell, without a display: the bar
// quits while a panel is still opening (its refocus and spare-window tasks
// asleep, the setup's spare-window task too). The exit steps stop and join
// every thread that uses the application while it still exists, so when the
// event loop has returned and the application is gone none of them is left;
// in the sanitizer build nothing touches the destroyed application either.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/montagem.hpp"
#include "casca/falsa.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/servidor_https.hpp"
#include "nucleo/http/agente_http.hpp"

namespace fs = std::filesystem;

namespace {

// Names of this process's threads (Linux names are at most 15 bytes).
std::vector<std::string> threads_do_processo() {
    std::vector<std::string> r;
    for (const auto& t : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(t.path() / "comm");
        std::string nome;
        std::getline(in, nome);
        r.push_back(nome);
    }
    return r;
}

std::vector<std::string> threads_do_app() {
    std::vector<std::string> r;
    for (const auto& n : threads_do_processo())
        if (n.starts_with("painel") || n.starts_with("bandeja") || n.starts_with("config-gravar") ||
            n.starts_with("pool-ipc") || n == "medidas")
            r.push_back(n);
    return r;
}

void pastas_do_usuario(const fs::path& tmp) {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(v);
    ::setenv("LOCALAPPDATA", tmp.c_str(), 1);
    ::setenv("HOME", (tmp / "casa").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (tmp / "dados").c_str(), 1);
}

trelvo::app::PecasDaPartida programa_na_casca_falsa(trelvo::app::OpcoesDoPrograma opcoes = {}) {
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
        opcoes);
}

}  // namespace

TEST(SaidaDoPrograma, ComUmPainelAbrindoNenhumaThreadSobrevive) {
    teste::PastaTemporaria tmp;
    pastas_do_usuario(*tmp);
    trelvo::app::PecasDaPartida p = programa_na_casca_falsa();
    std::vector<std::string> durante;
    std::optional<trelvo::casca::RespostaIpc::Valor> aberto;
    teste::depois_de_configurar(p, [&](trelvo::casca::Aplicacao& app) {
        auto& falsa = static_cast<trelvo::casca::AplicacaoFalsa&>(app);
        // From the bar's page, on the main thread, as a click on a tile does.
        auto f = falsa.invocar(
            "main", "abrir_painel",
            trelvo::nucleo::Json{{"widget", "relogio"}, {"centro", 120}, {"largura", 300}, {"altura", 200}});
        aberto = f.get();
        durante = threads_do_app();
        app.sair(0);
    });
    EXPECT_EQ(trelvo::app::partida_normal(p), 0);
    ASSERT_TRUE(aberto);
    EXPECT_EQ(aberto->tipo, trelvo::casca::RespostaIpc::Valor::Tipo::json) << aberto->erro;
    // The opening was in flight: its tasks were asleep when the bar quit; the
    // performance tile's sampler waited for a window to follow.
    EXPECT_FALSE(durante.empty());
    EXPECT_NE(std::find(durante.begin(), durante.end(), "medidas"), durante.end());
    EXPECT_EQ(threads_do_app(), std::vector<std::string>{});
}

// The bar quits while a widget's request is on its way and the server holds
// it: the exit cuts the call short and joins the command's thread, so the
// page gets its answer and no command runs on into the process's end (where
// the agent it calls was being destroyed).
TEST(SaidaDoPrograma, ComUmPedidoDeWidgetEmCursoOComandoTerminaAntes) {
    teste::PastaTemporaria tmp;
    pastas_do_usuario(*tmp);
    std::atomic<int> recebidos{0};
    trelvo::teste::ServidorHttps servidor({"api.met.no"}, [&](const trelvo::teste::PedidoRecebido&) {
        ++recebidos;
        return trelvo::teste::RespostaTeste{200, {}, "{}", std::chrono::seconds(60)};
    });
    trelvo::nucleo::ConfigAgenteHttp config = trelvo::nucleo::config_agente_padrao();
    config.proxy = "";
    config.teste = trelvo::nucleo::OpcoesTesteHttp{servidor.conectar_a(), servidor.ca_pem()};
    const auto agente = trelvo::nucleo::criar_agente_curl(config);
    trelvo::app::OpcoesDoPrograma opcoes;
    opcoes.agente_servicos = agente.get();
    trelvo::app::PecasDaPartida p = programa_na_casca_falsa(opcoes);

    std::future<trelvo::casca::RespostaIpc::Valor> resposta;
    teste::depois_de_configurar(p, [&](trelvo::casca::Aplicacao& app) {
        auto& falsa = static_cast<trelvo::casca::AplicacaoFalsa&>(app);
        resposta =
            falsa.invocar("main", "widget_http",
                          trelvo::nucleo::Json{{"widget", "clima"},
                                               {"url", "https://api.met.no/weatherapi/locationforecast/2.0/compact"},
                                               {"validadeSeg", 600}});
        for (int i = 0; i < 2000 && recebidos.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        app.sair(0);
    });
    EXPECT_EQ(trelvo::app::partida_normal(p), 0);
    EXPECT_EQ(recebidos.load(), 1);
    ASSERT_TRUE(resposta.valid());
    // Answered before the exit returned, with the cut, not the agent's 15 s limit.
    ASSERT_EQ(resposta.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const auto v = resposta.get();
    EXPECT_NE((v.json.dump() + v.erro).find("o programa está encerrando"), std::string::npos)
        << v.json.dump() << v.erro;
    EXPECT_EQ(threads_do_app(), std::vector<std::string>{});
}
