// The running program on the headless shell, without a display: the bar
// quits while a panel is still opening (its refocus and spare-window tasks
// asleep, the setup's spare-window task too). The exit steps stop and join
// every thread that uses the application while it still exists, so when the
// event loop has returned and the application is gone none of them is left;
// in the sanitizer build nothing touches the destroyed application either. A
// command the exit gives up waiting for finds the application kept, its loop
// over.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/montagem.hpp"
#include "barra/barra_windows/barra_windows.hpp"
#include "casca/falsa.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/servidor_https.hpp"
#include "nucleo/http/agente_http.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"
#include "plataforma/falsos/processos_falsos.hpp"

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

// A weather server that holds every request for a minute, and the agent the
// program's services reach it through.
struct PedidoPreso {
    std::atomic<int> recebidos{0};
    trelvo::teste::ServidorHttps servidor{
        {"api.met.no"}, [this](const trelvo::teste::PedidoRecebido&) {
            ++recebidos;
            return trelvo::teste::RespostaTeste{200, {}, "{}", std::chrono::seconds(60)};
        }};
    std::unique_ptr<trelvo::nucleo::AgenteHttp> agente = [this] {
        trelvo::nucleo::ConfigAgenteHttp config = trelvo::nucleo::config_agente_padrao();
        config.proxy = "";
        config.teste = trelvo::nucleo::OpcoesTesteHttp{servidor.conectar_a(), servidor.ca_pem()};
        return trelvo::nucleo::criar_agente_curl(config);
    }();

    // The bar's page asks for the url; once the server holds the request, the bar quits.
    std::future<trelvo::casca::RespostaIpc::Valor> pedir_e_sair(trelvo::casca::Aplicacao& app, const std::string& url) {
        auto resposta = static_cast<trelvo::casca::AplicacaoFalsa&>(app).invocar(
            "main", "widget_http", trelvo::nucleo::Json{{"widget", "clima"}, {"url", url}, {"validadeSeg", 600}});
        for (int i = 0; i < 2000 && recebidos.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        app.sair(0);
        return resposta;
    }
};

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
    PedidoPreso pedido;
    trelvo::app::OpcoesDoPrograma opcoes;
    opcoes.agente_servicos = pedido.agente.get();
    trelvo::app::PecasDaPartida p = programa_na_casca_falsa(opcoes);

    std::future<trelvo::casca::RespostaIpc::Valor> resposta;
    teste::depois_de_configurar(p, [&](trelvo::casca::Aplicacao& app) {
        resposta = pedido.pedir_e_sair(app, "https://api.met.no/weatherapi/locationforecast/2.0/compact");
    });
    EXPECT_EQ(trelvo::app::partida_normal(p), 0);
    EXPECT_EQ(pedido.recebidos.load(), 1);
    ASSERT_TRUE(resposta.valid());
    // Answered before the exit returned, with the cut, not the agent's 15 s limit.
    ASSERT_EQ(resposta.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const auto v = resposta.get();
    EXPECT_NE((v.json.dump() + v.erro).find("o programa está encerrando"), std::string::npos)
        << v.json.dump() << v.erro;
    EXPECT_EQ(threads_do_app(), std::vector<std::string>{});
}

// The bar hid the taskbar and quits while a widget's request is held by its
// server: the taskbar is back before the exit cuts that command short and
// waits for it, so no slow stop keeps it hidden. The log says in which order.
TEST(SaidaDoPrograma, ABarraDeTarefasVoltaAntesDeEsperarOsComandos) {
    teste::PastaTemporaria tmp;
    pastas_do_usuario(*tmp);
    teste::escrever_arquivo(*tmp / "Trelvo" / "config.json",
                            R"({"barraWindows": "oculta", "consentimentoRespondido": true})");
    using trelvo::plataforma::BarraTarefasSimulada;
    const fs::path arquivo = *tmp / "barra.json";
    BarraTarefasSimulada::criar(arquivo, 2, true, 0);
    // Left alive with the instance they serve: the process's taskbar outlives a test.
    trelvo::barra::OpcoesBarraWindows ob;
    ob.barra = new BarraTarefasSimulada(arquivo);
    ob.processos = new trelvo::plataforma::ProcessosFalsos();  // no guardian is started
    trelvo::barra::instalar_barra_windows(std::make_unique<trelvo::barra::BarraWindows>(ob));

    PedidoPreso pedido;
    trelvo::app::OpcoesDoPrograma opcoes;
    opcoes.agente_servicos = pedido.agente.get();
    trelvo::app::PecasDaPartida p = programa_na_casca_falsa(opcoes);

    bool oculta_na_partida = false;
    std::future<trelvo::casca::RespostaIpc::Valor> resposta;
    teste::depois_de_configurar(p, [&](trelvo::casca::Aplicacao& app) {
        oculta_na_partida = !BarraTarefasSimulada::ler(arquivo).visivel;
        // A place of its own: after a failed read the process waits before asking for that place again.
        resposta =
            pedido.pedir_e_sair(app, "https://api.met.no/weatherapi/locationforecast/2.0/compact?lat=60.1&lon=11.2");
    });
    EXPECT_EQ(trelvo::app::partida_normal(p), 0);
    trelvo::barra::instalar_barra_windows(std::make_unique<trelvo::barra::BarraWindows>());
    EXPECT_TRUE(oculta_na_partida);
    EXPECT_EQ(pedido.recebidos.load(), 1);
    ASSERT_TRUE(resposta.valid());
    EXPECT_EQ(resposta.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_TRUE(BarraTarefasSimulada::ler(arquivo).visivel);
    const auto linhas = teste::linhas(teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log"));
    const auto linha_com = [&](const std::string& texto) {
        return std::find_if(linhas.begin(), linhas.end(),
                            [&](const std::string& l) { return l.find(texto) != std::string::npos; }) -
               linhas.begin();
    };
    const auto devolvida = linha_com("restaurar outros painéis da tela");
    const auto cortado = linha_com("o programa está encerrando");
    ASSERT_LT(devolvida, static_cast<std::ptrdiff_t>(linhas.size()));
    ASSERT_LT(cortado, static_cast<std::ptrdiff_t>(linhas.size()));
    EXPECT_LT(devolvida, cortado);
}

// A command the exit cannot wait for: the settings window asked for from the bar's page, its
// command held by the shell while it reads where the bar is, is let go only once the program
// has returned. What it reaches of the application is still there (in the sanitizer build
// nothing touches a destroyed application) and the shell, its loop over, refuses the window.
TEST(SaidaDoPrograma, UmComandoQueOProgramaNaoEsperouAchaAAplicacaoEncerrada) {
    teste::PastaTemporaria tmp;
    pastas_do_usuario(*tmp);
    // The welcome done: no settings window at the start, so the command makes one.
    teste::escrever_arquivo(*tmp / "Trelvo" / "config.json", R"({"consentimentoRespondido": true})");
    trelvo::app::OpcoesDoPrograma opcoes;
    opcoes.espera_dos_comandos = std::chrono::milliseconds(50);
    trelvo::app::PecasDaPartida p = programa_na_casca_falsa(opcoes);

    // Shared with the held command, which outlives this test's frame if it fails early.
    struct Retido {
        std::thread::id principal = std::this_thread::get_id();
        std::atomic<bool> armado{false};
        std::promise<void> chegou;
        std::promise<void> soltar;
        std::shared_future<void> solto = soltar.get_future().share();
        std::weak_ptr<trelvo::casca::Aplicacao> app;
        std::atomic<bool> app_viva_ao_soltar{false};
    };
    auto retido = std::make_shared<Retido>();
    auto chegou = retido->chegou.get_future();
    p.construir = [construir = std::move(p.construir), retido](trelvo::casca::Construcao c) {
        auto app = construir(std::move(c));
        if (app) retido->app = app.valor();
        return app;
    };

    std::future<trelvo::casca::RespostaIpc::Valor> resposta;
    teste::depois_de_configurar(p, [&](trelvo::casca::Aplicacao& app) {
        auto& falsa = static_cast<trelvo::casca::AplicacaoFalsa&>(app);
        falsa.janela_falsa("main")->antes_de_cada_chamada([retido](std::string_view chamada) {
            if (chamada != "monitor_atual" || std::this_thread::get_id() == retido->principal ||
                !retido->armado.exchange(false))
                return;
            retido->chegou.set_value();
            retido->solto.wait();
            retido->app_viva_ao_soltar = !retido->app.expired();
        });
        retido->armado = true;
        resposta = falsa.invocar("main", "abrir_config");
        EXPECT_EQ(chegou.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        app.sair(0);
    });
    EXPECT_EQ(trelvo::app::partida_normal(p), 0);
    ASSERT_TRUE(resposta.valid());
    EXPECT_NE(resposta.wait_for(std::chrono::seconds(0)), std::future_status::ready);

    retido->soltar.set_value();
    ASSERT_EQ(resposta.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(retido->app_viva_ao_soltar.load());
    const auto v = resposta.get();
    EXPECT_EQ(v.tipo, trelvo::casca::RespostaIpc::Valor::Tipo::erro) << v.json.dump();
    EXPECT_NE(v.erro.find("aplicação encerrada"), std::string::npos) << v.erro;
    EXPECT_NE(teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log").find("1 comando(s) ainda em andamento após 50 ms"),
              std::string::npos);
}
