// The running bar under Xvfb (run by com-xvfb) with a fixture Codex folder:
// the ia-codex tile on the real bar page shows the figures of the newest
// session log. The page reports what its tile shows through widget_log.
#include <gtest/gtest.h>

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

// Sends the tile's percentages and reset notes to the log once they show.
constexpr const char* kRelatarLadrilho = R"JS(
(() => {
  const l = document.querySelector('.ladrilho.ia-codex');
  if (!l) return;
  const pct = [...l.querySelectorAll('.ia-pct')].map((x) => x.textContent);
  const medidores = [...l.querySelectorAll('[role="meter"]')].map((m) => m.getAttribute('aria-valuenow'));
  window.__TRELVO__.invocar('widget_log', { widget: 'teste-ia', nivel: 'info', msg: JSON.stringify({ pct, medidores }) });
})();
)JS";

std::map<std::string, std::string> ambiente_de(const fs::path& raiz) {
    return {{"LOCALAPPDATA", raiz.string()},
            {"HOME", (raiz / "casa").string()},
            {"CODEX_HOME", (raiz / "codex").string()},
            {"XDG_CONFIG_HOME", (raiz / "config").string()},
            {"XDG_DATA_HOME", (raiz / "dados").string()},
            {"XDG_CACHE_HOME", (raiz / "cache").string()},
            {"XDG_RUNTIME_DIR", (raiz / "run").string()}};
}

std::vector<trelvo::nucleo::Json> entradas_do_log(const fs::path& dados) {
    std::vector<trelvo::nucleo::Json> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto j = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (j.is_object()) r.push_back(std::move(j));
    }
    return r;
}

// The tile's latest report.
std::optional<trelvo::nucleo::Json> relato(const fs::path& dados) {
    std::optional<trelvo::nucleo::Json> r;
    for (const auto& e : entradas_do_log(dados))
        if (e.value("origem", "") == "widget:teste-ia") {
            auto m = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
            if (m.is_object()) r = std::move(m);
        }
    return r;
}

// The tile shows figures (before the first reply it shows dashes).
bool com_numeros(const std::optional<trelvo::nucleo::Json>& r) { return r && (*r)["medidores"].size() == 2; }

TEST(PontaAPonta, LadrilhoDoCodexMostraASessaoMaisRecente) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    for (const auto& [k, v] : ambiente_de(*tmp)) ::setenv(k.c_str(), v.c_str(), 1);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,)"
                            R"("barraWindows":"manter","widgets":["ia-codex"]})");
    // An older session with other figures, and the newest one.
    const fs::path sessoes = *tmp / "codex" / "sessions" / "2026" / "05";
    teste::escrever_arquivo(sessoes / "12" / "rollout-a.jsonl",
                            R"({"payload":{"type":"token_count","rate_limits":{"primary":{"used_percent":99}}}})"
                            "\n");
    fs::last_write_time(sessoes / "12" / "rollout-a.jsonl", fs::file_time_type::clock::now() - 1h);
    teste::escrever_arquivo(
        sessoes / "13" / "rollout-b.jsonl",
        std::string(R"({"type":"message","text":"oi"})") + "\n" +
            R"({"payload":{"type":"token_count","rate_limits":{"primary":{"used_percent":12.4,"window_minutes":300},"secondary":{"used_percent":40,"window_minutes":10080}}}})" +
            "\n" + R"({"payload":{"type":"token_count","rate_li)");

    const auto rodada = teste::rodar_ate_a_barra_relatar(trelvo::app::pecas_do_programa(), kRelatarLadrilho,
                                                         [&] { return com_numeros(relato(dados)); });
    const int codigo = rodada.codigo;
    ASSERT_TRUE(rodada.viu) << teste::ler_arquivo(dados / "trelvo.log");
    const auto r = relato(dados);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["pct"], (trelvo::nucleo::Json{"12%", "40%"}));
    EXPECT_EQ((*r)["medidores"], (trelvo::nucleo::Json{"12", "40"}));
    EXPECT_EQ(codigo, 0);
    for (const auto& e : entradas_do_log(dados)) {
        EXPECT_NE(e.value("nivel", ""), "erro") << e.dump();
        EXPECT_EQ(e.value("msg", "").find("linha de status indispon"), std::string::npos) << e.dump();
    }
}

}  // namespace
