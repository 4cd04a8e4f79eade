// The welcome end to end on a virtual display with a window manager (run
// under com-xvfb): on a first start the real settings page is clicked
// through its four steps, a city is picked by typing its name, and the
// choice and the finished welcome end up in config.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Clicks through the welcome without depending on the interface language:
// keep the taskbar, continue past the bar's look, type the city and take
// the first result of that name, then finish. It acts on whichever step is
// showing, so a run sent again (say, after a reload) picks up from there;
// the flag keeps two runs from clicking at once on the same page.
constexpr const char* kConcluirBoasVindas = R"JS(
(async () => {
  if (window.__boasVindasEmCurso) return;
  window.__boasVindasEmCurso = true;
  const $ = (s) => document.querySelector(s);
  try {
    for (let i = 0; i < 400; i++) {
      await new Promise((r) => setTimeout(r, 50));
      const tela = $('main.config-boas-vindas');
      if (!tela) continue;
      const principal = tela.querySelector('button.principal:not([disabled])');
      const manter = tela.querySelector('input[name="barra-windows"][value="manter"]');
      const campo = tela.querySelector('.cidade input');
      // With no other panel on screen the modes cannot be chosen: the step goes on as it is.
      if (manter && !manter.checked && !manter.disabled) {
        manter.click();
      } else if (campo && !window.__cidadeEscolhida) {
        const opcao = [...tela.querySelectorAll('.cidade .resultados button')].find((b) => b.textContent.startsWith('Curitiba,'));
        if (opcao) {
          opcao.click();
          window.__cidadeEscolhida = true;
        } else if (campo.value !== 'Curitiba') {
          campo.focus();
          campo.value = 'Curitiba';
          campo.dispatchEvent(new InputEvent('input', { bubbles: true, data: 'Curitiba', inputType: 'insertText' }));
        }
      } else if (principal) {
        principal.click();
      }
    }
  } finally {
    window.__boasVindasEmCurso = false;
  }
})();
)JS";

std::map<std::string, std::string> ambiente_de(const fs::path& raiz) {
    return {{"LOCALAPPDATA", raiz.string()},
            {"HOME", (raiz / "casa").string()},
            {"XDG_CONFIG_HOME", (raiz / "config").string()},
            {"XDG_DATA_HOME", (raiz / "dados").string()},
            {"XDG_CACHE_HOME", (raiz / "cache").string()},
            {"XDG_RUNTIME_DIR", (raiz / "run").string()}};
}

// config.json as saved (written atomically, so never read half-written);
// null while absent or unreadable.
trelvo::nucleo::Json config_salva(const fs::path& arquivo) {
    if (!fs::exists(arquivo)) return nullptr;
    auto j = trelvo::nucleo::Json::parse(teste::ler_arquivo(arquivo), nullptr, false);
    return j.is_discarded() ? trelvo::nucleo::Json(nullptr) : j;
}

bool boas_vindas_gravadas(const trelvo::nucleo::Json& c, const std::string& cidade) {
    return c.is_object() && c.value("boasVindasConcluida", false) && c.contains("cidade") && c["cidade"].is_object() &&
           c["cidade"].value("nome", "") == cidade;
}

TEST(PontaAPonta, BoasVindasConcluidaGravaACidadeEscolhida) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    for (const auto& [k, v] : ambiente_de(*tmp)) ::setenv(k.c_str(), v.c_str(), 1);
    const fs::path arquivo = *tmp / "Trelvo" / "config.json";
    ASSERT_FALSE(fs::exists(arquivo));

    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    std::atomic<bool> abriu{false};
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        auto config = [&app] {
            auto j = app.janela("config");
            return j && j->visivel().ok() && j->visivel().valor() ? j : nullptr;
        };
        abriu = teste::esperar_ate([&] { return config() != nullptr; }, 90s);
        // The page may still be loading when the window shows, so the
        // script is sent again until the record is saved.
        const auto fim = std::chrono::steady_clock::now() + 60s;
        while (abriu && !boas_vindas_gravadas(config_salva(arquivo), "Curitiba") &&
               std::chrono::steady_clock::now() < fim) {
            if (auto j = config()) j->avaliar_script(kConcluirBoasVindas);
            teste::esperar_ate([&] { return boas_vindas_gravadas(config_salva(arquivo), "Curitiba"); }, 1s);
        }
        teste::sair_pela_bandeja(app);
    });
    EXPECT_TRUE(abriu.load()) << "as Configurações não abriram";
    const trelvo::nucleo::Json salvo = config_salva(arquivo);
    ASSERT_TRUE(salvo.is_object()) << "config.json ausente ou ilegível";
    EXPECT_EQ(salvo.value("boasVindasConcluida", false), true) << salvo.dump(2);
    ASSERT_TRUE(salvo.contains("cidade") && salvo["cidade"].is_object()) << salvo.dump(2);
    EXPECT_EQ(salvo["cidade"].value("nome", ""), "Curitiba") << salvo.dump(2);
    EXPECT_EQ(codigo, 0);
    // Every folder a first start made in the data folder is the user's alone
    // (the pins' folder and the web view's among them).
    std::vector<std::string> pastas;
    for (const auto& e : fs::directory_iterator(*tmp / "Trelvo")) {
        if (!e.is_directory() || e.is_symlink()) continue;
        pastas.push_back(e.path().filename().string());
        EXPECT_EQ(fs::status(e.path()).permissions() & fs::perms::all, fs::perms::owner_all) << e.path();
    }
    EXPECT_NE(std::find(pastas.begin(), pastas.end(), "fixados"), pastas.end());
}

}  // namespace
