// Widget options saved from two windows of the real program at the same moment (run under
// com-xvfb): the bar starts its countdown tile while a panel window starts its stopwatch, each
// window still holding the record from before the other's save. config.json must keep both.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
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
using trelvo::nucleo::Json;

// The pages' answers to the test's scripts, each tagged with the number the test gave it. A
// window is shown before its page runs what it is sent, so an answer is what tells the test
// that a script ran.
class Respostas {
public:
    explicit Respostas(trelvo::casca::Aplicacao& app) : app_(app) {
        ouvinte_ = app_.ouvir("teste-resposta", [this](const trelvo::casca::EventoApp& e) {
            if (!e.payload.is_object() || !e.payload["n"].is_number_integer()) return;
            std::lock_guard lk(m_);
            recebidas_[e.payload["n"].get<long>()] = e.payload;
            cv_.notify_all();
        });
    }
    ~Respostas() { app_.deixar_de_ouvir(ouvinte_); }
    Respostas(const Respostas&) = delete;
    Respostas& operator=(const Respostas&) = delete;

    long novo() {
        std::lock_guard lk(m_);
        return ++ultimo_;
    }

    // The answer to request `n`, or to a later one when `ou_depois`.
    std::optional<Json> esperar(long n, std::chrono::milliseconds limite, bool ou_depois = false) {
        std::unique_lock lk(m_);
        std::optional<Json> r;
        cv_.wait_for(lk, limite, [&] {
            auto i = ou_depois ? recebidas_.lower_bound(n) : recebidas_.find(n);
            if (i == recebidas_.end()) return false;
            r = i->second;
            return true;
        });
        return r;
    }

    // Whether the window's page runs what it is sent: a script sent before the page has loaded
    // is lost, so the (harmless) question repeats until one answer comes.
    bool pagina_responde(trelvo::casca::Janela& janela) {
        const long primeiro = novo();
        long n = primeiro;
        const auto fim = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < fim) {
            janela.avaliar_script("window.__TRELVO__.emitir('teste-resposta', { n: " + std::to_string(n) + " })");
            if (esperar(primeiro, 2s, true)) return true;
            n = novo();
        }
        return false;
    }

private:
    trelvo::casca::Aplicacao& app_;
    std::uint64_t ouvinte_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    std::map<long, Json> recebidas_;
    long ultimo_ = 0;
};

// Asks for the stopwatch's panel as a click on its tile does, then answers request `n` with
// whether the back end took it.
std::string abrir_cronometro(long n) {
    return "window.__TRELVO__.invocar('abrir_painel', { widget: 'cronometro', centro: 960, largura: 300, altura: 360 })"
           ".then(() => ({ ok: true }), (e) => ({ ok: false, erro: String(e) }))"
           ".then((r) => window.__TRELVO__.emitir('teste-resposta', { n: " +
           std::to_string(n) + ", ...r }))";
}

// Waits for the element, then clicks it at the agreed instant (ms since 1970), so both windows
// act within a millisecond or two of each other, before either hears of the other's save. Then
// answers request `n`: whether the element was there, and how late the click came.
std::string clicar_em(const std::string& seletor, long long instante, long n) {
    return R"JS(
(async () => {
  for (let i = 0; i < 600 && !document.querySelector(')JS" +
           seletor + R"JS('); i++) await new Promise((r) => setTimeout(r, 50));
  await new Promise((r) => setTimeout(r, Math.max(0, )JS" +
           std::to_string(instante) + R"JS( - Date.now())));
  const alvo = document.querySelector(')JS" +
           seletor + R"JS(');
  alvo?.click();
  window.__TRELVO__.emitir('teste-resposta', { n: )JS" +
           std::to_string(n) + R"JS(, clicado: !!alvo, atraso: Date.now() - )JS" + std::to_string(instante) + R"JS( });
})();
)JS";
}

Json config_salva(const fs::path& arquivo) {
    if (!fs::exists(arquivo)) return nullptr;
    auto j = Json::parse(teste::ler_arquivo(arquivo), nullptr, false);
    return j.is_discarded() ? Json(nullptr) : j;
}

bool as_duas_correm(const Json& c) {
    if (!c.is_object() || !c.contains("opcoesWidgets")) return false;
    const auto& o = c["opcoesWidgets"];
    return o.contains("temporizador") && o["temporizador"].value("fimEm", Json()).is_number() &&
           o.contains("cronometro") && o["cronometro"].value("inicioEm", Json()).is_number();
}

long long agora_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// What the driver saw, for the assertions after the program ended.
struct Relato {
    bool barra = false;
    bool pedido_aceito = false;
    bool painel = false;
    bool paginas_respondem = false;
    Json clique_barra;
    Json clique_painel;
};

TEST(PontaAPonta, DuasJanelasGuardamOpcoesDeWidgetsDiferentes) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path arquivo = *tmp / "Trelvo" / "config.json";
    fs::create_directories(arquivo.parent_path());
    teste::LogSeFalhar log(arquivo.parent_path() / "trelvo.log", [] { return ::testing::Test::HasFailure(); });
    {
        std::ofstream f(arquivo);
        f << R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
             R"("widgets":["temporizador","cronometro"]})";
    }

    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    Relato relato;
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        Respostas respostas(app);
        auto visivel = [&app](const std::string& rotulo) {
            auto j = app.janela(rotulo);
            return j && j->visivel().ok() && j->visivel().valor() ? j : nullptr;
        };
        auto painel = [&]() -> std::shared_ptr<trelvo::casca::Janela> {
            for (const auto& r : app.rotulos())
                if (r.rfind("painel-", 0) == 0)
                    if (auto j = visivel(r)) return j;
            return nullptr;
        };
        [&] {
            std::shared_ptr<trelvo::casca::Janela> barra;
            relato.barra = teste::esperar_ate([&] { return (barra = visivel("main")) != nullptr; }, 60s) &&
                           respostas.pagina_responde(*barra);
            if (!relato.barra) return;
            // The stopwatch's panel, asked for once: a second request for the same widget
            // closes the panel the first one opened, as a second click on its tile does.
            const long n_abrir = respostas.novo();
            barra->avaliar_script(abrir_cronometro(n_abrir));
            const auto abriu = respostas.esperar(n_abrir, 60s);
            relato.pedido_aceito = abriu && abriu->value("ok", false);
            if (!relato.pedido_aceito) return;
            std::shared_ptr<trelvo::casca::Janela> aberto;
            relato.painel = teste::esperar_ate([&] { return (aberto = painel()) != nullptr; }, 60s);
            if (!relato.painel) return;
            relato.paginas_respondem = respostas.pagina_responde(*aberto);
            if (!relato.paginas_respondem) return;
            const long n_barra = respostas.novo();
            const long n_painel = respostas.novo();
            const long long instante = agora_ms() + 2000;
            barra->avaliar_script(clicar_em(".temporizador .midia-alternar", instante, n_barra));
            aberto->avaliar_script(clicar_em(".cronometro-painel .primario", instante, n_painel));
            relato.clique_barra = respostas.esperar(n_barra, 60s).value_or(nullptr);
            relato.clique_painel = respostas.esperar(n_painel, 60s).value_or(nullptr);
            teste::esperar_ate([&] { return as_duas_correm(config_salva(arquivo)); }, 20s);
            // Late echoes of either save must not undo the other.
            std::this_thread::sleep_for(1s);
        }();
        teste::sair_pela_bandeja(app);
    });
    ASSERT_TRUE(relato.barra) << "a página da barra não respondeu";
    ASSERT_TRUE(relato.pedido_aceito) << "o pedido do painel do cronômetro falhou";
    ASSERT_TRUE(relato.painel) << "o painel do cronômetro não abriu";
    ASSERT_TRUE(relato.paginas_respondem) << "a página do painel do cronômetro não respondeu";
    EXPECT_TRUE(relato.clique_barra.is_object() && relato.clique_barra.value("clicado", false))
        << "o botão do temporizador na barra: " << relato.clique_barra.dump();
    EXPECT_TRUE(relato.clique_painel.is_object() && relato.clique_painel.value("clicado", false))
        << "o botão do cronômetro no painel: " << relato.clique_painel.dump();
    std::printf("cliques: barra %s, painel %s\n", relato.clique_barra.dump().c_str(),
                relato.clique_painel.dump().c_str());
    const Json salvo = config_salva(arquivo);
    EXPECT_TRUE(as_duas_correm(salvo)) << salvo.dump(2);
    EXPECT_EQ(codigo, 0);
}

}  // namespace
