// The update notice and the support section in the real settings window (run
// under com-xvfb): a release put on offer shows at the top of the window, its
// button reaches the back end and shows the refusal, a later check that found
// nothing hides it; the help tab prepares a real report in the data folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "app/montagem.hpp"
#include "barra/paineis/paineis.hpp"
#include "casca/casca.hpp"
#include "inicio/apoio.hpp"
#include "manutencao/atualizacao.hpp"
#include "nucleo/app/bandeja.hpp"
#include "nucleo/json.hpp"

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
        auto j = trelvo::Json::parse(l, nullptr, false);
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
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    const std::map<std::string, std::string> env{{"LOCALAPPDATA", tmp->string()},
                                                 {"HOME", (*tmp / "casa").string()},
                                                 {"XDG_CONFIG_HOME", (*tmp / "config").string()},
                                                 {"XDG_DATA_HOME", (*tmp / "dados").string()},
                                                 {"XDG_CACHE_HOME", (*tmp / "cache").string()},
                                                 {"XDG_RUNTIME_DIR", (*tmp / "run").string()}};
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"consentimentoRespondido":true,"boasVindasConcluida":true,"idioma":"pt-BR","widgets":["relogio"]})");
    const fs::path log = dados / "trelvo.log";

    trelvo::PecasDaPartida p = trelvo::pecas_do_programa();
    std::thread condutor;
    auto configurar = p.configurar_app;
    p.configurar_app = [&](casca::Aplicacao& app, const trelvo::Configuracao& c) -> trelvo::Status {
        auto s = configurar(app, c);
        if (!s) return s;
        // A release on offer, as a check would have left it (no updater is
        // wired here, so installing it is refused).
        auto estado = std::make_shared<trelvo::Atualizacao>();
        trelvo::RegistroAtualizacao r;
        r.versao = "9.9.9";
        *estado->pendente.travar() = r;
        app.gerenciar(estado);
        condutor = std::thread([&app, log] {
            (void)trelvo::abrir_janela_config(app, false);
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
            app.no_principal([&app] { trelvo::ao_escolher_menu_bandeja(app, "bandeja-sair"); });
        });
        return s;
    };
    const int codigo = trelvo::partida_normal(p);
    if (condutor.joinable()) condutor.join();
    EXPECT_EQ(codigo, 0);

    const std::string texto = teste::ler_arquivo(log);
    EXPECT_EQ(relatado(texto, "aviso: "), "Versão 9.9.9 disponível") << texto;
    EXPECT_EQ(relatado(texto, "motivo: "), "Não foi possível instalar a atualização. Tente novamente.") << texto;
    EXPECT_EQ(relatado(texto, "aviso sumiu: "), "true") << texto;
    const fs::path caminho = relatado(texto, "caminho: ");
    ASSERT_EQ(caminho.parent_path(), dados) << texto;
    EXPECT_EQ(caminho.filename().string().rfind("diagnostico-", 0), 0u);
    const std::string relatorio = teste::ler_arquivo(caminho);
    EXPECT_EQ(relatorio.rfind("{\n  \"app\": {\n    \"nome\": \"Velunor\",\n    \"versao\": \"0.9.0\",\n    \"idioma\": \"pt-BR\"", 0),
              0u)
        << relatorio;
    // The real primary monitor of the virtual display.
    EXPECT_NE(relatorio.find("\"larguraPx\": 1920,\n    \"alturaPx\": 1080,"), std::string::npos) << relatorio;
    EXPECT_NE(relatorio.find("\n[config.json]\n{\n  \"consentimentoRespondido\": true,"), std::string::npos);
    EXPECT_NE(relatorio.find("\n[trelvo.log]\n"), std::string::npos);
}
