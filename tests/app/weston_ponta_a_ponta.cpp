// The real program under weston (run under com-weston with a 1280x720
// output): weston offers no layer surfaces and its XWayland window manager
// reserves no edge and places every window itself, inside a frame of its own.
// The bar shows all on the output, as wide as the output less the gap weston
// keeps at its left (on both sides), and stays there; the settings learn that
// the edge can't be reserved, and the log says once that the bar can't dock.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>

#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/usuario_do_programa.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

struct Retangulo {
    long x = 0, y = 0, largura = 0, altura = 0;
    bool visivel = false;
};

// What xwininfo says of a window: where it is on the root, its size, whether it shows.
std::optional<Retangulo> na_raiz(const std::string& alvo) {
    std::istringstream saida(teste::saida_de("xwininfo " + alvo + " 2>/dev/null"));
    Retangulo r;
    int achados = 0;
    for (std::string l; std::getline(saida, l);) {
        const auto valor = [&](const char* rotulo, long& v) {
            const auto p = l.find(rotulo);
            if (p == std::string::npos) return;
            v = std::strtol(l.c_str() + p + std::char_traits<char>::length(rotulo), nullptr, 10);
            ++achados;
        };
        valor("Absolute upper-left X:", r.x);
        valor("Absolute upper-left Y:", r.y);
        valor("Width:", r.largura);
        valor("Height:", r.altura);
        if (l.find("Map State: IsViewable") != std::string::npos) r.visivel = true;
    }
    if (achados != 4) return std::nullopt;
    return r;
}

std::string texto(const Retangulo& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.largura) + "x" +
           std::to_string(r.altura) + (r.visivel ? "" : " (oculta)");
}

struct Visto {
    std::mutex m;
    std::condition_variable cv;
    bool ladrilhos = false;
    Json limites;
};

TEST(PontaAPontaWeston, BarraCabeNaSaidaESemReserva) {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "rode sob tests/ferramentas/com-weston";
    const auto tela = na_raiz("-root");
    ASSERT_TRUE(tela);
    const teste::UsuarioDoPrograma usuario;
    const fs::path& dados = usuario.dados();

    auto visto = std::make_shared<Visto>();
    bool passou = false;
    std::string falha;
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    const int codigo = teste::rodar_conduzido(
        p,
        [&](trelvo::casca::Aplicacao& app) {
            app.ouvir("teste-ladrilhos", [visto](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(visto->m);
                visto->ladrilhos = e.payload.value("sim", false);
                visto->cv.notify_all();
            });
            app.ouvir("teste-limites", [visto](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(visto->m);
                visto->limites = e.payload;
                visto->cv.notify_all();
            });
        },
        [&](trelvo::casca::Aplicacao& app) {
            const auto falhar = [&](const std::string& o_que) {
                falha = o_que;
                teste::sair_pela_bandeja(app);
            };
            const bool com_ladrilhos = teste::esperar_ate(
                [&] {
                    if (auto j = app.janela("main"))
                        j->avaliar_script(
                            "window.__TRELVO__?.emitir('teste-ladrilhos', "
                            "{ sim: !!document.querySelector('.widget-casca > *') });");
                    std::unique_lock lk(visto->m);
                    return visto->cv.wait_for(lk, 300ms, [&] { return visto->ladrilhos; });
                },
                40s);
            if (!com_ladrilhos) return falhar("a barra sem ladrilhos");
            auto principal = app.janela("main");
            if (!principal) return falhar("a barra sumiu");
            const auto nativa = principal->janela_nativa();
            if (!nativa.ok() || *nativa == 0) return falhar("a barra sem janela X11");
            const std::string id = "-id " + std::to_string(*nativa);

            // weston ignores the bar's place and frames it: the bar fits itself where weston keeps it.
            Retangulo r;
            const auto cabe = [&] {
                const auto v = na_raiz(id);
                if (!v) return false;
                r = *v;
                return r.visivel && r.x >= 0 && r.y >= 0 && r.x + r.largura <= tela->largura &&
                       r.y + r.altura <= tela->altura && r.largura + 2 * r.x == tela->largura &&
                       2 * r.largura >= tela->largura;
            };
            if (!teste::esperar_ate(cabe, 30s))
                return falhar("a barra não cabe na saída " + texto(*tela) + ": " + texto(r));
            // And stays so once weston has had its say.
            const Retangulo assentada = r;
            if (teste::esperar_ate([&] { return !cabe() || r.x != assentada.x || r.y != assentada.y; }, 3s))
                return falhar("a barra saiu de " + texto(assentada) + " para " + texto(r));

            // The settings learn that this compositor reserves no edge.
            principal->avaliar_script(
                "window.__TRELVO__.invocar('limites_da_sessao').then((l) => "
                "window.__TRELVO__.emitir('teste-limites', l));");
            {
                std::unique_lock lk(visto->m);
                if (!visto->cv.wait_for(lk, 20s, [&] { return visto->limites.is_object(); }) ||
                    visto->limites.value("reservaDaBorda", "") != "compositor")
                    return falhar("os limites da sessão do weston: " + visto->limites.dump());
            }
            passou = true;
            teste::sair_pela_bandeja(app);
        });
    EXPECT_TRUE(passou) << falha;
    EXPECT_EQ(codigo, 0);
    // The edge that can't be reserved is said once.
    EXPECT_EQ(teste::ocorrencias(teste::ler_arquivo(dados / "trelvo.log"),
                                 "o compositor Wayland não oferece camadas (layer-shell)"),
              1u);
}

}  // namespace
