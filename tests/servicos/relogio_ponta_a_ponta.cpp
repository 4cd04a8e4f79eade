// The running bar under Xvfb (run by com-xvfb) with the clock and the
// calendar on a new user's bar: the relogio tile on the real bar page shows
// the machine's current time, in Portuguese on a machine in Tokyo, and ticks.
// The page reports what the tile shows through widget_log.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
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

constexpr const char* kRelatar = R"JS(
(() => {
  const hora = document.querySelector('.ladrilho.rl-relogio .rl-relogio-agora')?.textContent ?? null;
  const rotulo = document.querySelector('.ladrilho.rl-relogio .ladrilho-rotulo')?.textContent ?? null;
  window.__TRELVO__.invocar('widget_log', { widget: 'teste-relogio', nivel: 'info', msg: JSON.stringify({ hora, rotulo }) });
})();
)JS";

// "HH:MM" on the machine's clock (TZ) at a Unix time.
std::string hora_local(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[8];
    std::strftime(b, sizeof b, "%H:%M", &tm);
    return b;
}

std::vector<trelvo::nucleo::Json> relatos(const fs::path& dados) {
    std::vector<trelvo::nucleo::Json> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto e = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (!e.is_object() || e.value("origem", "") != "widget:teste-relogio") continue;
        auto m = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
        if (m.is_object() && m["hora"].is_string()) r.push_back(std::move(m));
    }
    return r;
}

TEST(PontaAPonta, LadrilhoDoRelogioMostraAHoraAtual) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    // A zone the Portuguese interface once replaced with São Paulo's, 12 hours apart.
    ::setenv("TZ", "Asia/Tokyo", 1);
    ::tzset();
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,)"
                            R"("barraWindows":"manter","widgets":["relogio","agenda"],)"
                            R"("opcoesWidgets":{"relogio":{"formato":"24h","segundos":"nao"}}})");

    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    std::atomic<bool> viu{false};
    std::set<std::string> aceitas;
    std::mutex m;
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        // The page may still be loading: the script is sent again until the tile reports a
        // time that was the current one while it was asked.
        viu = teste::esperar_ate(
            [&] {
                const std::time_t antes = std::time(nullptr);
                if (auto j = app.janela("main")) j->avaliar_script(kRelatar);
                return teste::esperar_ate(
                    [&] {
                        const std::time_t depois = std::time(nullptr);
                        std::lock_guard g(m);
                        aceitas.insert(hora_local(antes));
                        aceitas.insert(hora_local(depois));
                        for (const auto& r : relatos(dados))
                            if (aceitas.count(r["hora"].get<std::string>())) return true;
                        return false;
                    },
                    1s);
            },
            90s);
        teste::sair_pela_bandeja(app);
    });
    ASSERT_TRUE(viu.load()) << teste::ler_arquivo(dados / "trelvo.log");
    const auto r = relatos(dados);
    ASSERT_FALSE(r.empty());
    // The date label is on by default: a short weekday, the day and the month.
    EXPECT_TRUE(r.back()["rotulo"].is_string() && !r.back()["rotulo"].get<std::string>().empty());
    EXPECT_EQ(codigo, 0);
}

}  // namespace
