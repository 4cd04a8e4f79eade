// The keyboard hook on a real X server (run under com-xvfb): Super+1 typed
// with xdotool is swallowed by the hook's grab, masked, and reaches the step
// as "atalho-barra" {n: 1}, which acts through agir_por_atalho, while a
// second X client holding the focus never sees the digit. Without the grab
// (the taskbar kept) the digit goes to that client and nothing is emitted,
// and neither chord counts as lost key events.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "aplicacao/atalho.hpp"
#include "ferramentas/apoio.hpp"
#include "janelas/atalhos.hpp"
#include "janelas/gancho_do_programa.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/falsos/janelas_atalho_falsa.hpp"
#include "plataforma/x11/x11_gancho_teclado.hpp"

// Last: Xlib's macros (None, Status) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef Status

namespace trelvo::janelas {
namespace {

using namespace std::chrono_literals;

// Another client with the keyboard focus, recording the keys it receives.
class OutroCliente {
public:
    OutroCliente() {
        d_ = XOpenDisplay(nullptr);
        if (!d_) return;
        w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 200, 200, 0, 0, 0);
        XSelectInput(d_, w_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(d_, w_);
        XSync(d_, False);
        for (;;) {
            XEvent ev;
            XNextEvent(d_, &ev);
            if (ev.type == MapNotify) break;
        }
        XSetInputFocus(d_, w_, RevertToParent, CurrentTime);
        XSync(d_, False);
    }
    ~OutroCliente() {
        if (d_) XCloseDisplay(d_);
    }
    bool ok() const { return d_ != nullptr; }
    // The keysyms of the key presses received so far.
    std::set<KeySym> teclas(std::chrono::milliseconds espera) {
        std::this_thread::sleep_for(espera);
        std::set<KeySym> r;
        while (XPending(d_)) {
            XEvent ev;
            XNextEvent(d_, &ev);
            if (ev.type == KeyPress) r.insert(XLookupKeysym(&ev.xkey, 0));
        }
        return r;
    }

private:
    Display* d_ = nullptr;
    Window w_ = 0;
};

void digitar(const char* teclas) {
    const std::string cmd = std::string("xdotool key --delay 30 ") + teclas;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

TEST(GanchoX11, SuperMaisDigitoChegaAoAtalhoEOutroClienteNaoOVe) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    OutroCliente outro;
    ASSERT_TRUE(outro.ok());

    auto teclado = plataforma::criar_teclado_x11();
    ASSERT_TRUE(teclado);
    EstadoGancho g;
    std::atomic<bool> visivel{true}, substitui{true}, capturando{false};
    AmbienteGancho amb;
    amb.barra_visivel = &visivel;
    amb.barra_windows_alterada = &substitui;
    amb.tecla_baixa = [&](plataforma::SimboloDeTecla t) { return teclado->tecla_baixa(t); };
    amb.relogio_ns = nanossegundos_monotonicos;
    auto gancho = plataforma::criar_gancho_teclado_x11(
        procedimento_do_gancho(g, amb), [&] { return visivel.load() && substitui.load(); }, &capturando);
    std::string erro;
    ASSERT_TRUE(gancho->instalar(erro)) << erro;

    std::atomic<bool> parar{false};
    trelvo::nucleo::Trabalhador thread_do_gancho("thread_do_gancho", "teste");
    ASSERT_TRUE(thread_do_gancho.iniciar([&] {
        while (!parar) gancho->bombear(20ms);
        gancho->remover();
    }));
    CanalGancho canal;
    trelvo::nucleo::Trabalhador observador("observador", "teste");
    ASSERT_TRUE(observador.iniciar([&] {
        observar_fila_do_gancho(g.fila, canal, nanossegundos_monotonicos,
                                [&] { return teclado->injetar_tecla_neutra(); });
    }));

    // The bar page's answer to "atalho-barra": the n-th piece's window.
    plataforma::JanelasAtalhoFalsas janelas;
    janelas.janelas = {plataforma::JanelasAtalhoFalsas::Janela{.id = 40, .processo = 9}};
    janelas.frente = 1;
    std::mutex m;
    std::vector<std::string> eventos, linhas;
    std::vector<aplicacao::AcaoAtalho> acoes;
    nucleo::RelogioSistema relogio;
    AmbientePasso ap;
    ap.gancho = &g;
    ap.canal = &canal;
    ap.relogio = &relogio;
    ap.relogio_ns = nanossegundos_monotonicos;
    ap.agora_ms = milissegundos_monotonicos;
    ap.teclas_super = [&] { return teclas_super(*teclado); };
    ap.emitir = [&](const char* e, const nucleo::Json& p) -> std::optional<bool> {
        std::lock_guard lk(m);
        eventos.push_back(std::string(e) + " " + p.dump());
        if (std::string(e) == "atalho-barra")
            acoes.push_back(aplicacao::agir_por_atalho(janelas, {}, {40}, std::nullopt, p["nova"].get<bool>()).acao);
        return true;
    };
    ap.registrar = [&](std::string_view, const std::string& l) {
        std::lock_guard lk(m);
        linhas.push_back(l);
    };
    EstadoPasso passo(ap);
    const auto passos_por = [&](std::chrono::milliseconds t) {
        const auto fim = std::chrono::steady_clock::now() + t;
        while (std::chrono::steady_clock::now() < fim) passo_de_atalhos(passo, true, 40ms);
    };
    const auto atalhos = [&] {
        std::lock_guard lk(m);
        return std::count_if(eventos.begin(), eventos.end(),
                             [](const std::string& e) { return e.rfind("atalho-barra", 0) == 0; });
    };

    // The grabs are taken on the hook's thread at its first pump; a key typed
    // before that reaches the other client, so wait for them, not for a time.
    for (const auto fim = std::chrono::steady_clock::now() + 20s;
         !capturando.load() && std::chrono::steady_clock::now() < fim;)
        passo_de_atalhos(passo, true, 40ms);
    ASSERT_TRUE(capturando.load()) << "as capturas de Super+dígito não foram tomadas";
    digitar("super+1");
    passos_por(800ms);
    ASSERT_EQ(atalhos(), 1);
    {
        std::lock_guard lk(m);
        EXPECT_FALSE(eventos.empty()) << ::testing::PrintToString(eventos) << ::testing::PrintToString(linhas);
        EXPECT_NE(std::find(eventos.begin(), eventos.end(), R"(tecla-windows {"apertada":true})"), eventos.end());
        EXPECT_EQ(acoes, std::vector{aplicacao::AcaoAtalho::ativar});
        const bool mascarada = std::any_of(linhas.begin(), linhas.end(), [](const std::string& l) {
            return l.find("enfileirado=true mascara_injetada=Some(2)") != std::string::npos;
        });
        EXPECT_TRUE(mascarada) << ::testing::PrintToString(linhas);
    }
    auto vistas = outro.teclas(200ms);
    EXPECT_EQ(vistas.count(XK_1), 0u);
    EXPECT_EQ(g.ultima_tecla_real.load() != 0, true);

    // A digit alone, and any digit while the taskbar is kept, reach the client.
    digitar("2");
    substitui = false;
    for (const auto fim = std::chrono::steady_clock::now() + 20s;
         capturando.load() && std::chrono::steady_clock::now() < fim;)
        passo_de_atalhos(passo, true, 40ms);
    ASSERT_FALSE(capturando.load()) << "as capturas ficaram depois de a barra do sistema voltar";
    digitar("super+3");
    passos_por(500ms);
    vistas = outro.teclas(200ms);
    EXPECT_EQ(vistas.count(XK_2), 1u);
    EXPECT_EQ(vistas.count(XK_3), 1u);
    {
        const auto n = atalhos();
        std::lock_guard lk(m);
        EXPECT_EQ(n, 1) << ::testing::PrintToString(eventos) << ::testing::PrintToString(linhas);
        // xdotool's chords release their modifier twice: no key was lost, the
        // hook stays as it is.
        for (const auto& l : linhas) {
            EXPECT_EQ(l.find("soltura sem aperto"), std::string::npos) << l;
            EXPECT_EQ(l.find("reinstalação"), std::string::npos) << l;
        }
    }

    parar = true;
    thread_do_gancho.parar();
    g.fila.fechar();
    observador.parar();
}

// Another program already grabs Super+1: our grab is refused, logged once,
// and the hook goes on observing (its raw key events still arrive).
TEST(GanchoX11, CapturaRecusadaSoObserva) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    ::setenv("LOCALAPPDATA", tmp->string().c_str(), 1);
    Display* dono = XOpenDisplay(nullptr);
    ASSERT_NE(dono, nullptr);
    XGrabKey(dono, XKeysymToKeycode(dono, XK_1), Mod4Mask, DefaultRootWindow(dono), False, GrabModeAsync,
             GrabModeAsync);
    XSync(dono, False);

    std::atomic<int> eventos{0};
    std::atomic<bool> capturando{false};
    auto gancho = plataforma::criar_gancho_teclado_x11(
        [&](const plataforma::EventoTeclado&) {
            ++eventos;
            return false;
        },
        [] { return true; }, &capturando);
    std::string erro;
    ASSERT_TRUE(gancho->instalar(erro)) << erro;
    for (int i = 0; i < 5; ++i) gancho->bombear(20ms);
    EXPECT_FALSE(capturando.load()) << "a captura recusada não pode contar como da barra";
    trelvo::nucleo::Trabalhador t("t", "teste");
    ASSERT_TRUE(t.iniciar([&] {
        for (int i = 0; i < 40; ++i) gancho->bombear(20ms);
    }));
    digitar("a");
    t.parar();
    gancho->remover();
    XCloseDisplay(dono);

    EXPECT_GE(eventos.load(), 2);  // the press and release of "a"
    const auto log = teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log");
    std::size_t vezes = 0;
    for (auto p = log.find("outro programa já captura Super+dígito"); p != std::string::npos;
         p = log.find("outro programa já captura Super+dígito", p + 1))
        ++vezes;
    EXPECT_EQ(vezes, 1u) << log;
}

// Nobody else grabs Super+digit: the hook takes the grab as soon as it is
// wanted, says so, and lets it go (and says so) when it is no longer wanted.
TEST(GanchoX11, CapturaLivreEhTomadaEAnunciada) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    ::setenv("LOCALAPPDATA", tmp->string().c_str(), 1);
    std::atomic<bool> quer{true}, capturando{false};
    auto gancho = plataforma::criar_gancho_teclado_x11([](const plataforma::EventoTeclado&) { return false; },
                                                       [&] { return quer.load(); }, &capturando);
    std::string erro;
    ASSERT_TRUE(gancho->instalar(erro)) << erro;
    gancho->bombear(20ms);
    EXPECT_TRUE(capturando.load());
    quer = false;
    gancho->bombear(20ms);
    EXPECT_FALSE(capturando.load());
    quer = true;
    gancho->bombear(20ms);
    EXPECT_TRUE(capturando.load());
    gancho->remover();
    EXPECT_FALSE(capturando.load());
    EXPECT_EQ(teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log").find("outro programa já captura"), std::string::npos);
}

// A pump that sleeps with no limit applies a change of the grab condition
// as soon as the hook is woken, and returns at the wake-up that ends it.
TEST(GanchoX11, BombaSemPrazoAcordadaSegueACondicao) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    std::atomic<bool> quer{true}, capturando{false}, parar{false};
    auto gancho = plataforma::criar_gancho_teclado_x11([](const plataforma::EventoTeclado&) { return false; },
                                                       [&] { return quer.load(); }, &capturando);
    std::string erro;
    ASSERT_TRUE(gancho->instalar(erro)) << erro;
    trelvo::nucleo::Trabalhador bomba("bomba", "teste");
    ASSERT_TRUE(bomba.iniciar([&] {
        while (!parar.load()) gancho->bombear(std::chrono::milliseconds::max());
    }));
    EXPECT_TRUE(teste::esperar_ate([&] { return capturando.load(); }, 10s));
    for (const bool q : {false, true, false}) {
        quer = q;
        gancho->acordar();
        EXPECT_TRUE(teste::esperar_ate([&] { return capturando.load() == q; }, 10s)) << q;
    }
    parar = true;
    gancho->acordar();
    bomba.parar();
    gancho->remover();
}

}  // namespace
}  // namespace trelvo::janelas
