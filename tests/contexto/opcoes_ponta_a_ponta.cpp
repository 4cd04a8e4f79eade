// Widget options saved from two windows of the real program at the same moment (run under
// com-xvfb): the bar starts its countdown tile while a panel window starts its stopwatch, each
// window still holding the record from before the other's save. config.json must keep both.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <chrono>
#include <thread>

#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "aplicacao/bandeja.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Waits for the element, then clicks it at the agreed instant (ms since 1970), so both windows
// act within a millisecond or two of each other, before either hears of the other's save.
std::string clicar_em(const std::string& seletor, long long instante) {
    return R"JS(
(async () => {
  if (window.__clique) return;
  window.__clique = true;
  for (let i = 0; i < 600 && !document.querySelector(')JS" +
           seletor + R"JS('); i++) await new Promise((r) => setTimeout(r, 50));
  await new Promise((r) => setTimeout(r, Math.max(0, )JS" +
           std::to_string(instante) + R"JS( - Date.now())));
  document.querySelector(')JS" +
           seletor + R"JS(')?.click();
})();
)JS";
}

trelvo::Json config_salva(const fs::path& arquivo) {
    if (!fs::exists(arquivo)) return nullptr;
    auto j = trelvo::Json::parse(teste::ler_arquivo(arquivo), nullptr, false);
    return j.is_discarded() ? trelvo::Json(nullptr) : j;
}

bool as_duas_correm(const trelvo::Json& c) {
    if (!c.is_object() || !c.contains("opcoesWidgets")) return false;
    const auto& o = c["opcoesWidgets"];
    return o.contains("temporizador") && o["temporizador"].value("fimEm", trelvo::Json()).is_number() &&
           o.contains("cronometro") && o["cronometro"].value("inicioEm", trelvo::Json()).is_number();
}

long long agora_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(PontaAPonta, DuasJanelasGuardamOpcoesDeWidgetsDiferentes) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path arquivo = *tmp / "Trelvo" / "config.json";
    fs::create_directories(arquivo.parent_path());
    {
        std::ofstream f(arquivo);
        f << R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
             R"("widgets":["temporizador","cronometro"]})";
    }

    trelvo::PecasDaPartida p = trelvo::pecas_do_programa();
    std::thread condutor;
    std::atomic<bool> painel_aberto{false};
    auto configurar = p.configurar_app;
    p.configurar_app = [&](casca::Aplicacao& app, const trelvo::Configuracao& c) -> trelvo::Status {
        auto s = configurar(app, c);
        if (!s) return s;
        condutor = std::thread([&app, &painel_aberto, arquivo] {
            auto visivel = [&app](const std::string& rotulo) {
                auto j = app.janela(rotulo);
                return j && j->visivel().ok() && j->visivel().valor() ? j : nullptr;
            };
            auto painel = [&] () -> std::shared_ptr<casca::Janela> {
                for (const auto& r : app.rotulos())
                    if (r.rfind("painel-", 0) == 0)
                        if (auto j = visivel(r)) return j;
                return nullptr;
            };
            std::shared_ptr<casca::Janela> barra;
            if (teste::esperar_ate([&] { return (barra = visivel("main")) != nullptr; }, 60s)) {
                // The stopwatch's panel, asked for by the bar like a click on its tile does.
                std::shared_ptr<casca::Janela> aberto;
                const auto fim = std::chrono::steady_clock::now() + 60s;
                while (!aberto && std::chrono::steady_clock::now() < fim) {
                    barra->avaliar_script(
                        "window.__TRELVO__.invocar('abrir_painel', { widget: 'cronometro', centro: 960, largura: 300, altura: 360 })");
                    teste::esperar_ate([&] { return (aberto = painel()) != nullptr; }, 3s);
                }
                painel_aberto = aberto != nullptr;
                if (aberto) {
                    const long long instante = agora_ms() + 4000;
                    barra->avaliar_script(clicar_em(".temporizador .midia-alternar", instante));
                    aberto->avaliar_script(clicar_em(".cronometro-painel .primario", instante));
                    teste::esperar_ate([&] { return as_duas_correm(config_salva(arquivo)); }, 20s);
                    // Late echoes of either save must not undo the other.
                    std::this_thread::sleep_for(1s);
                }
            }
            app.no_principal([&app] { trelvo::ao_escolher_menu_bandeja(app, "bandeja-sair"); });
        });
        return s;
    };
    const int codigo = trelvo::partida_normal(p);
    if (condutor.joinable()) condutor.join();
    EXPECT_TRUE(painel_aberto.load()) << "o painel do cronômetro não abriu";
    const trelvo::Json salvo = config_salva(arquivo);
    EXPECT_TRUE(as_duas_correm(salvo)) << salvo.dump(2);
    EXPECT_EQ(codigo, 0);
}

}  // namespace
