// A panel replaced by another leaves the screen (run under com-xvfb with each window manager): the
// real program opens one panel, then another from a different tile, as clicks on the tiles do. The
// replaced panel's window, kept to serve a later panel, must be neither viewable on the screen nor
// above the new one; then the new one closes and the first opens again at its place, on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "app/montagem.hpp"
#include "barra/paineis/paineis.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"

// After the program's headers: Xlib defines Status, Bool and None as macros.
#include <X11/Xlib.h>
#undef Status

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

// What the X server says of one of the program's windows.
struct NoServidor {
    bool viewable = false;
    int x = 0, y = 0, largura = 0, altura = 0;  // on the root window
    Window topo = 0;                            // the root's child that holds it (its frame, if managed)
};

class Servidor {
public:
    Servidor() : d_(XOpenDisplay(nullptr)) {}
    ~Servidor() {
        if (d_) XCloseDisplay(d_);
    }
    Servidor(const Servidor&) = delete;
    Servidor& operator=(const Servidor&) = delete;
    explicit operator bool() const { return d_ != nullptr; }

    std::optional<NoServidor> ler(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a)) return std::nullopt;
        NoServidor n;
        n.viewable = a.map_state == IsViewable;
        n.largura = a.width;
        n.altura = a.height;
        Window filho = 0;
        XTranslateCoordinates(d_, w, raiz(), 0, 0, &n.x, &n.y, &filho);
        n.topo = topo_de(w);
        return n;
    }

    // Viewable with some part inside the screen.
    bool na_tela(Window w) {
        const auto n = ler(w);
        if (!n || !n->viewable) return false;
        XWindowAttributes r;
        XGetWindowAttributes(d_, raiz(), &r);
        return n->x < r.width && n->y < r.height && n->x + n->largura > 0 && n->y + n->altura > 0;
    }

    // For a failure's message: where the server has the window and who holds it.
    std::string descrever(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a)) return "(sumiu)";
        const auto n = ler(w);
        Window r = 0, p = 0, *filhos = nullptr;
        unsigned k = 0;
        if (XQueryTree(d_, w, &r, &p, &filhos, &k) && filhos) XFree(filhos);
        char t[200];
        std::snprintf(t, sizeof t, "(%d,%d %dx%d%s%s)", n ? n->x : 0, n ? n->y : 0, a.width, a.height,
                      a.override_redirect ? " override-redirect" : "", p == r ? "" : " numa moldura");
        return t;
    }

    // For a failure's message: the top window's state as the server has it now.
    std::string descrever_topo(Window t) {
        XWindowAttributes a;
        if (!t || !XGetWindowAttributes(d_, t, &a)) return "(sumiu)";
        char s[160];
        std::snprintf(s, sizeof s, "0x%lx (%d,%d %dx%d %s%s)", t, a.x, a.y, a.width, a.height,
                      a.map_state == IsViewable   ? "visível"
                      : a.map_state == IsUnmapped ? "desmapeada"
                                                  : "não visível",
                      a.override_redirect ? " override-redirect" : "");
        return s;
    }

    // The topmost viewable child of the root that covers the point.
    Window no_topo_em(int x, int y) {
        Window r, p, *filhos = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d_, raiz(), &r, &p, &filhos, &n)) return 0;
        Window achada = 0;
        for (unsigned i = n; i-- > 0 && !achada;) {  // top first
            XWindowAttributes a;
            if (!XGetWindowAttributes(d_, filhos[i], &a) || a.map_state != IsViewable) continue;
            if (x >= a.x && y >= a.y && x < a.x + a.width + 2 * a.border_width &&
                y < a.y + a.height + 2 * a.border_width)
                achada = filhos[i];
        }
        if (filhos) XFree(filhos);
        return achada;
    }

private:
    Window raiz() const { return DefaultRootWindow(d_); }
    Window topo_de(Window w) {
        for (int i = 0; i < 16; ++i) {
            Window r, p, *filhos = nullptr;
            unsigned n = 0;
            if (!XQueryTree(d_, w, &r, &p, &filhos, &n)) return 0;
            if (filhos) XFree(filhos);
            if (p == r) return w;
            w = p;
        }
        return 0;
    }
    Display* d_;
};

std::string aspas(const std::string& s) { return Json(s).dump(); }

class Rodada {
public:
    explicit Rodada(trelvo::casca::Aplicacao& app) : app_(app) {
        ouvinte_ = app_.ouvir("teste-resposta", [this](const trelvo::casca::EventoApp& e) {
            std::lock_guard lk(m_);
            if (e.payload.is_object() && e.payload["n"].is_number_integer())
                respostas_.insert(e.payload["n"].get<long>());
            cv_.notify_all();
        });
    }
    ~Rodada() { app_.deixar_de_ouvir(ouvinte_); }

    trelvo::casca::Aplicacao& app() { return app_; }

    std::shared_ptr<trelvo::casca::Janela> visivel(const std::string& rotulo) {
        auto j = app_.janela(rotulo);
        return j && j->visivel().ok() && j->visivel().valor() ? j : nullptr;
    }

    std::shared_ptr<trelvo::casca::Janela> barra() {
        std::shared_ptr<trelvo::casca::Janela> b;
        teste::esperar_ate([&] { return (b = visivel("main")) != nullptr; }, 60s);
        return b;
    }

    std::set<std::string> paineis_visiveis() {
        std::set<std::string> s;
        for (const auto& r : app_.rotulos())
            if (r.rfind("painel-", 0) == 0 && visivel(r)) s.insert(r);
        return s;
    }

    // Whether the page runs what it is sent; a script sent before it has loaded is lost, so the
    // question repeats (harmless) until one answer comes.
    bool responde(const std::shared_ptr<trelvo::casca::Janela>& j) {
        const auto fim = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < fim) {
            long n;
            {
                std::lock_guard lk(m_);
                n = ++pedidos_;
            }
            j->avaliar_script("window.__TRELVO__.emitir('teste-resposta', { n: " + std::to_string(n) + " })");
            std::unique_lock lk(m_);
            if (cv_.wait_for(lk, 2s, [&] { return respostas_.count(n) > 0; })) return true;
        }
        return false;
    }

    // Asks the bar for the widget's panel centred at `centro`, as a click on its tile does, once
    // the bar's page answers; returns the panel that shows for it (a panel closed a moment ago
    // may refuse to open at once: the request repeats, each once the last was answered).
    std::shared_ptr<trelvo::casca::Janela> abrir(const std::string& widget, int centro) {
        auto b = barra();
        if (!b || !responde(b)) return nullptr;
        const auto antes = paineis_visiveis();
        const auto fim = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < fim) {
            long n;
            {
                std::lock_guard lk(m_);
                n = ++pedidos_;
            }
            b->avaliar_script("window.__TRELVO__.invocar('abrir_painel', { widget: " + aspas(widget) +
                              ", centro: " + std::to_string(centro) +
                              ", largura: 320, altura: 400 }).then(() => null, () => null)"
                              ".then(() => window.__TRELVO__.emitir('teste-resposta', { n: " +
                              std::to_string(n) + " }))");
            {
                std::unique_lock lk(m_);
                if (!cv_.wait_until(lk, fim, [&] { return respostas_.count(n) > 0; })) break;
            }
            std::shared_ptr<trelvo::casca::Janela> p;
            const auto novo = [&] {
                auto paineis = trelvo::barra::paineis_do_app(app_);
                if (!paineis) return false;
                const auto atual = paineis->rotulo_atual();
                if (!atual || antes.count(*atual)) return false;
                return (p = visivel(*atual)) != nullptr;
            };
            if (teste::esperar_ate(novo, 15s)) return responde(p) ? p : nullptr;
        }
        return nullptr;
    }

    bool fechada(const std::shared_ptr<trelvo::casca::Janela>& p) {
        return teste::esperar_ate(
            [&] {
                if (app_.janela(p->rotulo()) == nullptr) return true;
                auto paineis = trelvo::barra::paineis_do_app(app_);
                const auto v = p->visivel();
                return paineis && paineis->rotulo_atual() != p->rotulo() && v.ok() && !*v;
            },
            10s);
    }

private:
    trelvo::casca::Aplicacao& app_;
    std::uint64_t ouvinte_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    std::set<long> respostas_;
    long pedidos_ = 0;
};

Window nativa(const std::shared_ptr<trelvo::casca::Janela>& j) {
    const auto n = j->janela_nativa();
    return n.ok() ? static_cast<Window>(*n) : 0;
}

// The program's windows the X server shows on the screen, by label.
std::set<std::string> na_tela(Rodada& r, Servidor& x) {
    std::set<std::string> s;
    for (const auto& rotulo : r.app().rotulos())
        if (auto j = r.app().janela(rotulo))
            if (Window w = nativa(j); w && x.na_tela(w)) s.insert(rotulo);
    return s;
}

// The labels, each with where the server has its window.
std::string listar(Rodada& r, Servidor& x, const std::set<std::string>& s) {
    std::string t;
    for (const auto& rotulo : s) {
        t += (t.empty() ? "" : ", ") + rotulo;
        if (auto j = r.app().janela(rotulo))
            if (Window w = nativa(j)) t += " " + x.descrever(w);
    }
    return "{" + t + "}";
}

// Only the bar and the open panel are on the screen, and the panel is on top at its centre.
void so_o_painel_aberto(Rodada& r, Servidor& x, const std::shared_ptr<trelvo::casca::Janela>& p,
                        const std::string& caso) {
    const std::set<std::string> esperado{"main", p->rotulo()};
    std::set<std::string> visto;
    EXPECT_TRUE(teste::esperar_ate([&] { return (visto = na_tela(r, x)) == esperado; }, 15s))
        << caso << ": na tela " << listar(r, x, visto) << ", esperado " << listar(r, x, esperado);
    const Window w = nativa(p);
    // Read on every look: a panel shown before its page measured itself (the opening's fallback
    // under load) takes the page's size a moment later.
    std::optional<NoServidor> n;
    Window topo = 0;
    EXPECT_TRUE(teste::esperar_ate(
        [&] {
            n = x.ler(w);
            if (!n || !n->viewable) return false;
            return (topo = x.no_topo_em(n->x + n->largura / 2, n->y + n->altura / 2)) == n->topo;
        },
        15s))
        << caso << ": " << p->rotulo() << " " << x.descrever(w) << (n && n->viewable ? "" : " não mapeada")
        << ", no seu centro está " << x.descrever_topo(topo) << ", não " << x.descrever_topo(n ? n->topo : 0);
}

TEST(PontaAPonta, PainelSubstituidoSaiDaTela) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path pasta = *tmp / "Trelvo";
    fs::create_directories(pasta);
    {
        std::ofstream f(pasta / "config.json");
        f << R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
             R"("widgets":["notas","tarefas"]})";
    }
    Servidor x;
    ASSERT_TRUE(x);
    const int codigo = teste::rodar_conduzido(trelvo::app::pecas_do_programa(), [&](trelvo::casca::Aplicacao& app) {
        Rodada r(app);
        [&] {
            ASSERT_NE(r.barra(), nullptr);
            // Apart, so that the replaced one cannot hide behind the new one.
            auto a = r.abrir("notas", 1400);
            ASSERT_NE(a, nullptr) << "o painel de notas não abriu";
            so_o_painel_aberto(r, x, a, "notas aberto");
            auto b = r.abrir("tarefas", 500);
            ASSERT_NE(b, nullptr) << "o painel de tarefas não abriu no lugar do de notas";
            EXPECT_TRUE(r.fechada(a));
            so_o_painel_aberto(r, x, b, "notas substituído por tarefas");

            b->avaliar_script("window.__TRELVO__.invocar('fechar_painel', {})");
            EXPECT_TRUE(r.fechada(b));
            auto a2 = r.abrir("notas", 1400);
            ASSERT_NE(a2, nullptr) << "o painel de notas não abriu de novo";
            so_o_painel_aberto(r, x, a2, "notas de novo");

            // And at the same place: the replaced one is not left over the new one.
            auto b2 = r.abrir("tarefas", 1400);
            ASSERT_NE(b2, nullptr) << "o painel de tarefas não abriu no lugar do de notas";
            so_o_painel_aberto(r, x, b2, "tarefas no mesmo lugar");
        }();
        teste::sair_pela_bandeja(app);
    });
    EXPECT_EQ(codigo, 0);
    if (::testing::Test::HasFailure())
        std::printf("trelvo.log:\n%s\n", teste::ler_arquivo(pasta / "trelvo.log").c_str());
}

}  // namespace
