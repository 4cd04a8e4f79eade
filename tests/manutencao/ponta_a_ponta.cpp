// The update notice and the support section in the real settings window (run
// under com-xvfb): a release put on offer shows at the top of the window, its
// button reaches the back end and shows the refusal, a later check that found
// nothing hides it; the help tab prepares a real report in the data folder.
// And a whole update in the real program, run in a process of its own: the
// check finds a signed release on a loopback update server, the notice's
// button installs it, the installer starts with the taskbar given back, and
// the program ends with 0 without its exit steps.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "barra/paineis/paineis.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "manutencao/atualizacao.hpp"
#include "manutencao/minisign.hpp"
#include "manutencao/servidor_de_atualizacao.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/json.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Walks the page through the notice and the help tab, writing what it sees
// to the program log (origin "widget:teste"), where the test reads it.
constexpr const char* kConduzir = R"JS(
(async () => {
  if (window.__conduzindo) return;
  window.__conduzindo = true;
  const $ = (s) => document.querySelector(s);
  const relatar = (msg) => window.__TRELVO__.invocar('widget_log', { widget: 'teste', nivel: 'info', msg });
  const ate = async (f) => {
    for (let i = 0; i < 400; i++) {
      const v = f();
      if (v) return v;
      await new Promise((r) => setTimeout(r, 50));
    }
    return null;
  };
  try {
    const aviso = await ate(() => $('section > .cartao[aria-live="polite"]'));
    if (!aviso) return;
    await relatar('aviso: ' + aviso.querySelector('.item-titulo').textContent);
    aviso.querySelector('button').click();
    const motivo = await ate(() => aviso.querySelector('.item-texto small'));
    await relatar('motivo: ' + (motivo ? motivo.textContent : '-'));
    $('[data-aba="ajuda"]').click();
    const preparar = await ate(() => $('button.diagnostico-preparar'));
    preparar.click();
    const caminho = await ate(() => $('.diagnostico-caminho'));
    await relatar('caminho: ' + (caminho ? caminho.textContent : '-'));
    const sumiu = await ate(() => !$('section > .cartao[aria-live="polite"]'));
    await relatar('aviso sumiu: ' + !!sumiu);
  } finally {
    window.__conduzindo = false;
  }
})();
)JS";

std::string relatado(const std::string& log, const std::string& prefixo) {
    for (const auto& l : teste::linhas(log)) {
        auto j = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (j.is_discarded() || j.value("origem", "") != "widget:teste") continue;
        const auto msg = j.value("msg", "");
        if (msg.rfind(prefixo, 0) == 0) return msg.substr(prefixo.size());
    }
    return {};
}

}  // namespace

TEST(PontaAPonta, AvisoDeAtualizacaoESuporteNaJanelaReal) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(
        dados / "config.json",
        R"({"consentimentoRespondido":true,"boasVindasConcluida":true,"idioma":"pt-BR","widgets":["relogio"]})");
    const fs::path log = dados / "trelvo.log";

    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    const int codigo = teste::rodar_conduzido(
        p,
        [&](trelvo::casca::Aplicacao& app) {
            // A release on offer, as a check would have left it (no updater is
            // wired here, so installing it is refused).
            auto estado = std::make_shared<trelvo::manutencao::Atualizacao>();
            trelvo::manutencao::RegistroAtualizacao r;
            r.versao = "9.9.9";
            *estado->pendente.travar() = r;
            app.gerenciar(estado);
        },
        [&](trelvo::casca::Aplicacao& app) {
            (void)trelvo::barra::abrir_janela_config(app, false);
            auto config = [&app] {
                auto j = app.janela("config");
                return j && j->visivel().ok() && j->visivel().valor() ? j : nullptr;
            };
            if (teste::esperar_ate([&] { return config() != nullptr; }, 90s)) {
                const auto fim = std::chrono::steady_clock::now() + 90s;
                bool escondido = false;
                while (relatado(teste::ler_arquivo(log), "aviso sumiu: ").empty() &&
                       std::chrono::steady_clock::now() < fim) {
                    if (auto j = config()) j->avaliar_script(kConduzir);
                    // A later check that found nothing.
                    if (!escondido && !relatado(teste::ler_arquivo(log), "caminho: ").empty()) {
                        app.emitir_para("config", "atualizacao-disponivel", nullptr);
                        escondido = true;
                    }
                    teste::esperar_ate([&] { return !relatado(teste::ler_arquivo(log), "aviso sumiu: ").empty(); }, 1s);
                }
            }
            teste::sair_pela_bandeja(app);
        });
    EXPECT_EQ(codigo, 0);

    const std::string texto = teste::ler_arquivo(log);
    EXPECT_EQ(relatado(texto, "aviso: "), "Versão 9.9.9 disponível") << texto;
    EXPECT_EQ(relatado(texto, "motivo: "), "Não foi possível instalar a atualização. Tente novamente.") << texto;
    EXPECT_EQ(relatado(texto, "aviso sumiu: "), "true") << texto;
    const fs::path caminho = relatado(texto, "caminho: ");
    ASSERT_EQ(caminho.parent_path(), dados) << texto;
    EXPECT_EQ(caminho.filename().string().rfind("diagnostico-", 0), 0u);
    const std::string relatorio = teste::ler_arquivo(caminho);
    EXPECT_EQ(
        relatorio.rfind(
            "{\n  \"app\": {\n    \"nome\": \"Velunor\",\n    \"versao\": \"0.9.0\",\n    \"idioma\": \"pt-BR\"", 0),
        0u)
        << relatorio;
    // The real primary monitor of the virtual display.
    EXPECT_NE(relatorio.find("\"larguraPx\": 1920,\n    \"alturaPx\": 1080,"), std::string::npos) << relatorio;
    EXPECT_NE(relatorio.find("\n[config.json]\n{\n  \"consentimentoRespondido\": true,"), std::string::npos);
    EXPECT_NE(relatorio.find("\n[trelvo.log]\n"), std::string::npos);
}

namespace {

// Clicks the notice's button once it shows, as a user would.
constexpr const char* kInstalar = R"JS(
(async () => {
  if (window.__instalando) return;
  const botao = document.querySelector('section > .cartao[aria-live="polite"] button');
  if (!botao) return;
  window.__instalando = true;
  await window.__TRELVO__.invocar('widget_log', { widget: 'teste', nivel: 'info', msg: 'instalar: ' + botao.textContent });
  botao.click();
})();
)JS";

const char* const kFiltroDoPrograma = "--gtest_filter=PontaAPonta.DISABLED_ProgramaQueSeAtualiza";

// The processes whose environment holds the entry: those a run started,
// directly or not (its guardian, its web views' processes, the installer).
std::vector<pid_t> processos_com(const std::string& entrada) {
    std::vector<pid_t> r;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string nome = e.path().filename().string();
        if (nome.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string ambiente = teste::ler_arquivo(e.path() / "environ");
        std::size_t i = 0;
        while (i < ambiente.size()) {
            const std::size_t fim = std::min(ambiente.find('\0', i), ambiente.size());
            if (ambiente.compare(i, fim - i, entrada) == 0) {
                r.push_back(static_cast<pid_t>(std::stoi(nome)));
                break;
            }
            i = fim + 1;
        }
    }
    return r;
}

// A hard link where the file system allows it (the program is large), else a copy.
void ligar_ou_copiar(const fs::path& de, const fs::path& para) {
    std::error_code ec;
    fs::create_hard_link(de, para, ec);
    if (ec) fs::copy_file(de, para);
}

}  // namespace

// The program side of AtualizacaoNoProgramaReal, run by it in a process of
// its own: the real program, its updater pointed at the test's server
// through the in-process options and the context. It never comes back: the
// update ends the process, so reaching the end is the failure.
TEST(PontaAPonta, DISABLED_ProgramaQueSeAtualiza) {
    const char* conectar = std::getenv("TESTE_CONECTAR");
    const char* ca = std::getenv("TESTE_CA");
    const char* pubkey = std::getenv("TESTE_PUBKEY");
    if (!conectar || !ca || !pubkey) GTEST_SKIP() << "run by PontaAPonta.AtualizacaoNoProgramaReal";
    trelvo::nucleo::ConfigAgenteHttp c = trelvo::nucleo::config_agente_padrao();
    c.proxy = "";
    c.teste = trelvo::nucleo::OpcoesTesteHttp{{conectar}, teste::ler_arquivo(ca)};
    const auto agente = trelvo::nucleo::criar_agente_curl(c);

    trelvo::app::OpcoesDoPrograma o;
    o.manutencao.agente = agente.get();
    o.manutencao.primeira_verificacao = 500ms;
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa(o);
    auto gerar = p.gerar_contexto;
    p.gerar_contexto = [gerar, chave = std::string(pubkey)]() {
        auto ctx = gerar();
        if (ctx) {
            ctx->atualizador["endpoints"] = {trelvo::manutencao::teste::kEndpoint};
            ctx->atualizador["pubkey"] = chave;
        }
        return ctx;
    };
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        (void)trelvo::barra::abrir_janela_config(app, false);
        teste::esperar_ate(
            [&] {
                if (auto j = app.janela("config")) j->avaliar_script(kInstalar);
                std::this_thread::sleep_for(500ms);
                return false;
            },
            90s);
        teste::sair_pela_bandeja(app);
    });
    ADD_FAILURE() << "o programa saiu pelo caminho normal (código " << codigo << ") sem passar ao instalador";
}

TEST(PontaAPonta, AtualizacaoNoProgramaReal) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    const fs::path dados = *tmp / "Trelvo";
    const fs::path log = dados / "trelvo.log";
    const fs::path barra = *tmp / "barra.json";
    const fs::path saida = *tmp / "registro-do-instalador.txt";
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    teste::escrever_arquivo(dados / "config.json",
                            R"({"consentimentoRespondido":true,"boasVindasConcluida":true,"idioma":"pt-BR",)"
                            R"("widgets":["relogio"],"barraWindows":"oculta"})");
    // What an earlier update left behind.
    teste::escrever_arquivo(dados / "atualizacao" / "instalador-anterior", "#!/bin/sh\n");
    fs::permissions(dados / "atualizacao", fs::perms::owner_all);
    // A taskbar the program hides as its configuration asks.
    trelvo::plataforma::BarraTarefasSimulada::criar(barra, 2, true, 1);

    // The program as installed: beside it its guardian and the uninstaller the updater looks for.
    const fs::path programa = *tmp / "programa";
    fs::create_directories(programa);
    const fs::path exe = programa / "testes_manutencao_xvfb";
    ligar_ou_copiar(fs::read_symlink("/proc/self/exe"), exe);
    ligar_ou_copiar(GUARDIAO_EXE, programa / "trelvo-guardiao");
    teste::escrever_arquivo(programa / "uninstall.exe", "");

    // The release: a script that writes down where it runs from, its
    // arguments and the taskbar as it finds it.
    const std::string instalador =
        "#!/bin/sh\n{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo ---; "
        "cat \"$TRELVO_BARRA_SIMULADA\"; } > \"$SAIDA_DO_INSTALADOR.tmp\" && "
        "mv \"$SAIDA_DO_INSTALADOR.tmp\" \"$SAIDA_DO_INSTALADOR\"\n";
    const auto chave = trelvo::manutencao::teste::gerar_chave(*tmp, "k");
    teste::escrever_arquivo(*tmp / "instalador.sh", instalador);
    const auto assinatura =
        trelvo::manutencao::teste::assinar(chave, *tmp / "instalador.sh", "timestamp:1\tversion:1.0.0");
    trelvo::manutencao::teste::ServidorDeAtualizacao servidor;
    servidor.definir("/velunor/download/instalador.sh", {200, {}, instalador});
    const trelvo::nucleo::Json entrada{
        {"url", std::string(trelvo::manutencao::teste::kPastaDownload) + "instalador.sh"}, {"signature", assinatura}};
    servidor.manifesto({{"version", "1.0.0"}, {"platforms", {{"linux-x86_64", entrada}, {"linux-aarch64", entrada}}}});
    teste::escrever_arquivo(*tmp / "ca.pem", servidor.https().ca_pem());

    auto env = teste::pastas_do_usuario(*tmp);
    env["TRELVO_BARRA_SIMULADA"] = barra.string();
    env["SAIDA_DO_INSTALADOR"] = saida.string();
    env["TESTE_CA"] = (*tmp / "ca.pem").string();
    env["TESTE_CONECTAR"] = servidor.https().conectar_a().at(0);
    env["TESTE_PUBKEY"] = chave.pubkey();
    teste::Filho filho({exe.string(), kFiltroDoPrograma, "--gtest_also_run_disabled_tests"}, env);
    ASSERT_GT(filho.pid(), 0);
    const std::string pid = std::to_string(filho.pid());
    const int codigo = filho.esperar();
    EXPECT_EQ(codigo, 0) << teste::ler_arquivo(log);

    ASSERT_TRUE(teste::esperar_ate([&] { return fs::exists(saida); }, 10s)) << teste::ler_arquivo(log);
    const auto registro = teste::linhas(teste::ler_arquivo(saida));
    const auto corte = std::find(registro.begin(), registro.end(), "---");
    ASSERT_NE(corte, registro.end());
    // The installer the program downloaded, in its private folder, with the
    // passive switches and the program's own arguments.
    const fs::path iniciado = registro.at(0);
    EXPECT_EQ(iniciado.parent_path(), dados / "atualizacao");
    EXPECT_EQ(teste::ler_arquivo(iniciado), instalador);
    EXPECT_EQ(fs::status(iniciado).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(std::vector<std::string>(registro.begin() + 1, corte),
              (std::vector<std::string>{"/P", "/UPDATE", kFiltroDoPrograma, "--gtest_also_run_disabled_tests"}));
    // The taskbar as the installer found it: back in its saved state and shown.
    std::string vista;
    for (auto l = corte + 1; l != registro.end(); ++l) vista += *l + "\n";
    const auto barra_vista = trelvo::nucleo::Json::parse(vista, nullptr, false);
    EXPECT_EQ(barra_vista.value("estado", -1), 2) << vista;
    EXPECT_EQ(barra_vista.value("visivel", false), true) << vista;
    EXPECT_FALSE(fs::exists(dados / "barra-windows.estado"));

    // The program's own calls on the taskbar: hidden at start, given back
    // once by the hand-off, and nothing after it (its exit steps, which
    // would show the taskbar again, did not run).
    std::vector<std::string> chamadas;
    for (const auto& c : trelvo::plataforma::BarraTarefasSimulada::ler(barra).chamadas)
        if (c.rfind(pid + " ", 0) == 0) chamadas.push_back(c.substr(pid.size() + 1));
    ASSERT_FALSE(chamadas.empty());
    EXPECT_EQ(chamadas.back(), "mostrar_todas") << testing::PrintToString(chamadas);
    EXPECT_EQ(std::count(chamadas.begin(), chamadas.end(), "mostrar_todas"), 1) << testing::PrintToString(chamadas);

    // The earlier installer went before the check; the manifest and the installer were each asked once.
    EXPECT_FALSE(fs::exists(dados / "atualizacao" / "instalador-anterior"));
    const std::string texto = teste::ler_arquivo(log);
    EXPECT_NE(texto.find("instaladores antigos removidos: instalador-anterior"), std::string::npos) << texto;
    EXPECT_NE(texto.find("instalar: Instalar e reiniciar"), std::string::npos) << texto;
    EXPECT_EQ(servidor.pedidos_de("/velunor/download/latest.json"), 1u);
    EXPECT_EQ(servidor.pedidos_de("/velunor/download/instalador.sh"), 1u);

    // What the ended program left running (its web views' processes, its
    // guardian) still writes in the data folder: it ends before the folder goes.
    const std::string marca = "SAIDA_DO_INSTALADOR=" + saida.string();
    if (!teste::esperar_ate([&] { return processos_com(marca).empty(); }, 15s))
        for (const pid_t p : processos_com(marca)) ::kill(p, SIGKILL);
    teste::esperar_ate([&] { return processos_com(marca).empty(); }, 5s);
}
