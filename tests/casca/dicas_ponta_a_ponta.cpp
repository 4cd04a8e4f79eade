// End to end on a real display with a window manager (run under com-xvfb): a tooltip on show is not
// left over another of the program's windows that shows after it was placed. A spare panel, parked
// mapped off screen, moves in beside the pointer, where the tooltip of the window under the pointer
// sits; the tooltip leaves the panel's place. And a quick click on a busy page, whose answer to the
// hover comes after the press, leaves no tooltip behind. Exit code 0 when every case holds.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/comum.hpp"
#include "casca/gtk.hpp"
#include "ferramentas/apoio.hpp"
#include "nucleo/thread.hpp"

// Last: Xlib's macros (Status) would clash with the project's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "ferramentas/dicas_x11.hpp"
#undef Status

using namespace trelvo::casca;
using namespace std::chrono_literals;

namespace {

// The main window's whole page carries a tooltip.
const char* kScript = R"(
const N = window.__TRELVO__;
addEventListener('DOMContentLoaded', () => {
  if (N.rotulo === 'main') {
    document.documentElement.style.height = '100%';
    document.body.style.cssText = 'margin: 0; height: 100%';
    document.body.title = 'Uma dica sobre a janela';
    // As the bar does: a press puts the title away.
    document.body.addEventListener('pointerdown', () => document.body.removeAttribute('title'));
    // A busy page: once told, the next move keeps it working for a while.
    addEventListener('mousemove', () => {
      if (!window.__ocupada) return;
      window.__ocupada = false;
      const fim = performance.now() + 800;
      while (performance.now() < fim) {}
    });
  }
  N.invocar('carregou', null);
});
)";

using Retangulo = std::array<int, 4>;  // x, y, width, height

bool cruzam(const Retangulo& a, const Retangulo& b) {
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

// The tooltip windows viewable on the screen (1920 × 1080), as the X server has them.
std::vector<Retangulo> dicas_na_tela() {
    std::vector<Retangulo> r;
    for (const auto& d : teste::dicas_x11())
        if (cruzam(d, {0, 0, 1920, 1080})) r.push_back(d);
    return r;
}

// Where a window is on the screen; none when the server does not know it or it is not viewable.
std::optional<Retangulo> na_tela(std::uint64_t id) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::nullopt;
    std::optional<Retangulo> r;
    XWindowAttributes a;
    int x = 0, y = 0;
    Window filho = 0;
    if (XGetWindowAttributes(d, id, &a) && a.map_state == IsViewable &&
        XTranslateCoordinates(d, id, DefaultRootWindow(d), 0, 0, &x, &y, &filho))
        r = Retangulo{x, y, a.width, a.height};
    XCloseDisplay(d);
    return r;
}

std::string texto(const Retangulo& r) {
    return std::to_string(r[2]) + "x" + std::to_string(r[3]) + "+" + std::to_string(r[0]) + "+" + std::to_string(r[1]);
}

struct Estado {
    std::mutex m;
    std::condition_variable cv;
    std::set<std::string> carregadas;
    int falhas = 0;
};

void verificar(Estado& e, bool ok, const std::string& o_que) {
    std::printf("%s %s\n", ok ? "ok  " : "FALHA", o_que.c_str());
    if (!ok) ++e.falhas;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    Construcao c;
    c.contexto.info = {"Dicas", "0", "dicas"};
    c.contexto.recursos = std::make_shared<bancada::RecursosSimples>(kScript);
    c.contexto.janelas = bancada::principal_e_painel_reserva();

    Estado e;
    std::shared_ptr<Aplicacao> app;
    trelvo::nucleo::Trabalhador cenario("cenario", "teste");
    c.ao_comando = [&](ChamadaIpc ch) {
        ch.resposta->ok(nullptr);
        if (ch.comando != "carregou") return;
        bool ambas;
        {
            std::lock_guard lk(e.m);
            e.carregadas.insert(ch.rotulo);
            ambas = e.carregadas.size() == 2;
        }
        if (!ambas || cenario.rodando()) return;
        const auto iniciado = cenario.iniciar([&] {
            // Over the main window, a pixel to and fro until its tooltip shows.
            const int px = 400, py = 260;
            std::vector<Retangulo> dicas;
            int passo = 0;
            const bool mostrou = teste::esperar_ate(
                [&] {
                    teste::saida_de("xdotool mousemove " + std::to_string(px - (passo++ % 2)) + " " +
                                    std::to_string(py));
                    return teste::esperar_ate(
                        [&] {
                            dicas = dicas_na_tela();
                            return dicas.size() == 1;
                        },
                        2s);
                },
                60s);
            verificar(e, mostrou, "the main window's tooltip shows under the pointer");
            if (mostrou) {
                const Retangulo dica = dicas.front();
                std::printf("     tooltip at %s, pointer at %d,%d\n", texto(dica).c_str(), px, py);
                // The panel over the tooltip's place, the pointer left outside it (above or below).
                const int y = dica[1] > py ? dica[1] : dica[1] + dica[3] - 160;
                const Retangulo alvo{dica[0] - 20, y, 320, 160};
                verificar(e, cruzam(alvo, dica) && !cruzam(alvo, {px - 1, py, 2, 1}),
                          "the panel's place covers the tooltip and not the pointer");
                auto j = app->janela("painel-1");
                (void)j->definir_posicao(alvo[0], alvo[1]);
                (void)j->mostrar_sem_foco();
                std::optional<Retangulo> onde;
                std::vector<Retangulo> sobre;
                const bool saiu = teste::esperar_ate(
                    [&] {
                        const auto id = j->janela_nativa();
                        onde = id.ok() ? na_tela(*id) : std::nullopt;
                        // On the screen (parked, it is far off it), wherever the manager put it.
                        if (!onde || !cruzam(*onde, {0, 0, 1920, 1080})) return false;
                        sobre.clear();
                        for (const auto& d : dicas_na_tela())
                            if (cruzam(d, *onde)) sobre.push_back(d);
                        return sobre.empty();
                    },
                    15s);
                verificar(e, onde && cruzam(*onde, dica),
                          "the panel, asked at " + texto(alvo) + ", shows over the tooltip's place" +
                              (onde ? " (at " + texto(*onde) + ")" : ""));
                std::string quais;
                for (const auto& d : sobre) quais += " " + texto(d);
                verificar(
                    e, saiu,
                    "no tooltip stays over the panel shown after it" + (quais.empty() ? std::string() : ":" + quais));
            }
            // A quick click on a busy page, the pointer moved in and pressed at once, then left at
            // rest: the engine's answer to the hover comes after the press, and shows no tooltip.
            (void)app->janela("painel-1")->esconder();
            teste::saida_de("xdotool mousemove 1900 1070");
            const bool sumiram = teste::esperar_ate([] { return dicas_na_tela().empty(); }, 15s);
            verificar(e, sumiram, "no tooltip with the pointer off the window");
            if (sumiram) {
                (void)app->janela("main")->avaliar_script("window.__ocupada = true");
                teste::saida_de("xdotool mousemove 420 300 click 1");
                // Nothing to wait on for an absence: the page's busy while and the toolkit's hover
                // delay, twice over.
                std::vector<Retangulo> depois;
                teste::esperar_ate(
                    [&] {
                        depois = dicas_na_tela();
                        return !depois.empty();
                    },
                    4s);
                std::string quais;
                for (const auto& d : depois) quais += " " + texto(d);
                verificar(e, depois.empty(),
                          "no tooltip shows after a quick click that put the title away" +
                              (quais.empty() ? std::string() : ":" + quais));
            }
            app->no_principal([&] { app->sair(e.falhas ? 1 : 0); });
        });
        if (!iniciado) {
            verificar(e, false, "the scenario's thread: " + iniciado.erro());
            app->sair(1);
        }
    };
    const int codigo = bancada::executar_gtk(std::move(c), og, app);
    cenario.parar();
    std::printf("%s (%d falhas)\n", codigo == 0 && e.falhas == 0 ? "PASSOU" : "FALHOU", e.falhas);
    return codigo == 0 && e.falhas == 0 ? 0 : 1;
}
