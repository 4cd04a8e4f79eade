// End to end on a real display with a window manager (run under com-xvfb): the snapshot the shell
// keeps of a window (its outer position, frame included, and its monitor) follows the window as it
// moves, hides and shows again, or is parked and shown as a panel (a panel hidden however soon
// after it shows is parked off the screen); and refreshing that snapshot,
// which runs on every configure, map and unmap, sends no request to the X server. Which monitor a
// window is on among several is checked in monitores_teste.cpp (Xvfb has one output, and GDK
// makes no monitor without one). Exit code 0 when every case holds.
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "bench/comum.hpp"
#include "casca/gtk.hpp"
#include "casca/gtk/janela_gtk.hpp"
#include "ferramentas/apoio.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo::casca;
using namespace std::chrono_literals;

namespace {

const char* kScript = R"(
addEventListener('DOMContentLoaded', () => window.__TRELVO__.invocar('carregou', null));
)";

// What the X server has for a window: where its outermost window (the manager's frame, or the
// window itself when it has none) is, and where its own inside is, on the root window.
struct NoServidor {
    Posicao moldura;
    Posicao interior;
    int largura = 0, altura = 0;
};

std::optional<NoServidor> no_servidor(std::uint64_t id) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::nullopt;
    std::optional<NoServidor> r;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, id, &a) && a.map_state == IsViewable) {
        Window topo = id, raiz = 0, pai = 0, *filhos = nullptr;
        unsigned n = 0;
        while (XQueryTree(d, topo, &raiz, &pai, &filhos, &n)) {
            if (filhos) XFree(filhos);
            if (!pai || pai == raiz) break;
            topo = pai;
        }
        Window r0 = 0, filho = 0;
        int fx = 0, fy = 0, ix = 0, iy = 0;
        unsigned fl = 0, fa = 0, borda = 0, prof = 0;
        if (XGetGeometry(d, topo, &r0, &fx, &fy, &fl, &fa, &borda, &prof) &&
            XTranslateCoordinates(d, id, DefaultRootWindow(d), 0, 0, &ix, &iy, &filho))
            r = NoServidor{{fx, fy}, {ix, iy}, a.width, a.height};
    }
    XCloseDisplay(d);
    return r;
}

std::string texto(const Posicao& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

struct Estado {
    std::mutex m;
    std::set<std::string> carregadas;
    int falhas = 0;
};

void verificar(Estado& e, bool ok, const std::string& o_que) {
    std::printf("%s %s\n", ok ? "ok  " : "FALHA", o_que.c_str());
    if (!ok) ++e.falhas;
}

// Runs f on the main thread and waits for it.
template <typename F>
auto no_principal(Aplicacao& app, F f) {
    std::packaged_task<decltype(f())()> tarefa(std::move(f));
    auto futuro = tarefa.get_future();
    app.no_principal([&tarefa] { tarefa(); });
    return futuro.get();
}

// The requests a refresh of the window's snapshot sends to the X server (its connection's
// request counter before and after, on the main thread, where GDK's connection is used).
unsigned long pedidos_ao_atualizar(Aplicacao& app, const std::shared_ptr<Janela>& j) {
    auto g = std::dynamic_pointer_cast<gtk::JanelaGtk>(j);
    if (!g) return ~0UL;
    return no_principal(app, [&] {
        Display* d = gdk_x11_display_get_xdisplay(gdk_display_get_default());
        const unsigned long antes = XNextRequest(d);
        g->atualizar_cache();
        return XNextRequest(d) - antes;
    });
}

// The monitor GDK itself says the window is on (asking the server where the window is).
std::optional<Monitor> monitor_segundo_o_gdk(Aplicacao& app, const std::shared_ptr<Janela>& j) {
    auto g = std::dynamic_pointer_cast<gtk::JanelaGtk>(j);
    if (!g) return std::nullopt;
    return no_principal(app, [&]() -> std::optional<Monitor> {
        if (g->destruida() || !g->view()) return std::nullopt;
        GdkWindow* gw = gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(g->view())));
        GdkMonitor* m = gw ? gdk_display_get_monitor_at_window(gdk_window_get_display(gw), gw) : nullptr;
        return m ? std::optional(gtk::monitor_de(m)) : std::nullopt;
    });
}

// Waits until the server has j's frame at `alvo` and the snapshot agrees with it: its outer
// position is the frame's, and its monitor the one GDK names. Reports what it saw last.
void conferir(Estado& e, Aplicacao& app, const std::shared_ptr<Janela>& j, Posicao alvo, bool com_moldura,
              const std::string& caso) {
    std::optional<NoServidor> s;
    std::optional<Posicao> externa;
    std::optional<Monitor> monitor, do_gdk;
    const bool igual = teste::esperar_ate(
        [&] {
            const auto id = j->janela_nativa();
            s = id.ok() ? no_servidor(*id) : std::nullopt;
            const auto p = j->posicao_externa();
            const auto m = j->monitor_atual();
            externa = p.ok() ? std::optional(*p) : std::nullopt;
            monitor = m.ok() ? *m : std::nullopt;
            do_gdk = monitor_segundo_o_gdk(app, j);
            return s && s->moldura == alvo && externa == s->moldura && monitor && monitor == do_gdk;
        },
        20s);
    std::string visto = " (server: frame " + (s ? texto(s->moldura) : "-") + ", inside " +
                        (s ? texto(s->interior) : "-") + "; snapshot: " + (externa ? texto(*externa) : "-") +
                        ", monitor " + (monitor ? std::to_string(monitor->largura) : "-") + " wide; GDK's " +
                        (do_gdk ? std::to_string(do_gdk->largura) : "-") + " wide)";
    verificar(
        e, igual,
        caso + ": the snapshot's outer position is the frame's, at " + texto(alvo) + ", and its monitor GDK's" + visto);
    if (igual && com_moldura)
        verificar(e, s->moldura.y < s->interior.y, caso + ": the manager's frame is above the window's inside");
}

void cenario(Aplicacao& app, Estado& e) {
    auto principal = app.janela("main");
    auto painel = app.janela("painel-1");
    auto sem_pedidos = [&](const std::shared_ptr<Janela>& j, const std::string& caso) {
        const unsigned long n = pedidos_ao_atualizar(app, j);
        verificar(e, n == 0, caso + ": refreshing the snapshot sent " + std::to_string(n) + " requests to the server");
    };

    conferir(e, app, principal, {200, 200}, true, "a decorated window as it first shows");
    sem_pedidos(principal, "a decorated window as it first shows");
    sem_pedidos(painel, "a spare panel parked off screen");

    struct Caso {
        const char* nome;
        std::function<void()> fazer;
        Posicao alvo;
    };
    const Caso casos[] = {
        {"moved", [&] { (void)principal->definir_posicao(900, 600); }, {900, 600}},
        {"moved partly off the screen", [&] { (void)principal->definir_posicao(1700, 300); }, {1700, 300}},
        {"hidden, moved and shown again",
         [&] {
             (void)principal->esconder();
             teste::esperar_ate(
                 [&] {
                     const auto v = principal->visivel();
                     return v.ok() && !*v;
                 },
                 10s);
             (void)principal->definir_posicao(300, 500);
             (void)principal->mostrar();
         },
         {300, 500}},
    };
    for (const auto& c : casos) {
        c.fazer();
        conferir(e, app, principal, c.alvo, true, std::string("a decorated window ") + c.nome);
        sem_pedidos(principal, std::string("a decorated window ") + c.nome);
    }

    (void)painel->definir_posicao(1200, 300);
    (void)painel->mostrar_sem_foco();
    conferir(e, app, painel, {1200, 300}, false, "a spare panel shown");
    sem_pedidos(painel, "a spare panel shown");

    // A hidden panel is parked far off the screen however soon after its showing it is hidden (a
    // panel replaced at once by another), and shown again where it is asked.
    struct Estacionamento {
        const char* nome;
        bool esperar_mostrar;
        std::function<void()> esconder;
    };
    const Estacionamento estacionamentos[] = {
        {"once shown", true, [&] { (void)painel->esconder(); }},
        {"as it is resized", true,
         [&] {
             (void)painel->definir_tamanho(320, 190);
             (void)painel->esconder();
         }},
        {"right after it was shown", false, [&] { (void)painel->esconder(); }},
        {"right after it was shown and resized", false,
         [&] {
             (void)painel->definir_tamanho(320, 170);
             (void)painel->esconder();
         }},
    };
    int x = 150;
    for (const auto& c : estacionamentos) {
        const std::string caso = std::string("a panel hidden ") + c.nome;
        (void)painel->definir_posicao(x, 300);
        (void)painel->mostrar_sem_foco();
        if (c.esperar_mostrar) conferir(e, app, painel, {x, 300}, false, caso + ", before");
        c.esconder();
        std::optional<NoServidor> s;
        const bool fora = teste::esperar_ate(
            [&] {
                const auto id = painel->janela_nativa();
                s = id.ok() ? no_servidor(*id) : std::nullopt;
                const auto v = painel->visivel();
                return s && s->moldura.x <= -30000 && s->moldura.y <= -30000 && v.ok() && !*v;
            },
            20s);
        verificar(e, fora, caso + ": it is mapped far off the screen (server: " + (s ? texto(s->moldura) : "-") + ")");
        x += 200;
        (void)painel->definir_posicao(x, 300);
        (void)painel->mostrar_sem_foco();
        conferir(e, app, painel, {x, 300}, false, caso + ", then shown again");
        x += 200;
    }
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    Construcao c;
    c.contexto.info = {"Geometria", "0", "geometria"};
    c.contexto.recursos = std::make_shared<bancada::RecursosSimples>(kScript);
    c.contexto.janelas = bancada::principal_e_painel_reserva();

    Estado e;
    std::shared_ptr<Aplicacao> app;
    trelvo::nucleo::Trabalhador roteiro("roteiro", "teste");
    c.ao_comando = [&](ChamadaIpc ch) {
        ch.resposta->ok(nullptr);
        if (ch.comando != "carregou") return;
        {
            std::lock_guard lk(e.m);
            e.carregadas.insert(ch.rotulo);
            if (e.carregadas.size() != 2 || roteiro.rodando()) return;
        }
        if (!roteiro
                 .iniciar([&] {
                     cenario(*app, e);
                     app->no_principal([&] { app->sair(e.falhas ? 1 : 0); });
                 })
                 .ok()) {
            verificar(e, false, "the scenario's thread started");
            app->sair(1);
        }
    };
    const int codigo = bancada::executar_gtk(std::move(c), og, app);
    roteiro.parar();
    std::printf("%s (%d falhas)\n", codigo == 0 && e.falhas == 0 ? "PASSOU" : "FALHOU", e.falhas);
    return codigo == 0 && e.falhas == 0 ? 0 : 1;
}
