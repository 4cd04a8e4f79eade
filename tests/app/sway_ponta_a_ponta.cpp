// The real program in a Wayland session (run under com-sway): sway on its
// headless backend, foot as the native client and an X11 client through
// XWayland beside it. The bar docks at the top edge as a layer surface and
// a native window opens below it; native and X11 windows show on the strip
// once each, and a click on a native window's piece activates it; a panel
// opens under its tile, closes on a real Escape key and opens again, and
// closes on a click on another window; a full-screen window hides the bar
// until it leaves full screen.
// The compositor's own view (swaymsg) and the screen's pixels (grim) are the
// proof.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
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

constexpr const char* kLerBarra = R"JS(
(() => {
  const N = window.__TRELVO__;
  if (!N) return;
  const r = window.devicePixelRatio || 1;
  const pecas = [...document.querySelectorAll('nav.apps .app')].map((b) => ({ titulo: b.title, classe: b.className }));
  const l = document.querySelector('.widget-casca > *');
  const c = l ? l.getBoundingClientRect() : null;
  N.emitir('teste-barra', {
    pecas,
    ladrilho: c ? { x: Math.round(c.left * r), largura: Math.round(c.width * r) } : null,
  });
})();
)JS";

// A client window as the compositor has it.
struct JanelaSway {
    std::string nome;
    int x = 0, y = 0, largura = 0, altura = 0;
    bool focada = false;
};

std::vector<JanelaSway> janelas_do_sway() {
    std::vector<JanelaSway> r;
    const Json arvore = Json::parse(teste::saida_de("swaymsg -t get_tree -r"), nullptr, false);
    std::function<void(const Json&)> visitar = [&](const Json& n) {
        if (!n.is_object()) return;
        if (n.contains("pid") && n["pid"].is_number()) {
            const auto& q = n["rect"];
            r.push_back({n.value("name", ""), q.value("x", 0), q.value("y", 0), q.value("width", 0),
                         q.value("height", 0), n.value("focused", false)});
        }
        for (const char* k : {"nodes", "floating_nodes"})
            if (n.contains(k))
                for (const auto& f : n[k]) visitar(f);
    };
    visitar(arvore);
    return r;
}

std::optional<JanelaSway> janela_do_sway(const std::string& nome) {
    for (const auto& j : janelas_do_sway())
        if (j.nome == nome) return j;
    return std::nullopt;
}

// The screen's pixels in a rectangle, through grim (PPM: RGB bytes).
std::vector<std::uint8_t> pixels(int x, int y, int l, int a) {
    const std::string ppm = teste::saida_de("grim -t ppm -g '" + std::to_string(x) + "," + std::to_string(y) + " " +
                                            std::to_string(l) + "x" + std::to_string(a) + "' -");
    // "P6\n<l> <a>\n255\n" then the pixels.
    std::size_t fim = 0;
    for (int linhas = 0; linhas < 3 && fim < ppm.size(); ++fim)
        if (ppm[fim] == '\n') ++linhas;
    if (ppm.size() < fim + static_cast<std::size_t>(l * a * 3)) return {};
    return {ppm.begin() + static_cast<std::ptrdiff_t>(fim), ppm.end()};
}

int cores_distintas(const std::vector<std::uint8_t>& p) {
    std::set<std::uint32_t> c;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) c.insert(p[i] << 16 | p[i + 1] << 8 | p[i + 2]);
    return static_cast<int>(c.size());
}

// A client of the compositor, as sway's user.
void abrir_cliente(const std::string& argumentos) {
    const std::string cmd = std::string(std::getenv("TRELVO_SWAY_EXEC")) + " " + argumentos + " >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

struct Visto {
    std::mutex m;
    std::condition_variable cv;
    Json barra = Json::object();
    std::vector<trelvo::nucleo::Json> cartoes;
    // When the last card that says a panel closed arrived: the bar ignores a
    // click on the same tile for a moment after its panel closed.
    std::chrono::steady_clock::time_point fechado_em{};
};

// The bar's own pause before a tile's panel opens again after it closed.
constexpr auto kPausaDepoisDeFechar = std::chrono::milliseconds(400);

const Json* peca(const Json& barra, const std::string& titulo, int* quantas = nullptr) {
    const Json* achada = nullptr;
    int n = 0;
    const auto lista = barra.find("pecas");
    if (lista == barra.end() || !lista->is_array()) return nullptr;
    for (const auto& p : *lista)
        if (p.value("titulo", "") == titulo) {
            achada = &p;
            ++n;
        }
    if (quantas) *quantas = n;
    return achada;
}

TEST(PontaAPontaSway, BarraDocadaJanelasNativasEPainel) {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "rode sob tests/ferramentas/com-sway";
    ASSERT_NE(std::getenv("TRELVO_SWAY_EXEC"), nullptr);
    // A pointer on the seat from the start, so that the clients have one
    // when a click comes (it goes with sway).
    ASSERT_EQ(std::system((std::string(TRELVO_PONTEIRO_VIRTUAL) + " manter >/dev/null 2>&1 &").c_str()), 0);
    ASSERT_TRUE(teste::esperar_ate(
        [] { return teste::saida_de("swaymsg -t get_seats -r").find("\"type\": \"pointer\"") != std::string::npos; },
        20s));
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::LogSeFalhar log(dados / "trelvo.log", [] { return ::testing::Test::HasFailure(); });
    teste::escrever_arquivo(dados / "config.json", R"({"consentimentoRespondido": true, "boasVindasConcluida": true})");

    auto visto = std::make_shared<Visto>();
    std::atomic<bool> passou{false};
    std::string falha;
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    const int codigo = teste::rodar_conduzido(
        p,
        [&](trelvo::casca::Aplicacao& app) {
            app.ouvir("teste-barra", [visto](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(visto->m);
                visto->barra = e.payload;
                visto->cv.notify_all();
            });
            app.ouvir("cartao-aberto", [visto](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(visto->m);
                visto->cartoes.push_back(e.payload);
                if (!e.payload.value("aberto", true)) visto->fechado_em = std::chrono::steady_clock::now();
                visto->cv.notify_all();
            });
        },
        [&](trelvo::casca::Aplicacao& app) {
            const auto sair = [&app] { teste::sair_pela_bandeja(app); };
            const auto falhar = [&](const std::string& o_que) {
                falha = o_que;
                sair();
            };
            // Reads the bar page until it shows what is expected.
            const auto ver = [&](const std::function<bool(const Json&)>& ok) {
                const auto fim = std::chrono::steady_clock::now() + 30s;
                while (std::chrono::steady_clock::now() < fim) {
                    if (auto j = app.janela("main")) j->avaliar_script(kLerBarra);
                    std::unique_lock lk(visto->m);
                    if (visto->cv.wait_for(lk, 300ms, [&] { return ok(visto->barra); })) return true;
                }
                return false;
            };
            const auto ultimo_cartao = [&](const std::function<bool(const Json&)>& ok) {
                std::unique_lock lk(visto->m);
                return visto->cv.wait_for(lk, 30s,
                                          [&] { return !visto->cartoes.empty() && ok(visto->cartoes.back()); });
            };
            if (!ver([](const Json& b) { return b.value("ladrilho", Json()).is_object(); }))
                return falhar("a barra sem ladrilhos: " + visto->barra.dump());

            // Docked at the top: the native window opens below the bar's 54 px.
            abrir_cliente("foot --app-id=trelvo-pe-a --title='Pe A' sleep 300");
            std::optional<JanelaSway> a;
            teste::esperar_ate([&] { return (a = janela_do_sway("Pe A")).has_value(); }, 20s);
            if (!a) return falhar("foot não abriu");
            if (a->y < 54) return falhar("a janela nativa sob a barra: y=" + std::to_string(a->y));
            if (cores_distintas(pixels(0, 0, 1920, 54)) < 2) return falhar("nada pintado na faixa da barra");

            // Native and X11 windows on the strip, once each.
            trelvo::janelas::Cliente x11;
            x11.criar("criar x TrelvoTeste trelvo-teste Janela do cliente");
            abrir_cliente("foot --app-id=trelvo-pe-b --title='Pe B' sleep 300");
            if (!ver([](const Json& b) {
                    int n = 0;
                    return peca(b, "Pe A") && peca(b, "Pe B") && peca(b, "Janela do cliente", &n) && n == 1;
                }))
                return falhar("as janelas na faixa: " + visto->barra.dump());
            if (!teste::esperar_ate(
                    [] {
                        auto b = janela_do_sway("Pe B");
                        return b && b->focada;
                    },
                    20s))
                return falhar("Pe B não ficou em frente");

            // A click on a native window's piece activates it.
            if (auto j = app.janela("main"))
                j->avaliar_script(R"(document.querySelector('nav.apps .app[title="Pe A"]')?.click();)");
            if (!teste::esperar_ate(
                    [] {
                        auto f = janela_do_sway("Pe A");
                        return f && f->focada;
                    },
                    20s))
                return falhar("o clique não ativou Pe A");

            // A panel opens under its tile, over the native window.
            {
                std::lock_guard lk(visto->m);
                visto->barra = Json::object();
            }
            if (!ver([](const Json& b) { return b.value("ladrilho", Json()).is_object(); }))
                return falhar("o ladrilho sumiu");
            const Json ladrilho = [&] {
                std::lock_guard lk(visto->m);
                return visto->barra["ladrilho"];
            }();
            const int centro = ladrilho.value("x", 0) + ladrilho.value("largura", 0) / 2;
            // Clicks the tile once the bar takes a click on it again (a panel
            // closed a moment ago doesn't open again at once) and waits for the
            // panel, shown with its page painted over what the screen had there.
            // A click is repeated only after a long wait: a second click while
            // the first is still on its way would close the panel it opened.
            const auto abrir_painel = [&](const std::string& quando) -> std::shared_ptr<trelvo::casca::Janela> {
                std::size_t cartoes = 0;
                std::chrono::steady_clock::time_point fechado_em;
                {
                    std::lock_guard lk(visto->m);
                    cartoes = visto->cartoes.size();
                    fechado_em = visto->fechado_em;
                }
                std::this_thread::sleep_until(fechado_em + kPausaDepoisDeFechar + 100ms);
                const auto antes = pixels(0, 62, 1920, 60);
                const bool aberto = teste::esperar_ate(
                    [&] {
                        if (auto j = app.janela("main"))
                            j->avaliar_script("document.querySelector('.widget-casca > *')?.click();");
                        std::unique_lock lk(visto->m);
                        return visto->cv.wait_for(lk, 10s, [&] {
                            for (auto i = cartoes; i < visto->cartoes.size(); ++i)
                                if (visto->cartoes[i].value("aberto", false)) return true;
                            return false;
                        });
                    },
                    40s);
                if (!aberto) {
                    falhar("o painel não abriu " + quando);
                    return nullptr;
                }
                std::shared_ptr<trelvo::casca::Janela> painel;
                teste::esperar_ate(
                    [&] {
                        for (const auto& r : app.rotulos()) {
                            auto j = app.janela(r);
                            if (!r.starts_with("painel-") || !j) continue;
                            if (const auto v = j->visivel(); v.ok() && *v) painel = j;
                        }
                        return painel != nullptr;
                    },
                    20s);
                if (!painel) {
                    falhar("nenhum painel à mostra " + quando);
                    return nullptr;
                }
                const auto pos_lida = painel->posicao_externa();
                const auto tam_lido = painel->tamanho_interno();
                const trelvo::casca::Posicao pos = pos_lida.ok() ? *pos_lida : trelvo::casca::Posicao{};
                const trelvo::casca::Tamanho tam = tam_lido.ok() ? *tam_lido : trelvo::casca::Tamanho{};
                // Below the bar by the panels' gap, inside the bar's ends.
                if (pos.y != 54 + 8 || pos.x < 8 || pos.x + tam.largura > 1920 - 8) {
                    falhar("painel fora do ladrilho " + quando + ": " + std::to_string(pos.x) + "," +
                           std::to_string(pos.y) + " " + std::to_string(tam.largura) + " centro " +
                           std::to_string(centro));
                    return nullptr;
                }
                // On the screen, its page drawn (more than a plain rectangle).
                if (!teste::esperar_ate(
                        [&] {
                            return pixels(0, 62, 1920, 60) != antes &&
                                   cores_distintas(pixels(pos.x, pos.y, tam.largura, std::min(tam.altura, 200))) > 4;
                        },
                        20s)) {
                    falhar("o painel não aparece na tela " + quando);
                    return nullptr;
                }
                return painel;
            };
            const auto fechado = [&](bool por_esc) {
                return ultimo_cartao([por_esc](const Json& cartao) {
                    return !cartao.value("aberto", true) && cartao.value("esc", false) == por_esc;
                });
            };

            if (!abrir_painel("na primeira vez")) return;
            // A real Escape closes it.
            if (std::system((std::string(std::getenv("TRELVO_SWAY_EXEC")) + " wtype -k Escape").c_str()) != 0)
                return falhar("wtype falhou");
            if (!fechado(true)) return falhar("Escape não fechou o painel");

            // Opened again after Escape, it shows again, its page painted.
            if (!abrir_painel("depois do Escape")) return;
            // A click on another window closes it: the compositor may keep
            // the keyboard on the panel (sway does), so the click is the sign.
            const auto b = janela_do_sway("Pe B");
            if (!b) return falhar("Pe B sumiu");
            const std::string clique = std::string(TRELVO_PONTEIRO_VIRTUAL) + " clicar " +
                                       std::to_string(b->x + b->largura / 2) + " " +
                                       std::to_string(b->y + b->altura - 40) + " 1920 1080";
            if (std::system(clique.c_str()) != 0) return falhar("o clique do sway falhou");
            if (!fechado(false)) return falhar("o clique em outra janela não fechou o painel (" + clique + ")");

            // Opened again, it still takes the keyboard: Escape closes it.
            if (!abrir_painel("depois do clique")) return;
            // The keyboard comes back to the panel from the window clicked a moment after the
            // panel shows; an Escape sent before that reaches the other window, so it is sent
            // again until one lands. A panel that never takes the keyboard still fails.
            bool fechou = false;
            for (int vez = 0; vez < 5 && !fechou; ++vez) {
                if (std::system((std::string(std::getenv("TRELVO_SWAY_EXEC")) + " wtype -k Escape").c_str()) != 0)
                    return falhar("wtype falhou");
                std::unique_lock lk(visto->m);
                fechou = visto->cv.wait_for(lk, 6s, [&] {
                    return !visto->cartoes.empty() && !visto->cartoes.back().value("aberto", true) &&
                           visto->cartoes.back().value("esc", false);
                });
            }
            if (!fechou) return falhar("Escape não fechou o painel aberto depois do clique");
            // Nothing is left over the windows: a click reaches them again.
            if (std::system(clique.c_str()) != 0) return falhar("o clique do sway falhou");
            if (!teste::esperar_ate(
                    [] {
                        auto f = janela_do_sway("Pe B");
                        return f && f->focada;
                    },
                    20s))
                return falhar("o clique não chegou a Pe B depois do painel fechado");

            // A full-screen window hides the bar; back from full screen, the
            // bar is there again and keeps its edge.
            const auto barra_visivel = [&] {
                auto j = app.janela("main");
                if (!j) return false;
                const auto v = j->visivel();
                return v.ok() && *v;
            };
            if (std::system("swaymsg -q '[title=\"Pe A\"]' fullscreen enable") != 0)
                return falhar("swaymsg fullscreen falhou");
            if (!teste::esperar_ate([&] { return !barra_visivel(); }, 20s))
                return falhar("a barra ficou à mostra sobre a tela cheia");
            if (std::system("swaymsg -q '[title=\"Pe A\"]' fullscreen disable") != 0)
                return falhar("swaymsg fullscreen falhou");
            if (!teste::esperar_ate(barra_visivel, 20s)) return falhar("a barra não voltou depois da tela cheia");
            if (!teste::esperar_ate(
                    [] {
                        auto f = janela_do_sway("Pe A");
                        return f && f->y >= 54;
                    },
                    20s))
                return falhar("a borda da barra não voltou a ser reservada");
            if (!teste::esperar_ate([] { return cores_distintas(pixels(0, 0, 1920, 54)) >= 2; }, 20s))
                return falhar("a barra não se pintou de novo");
            passou = true;
            sair();
        });
    EXPECT_TRUE(passou.load()) << falha;
    EXPECT_EQ(codigo, 0);
}

}  // namespace
