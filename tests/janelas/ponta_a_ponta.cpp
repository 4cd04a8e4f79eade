// The real program on a virtual display with openbox (run under com-xvfb):
// the bar page's app strip shows a pinned launcher and the windows of a
// client of another process, and follows them as they are renamed,
// activated, minimised and closed, and a click on a piece activates its
// minimised window, a second one minimises it again (ativar_janela). The
// strip is read back from the page by a script that emits what it sees.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "janelas/cliente_x.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

constexpr const char* kLerPecas = R"JS(
(() => {
  const N = window.__TRELVO__;
  if (!N) return;
  const pecas = [...document.querySelectorAll('nav.apps .app')].map((b) => ({
    app: b.dataset.app,
    titulo: b.title,
    classe: b.className,
    icone: !!b.querySelector('img.app-icone[src^="data:image/png;base64,"]'),
  }));
  N.emitir('teste-pecas', pecas);
})();
)JS";

constexpr const char* kClicarNoFixado = R"JS(
document.querySelector('nav.apps .app[title="Cliente fixado"]')?.click();
)JS";

struct Pecas {
    std::mutex m;
    std::condition_variable cv;
    Json ultimas = Json::array();
    int leituras = 0;
};

const Json* peca(const Json& pecas, const std::string& titulo) {
    for (const auto& p : pecas)
        if (p.value("titulo", "") == titulo) return &p;
    return nullptr;
}

bool tem_classe(const Json& p, const std::string& c) {
    const std::string classes = " " + p.value("classe", "") + " ";
    return classes.find(" " + c + " ") != std::string::npos;
}

std::vector<std::string> erros_no_log(const fs::path& dados) {
    std::vector<std::string> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto j = Json::parse(l, nullptr, false);
        if (!j.is_object() || j.value("nivel", "") == "erro") r.push_back(l);
    }
    return r;
}

TEST(PontaAPonta, FaixaDeAppsSegueAsJanelas) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json", R"({"consentimentoRespondido": true, "boasVindasConcluida": true})");
    // A pinned launcher that names the client's windows.
    teste::escrever_arquivo(dados / "fixados" / "cliente.desktop",
                            std::string("[Desktop Entry]\nType=Application\nName=Cliente fixado\nExec=") +
                                TRELVO_CLIENTE_X + "\nStartupWMClass=TrelvoTeste\n");

    auto pecas = std::make_shared<Pecas>();
    std::atomic<int> eventos_estado{0};
    std::atomic<bool> passou{false};
    std::string falha;
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    const int codigo = teste::rodar_conduzido(
        p,
        [&](trelvo::casca::Aplicacao& app) {
            app.ouvir("estado-barra", [&](const trelvo::casca::EventoApp&) { ++eventos_estado; });
            app.ouvir("teste-pecas", [pecas](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(pecas->m);
                pecas->ultimas = e.payload;
                ++pecas->leituras;
                pecas->cv.notify_all();
            });
        },
        [&](trelvo::casca::Aplicacao& app) {
            // Reads the strip until it shows what is expected.
            const auto ver = [&](const char* o_que, const std::function<bool(const Json&)>& ok) {
                const auto fim = std::chrono::steady_clock::now() + 30s;
                while (std::chrono::steady_clock::now() < fim) {
                    if (auto j = app.janela("main")) j->avaliar_script(kLerPecas);
                    std::unique_lock lk(pecas->m);
                    if (pecas->cv.wait_for(lk, 300ms, [&] { return ok(pecas->ultimas); })) return true;
                }
                std::lock_guard lk(pecas->m);
                falha = std::string(o_que) + ": " + pecas->ultimas.dump();
                return false;
            };
            const auto clicar = [&app] {
                if (auto j = app.janela("main")) j->avaliar_script(kClicarNoFixado);
                return true;
            };
            const auto sair = [&app] { teste::sair_pela_bandeja(app); };
            if (!ver("a faixa com o fixado", [](const Json& v) { return peca(v, "Cliente fixado") != nullptr; }))
                return sair();
            {
                trelvo::janelas::Cliente cliente;
                cliente.criar("criar a TrelvoTeste trelvo-teste Janela do cliente");
                cliente.criar("criar b Solta solta Documento - Editor Solto");
                const bool ok = ver("as janelas do cliente",
                                    [](const Json& v) {
                                        const Json* a = peca(v, "Cliente fixado");
                                        const Json* b = peca(v, "Editor Solto");
                                        return a && b && tem_classe(*a, "aberto") && (*b)["icone"] == true;
                                    }) &&
                                cliente.pedir("titulo b Documento - Outro Nome") == "ok" &&
                                ver("o novo título",
                                    [](const Json& v) { return peca(v, "Outro Nome") && !peca(v, "Editor Solto"); }) &&
                                cliente.pedir("ativar a") == "ok" &&
                                ver("a janela ativa",
                                    [](const Json& v) {
                                        const Json* a = peca(v, "Cliente fixado");
                                        return a && tem_classe(*a, "ativo");
                                    }) &&
                                cliente.pedir("minimizar a") == "ok" &&
                                ver("a janela minimizada",
                                    [](const Json& v) {
                                        const Json* a = peca(v, "Cliente fixado");
                                        return a && tem_classe(*a, "aberto") && !tem_classe(*a, "ativo");
                                    }) &&
                                clicar() &&
                                ver("a janela restaurada pelo clique",
                                    [](const Json& v) {
                                        const Json* a = peca(v, "Cliente fixado");
                                        return a && tem_classe(*a, "ativo");
                                    }) &&
                                clicar() &&
                                ver("a janela minimizada pelo segundo clique",
                                    [](const Json& v) {
                                        const Json* a = peca(v, "Cliente fixado");
                                        return a && tem_classe(*a, "aberto") && !tem_classe(*a, "ativo");
                                    }) &&
                                cliente.pedir("fechar b") == "ok" && ver("a janela fechada", [](const Json& v) {
                                    return peca(v, "Cliente fixado") && !peca(v, "Outro Nome");
                                });
                if (!ok) return sair();
            }
            // The client is gone: the pin stays, without windows.
            passou = ver("o fixado sem janelas", [](const Json& v) {
                const Json* a = peca(v, "Cliente fixado");
                return v.size() == 1 && a && !tem_classe(*a, "aberto");
            });
            sair();
        });
    EXPECT_TRUE(passou.load()) << falha;
    EXPECT_GE(eventos_estado.load(), 6);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(erros_no_log(dados), std::vector<std::string>{});
}

}  // namespace
