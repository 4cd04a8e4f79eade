// The small tools' X11 side on a private X server with a window manager: the
// window in front and its program, the desktop window, the idle time, the
// desktop shown and hidden, the keyboard layouts of XKB, keys pressed
// through XTest and the panels' action message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "plataforma/x11/x11_ferramentas.hpp"

// Xlib after everything else: its macros (Status, None, Bool) clash with C++ names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#undef Status

using namespace trelvo::plataforma;
using namespace std::chrono_literals;

namespace {

bool esperar_ate(const std::function<bool()>& cond, std::chrono::milliseconds limite = 5s) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class Tela : public ::testing::Test {
protected:
    void SetUp() override {
        d_ = XOpenDisplay(nullptr);
        ASSERT_NE(d_, nullptr) << "sem display: rode com tests/ferramentas/com-xvfb";
    }
    void TearDown() override {
        if (d_) XCloseDisplay(d_);
    }
    Atom atomo(const char* n) { return XInternAtom(d_, n, False); }

    long cardinal_da_raiz(const char* nome) {
        Atom tipo;
        int formato;
        unsigned long n, resta;
        unsigned char* dados = nullptr;
        long r = -1;
        if (XGetWindowProperty(d_, DefaultRootWindow(d_), atomo(nome), 0, 1, False, AnyPropertyType, &tipo, &formato,
                               &n, &resta, &dados) == Success &&
            dados && n == 1)
            r = *reinterpret_cast<long*>(dados);
        if (dados) XFree(dados);
        return r;
    }

    // A mapped top-level window of this process, optionally typed and
    // without _NET_WM_PID, made the active one.
    Window janela_ativa(const char* tipo = nullptr, bool com_pid = true) {
        Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 10, 10, 200, 120, 0, 0, 0);
        const long pid = ::getpid();
        if (com_pid)
            XChangeProperty(d_, w, atomo("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        if (tipo) {
            const Atom t = atomo(tipo);
            XChangeProperty(d_, w, atomo("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&t), 1);
        }
        XMapRaised(d_, w);
        XSync(d_, False);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atomo("_NET_ACTIVE_WINDOW");
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // from a pager: the manager obeys without focus-stealing rules
        e.xclient.data.l[1] = CurrentTime;
        const bool ativa = esperar_ate([&] {
            XSendEvent(d_, DefaultRootWindow(d_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
            XSync(d_, False);
            std::this_thread::sleep_for(20ms);
            return cardinal_da_raiz("_NET_ACTIVE_WINDOW") == static_cast<long>(w);
        });
        EXPECT_TRUE(ativa) << "o gerenciador não ativou a janela";
        return w;
    }

    Display* d_ = nullptr;
};

TEST_F(Tela, JanelaEmFrenteComSeuProgramaEAAreaDeTrabalho) {
    auto plano = criar_primeiro_plano_x11();
    const Window w = janela_ativa();
    auto j = plano->janela();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->pid, static_cast<std::uint32_t>(::getpid()));
    EXPECT_EQ(j->caminho, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_FALSE(j->area_de_trabalho);

    const Window fundo = janela_ativa("_NET_WM_WINDOW_TYPE_DESKTOP");
    j = plano->janela();
    ASSERT_TRUE(j);
    EXPECT_TRUE(j->area_de_trabalho);

    XDestroyWindow(d_, fundo);
    XDestroyWindow(d_, w);
    XSync(d_, False);
}

// Many toolkits publish no _NET_WM_PID: the server still knows the process
// behind the connection that made the window.
TEST_F(Tela, JanelaSemPidTemSeuProgramaPeloServidor) {
    auto plano = criar_primeiro_plano_x11();
    const Window w = janela_ativa(nullptr, false);
    const auto j = plano->janela();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->pid, static_cast<std::uint32_t>(::getpid()));
    EXPECT_EQ(j->caminho, std::filesystem::read_symlink("/proc/self/exe").string());
    XDestroyWindow(d_, w);
    XSync(d_, False);
}

TEST_F(Tela, TempoOciosoCresceEZeraComEntrada) {
    auto plano = criar_primeiro_plano_x11();
    XTestFakeRelativeMotionEvent(d_, 1, 1, CurrentTime);
    XSync(d_, False);
    std::this_thread::sleep_for(400ms);
    const auto parado = plano->ocioso_ms();
    ASSERT_TRUE(parado);
    EXPECT_GE(*parado, 300u);
    XTestFakeRelativeMotionEvent(d_, -1, -1, CurrentTime);
    XSync(d_, False);
    const auto mexido = plano->ocioso_ms();
    ASSERT_TRUE(mexido);
    EXPECT_LT(*mexido, *parado);
    EXPECT_LT(*mexido, 300u);
}

TEST_F(Tela, MostraEEscondeAAreaDeTrabalho) {
    if (std::string(std::getenv("TRELVO_GERENCIADOR") ? std::getenv("TRELVO_GERENCIADOR") : "") == "nenhum")
        GTEST_SKIP() << "sem gerenciador, ninguém atende _NET_SHOWING_DESKTOP";
    auto t = criar_teclado_e_area_x11();
    const long antes = cardinal_da_raiz("_NET_SHOWING_DESKTOP");
    ASSERT_TRUE(t->alternar_area_de_trabalho());
    EXPECT_TRUE(esperar_ate([&] { return cardinal_da_raiz("_NET_SHOWING_DESKTOP") == 1; })) << "antes: " << antes;
    ASSERT_TRUE(t->alternar_area_de_trabalho());
    EXPECT_TRUE(esperar_ate([&] { return cardinal_da_raiz("_NET_SHOWING_DESKTOP") == 0; }));
}

TEST_F(Tela, LayoutsDoTecladoEmOrdemEDandoAVolta) {
    auto t = criar_teclado_e_area_x11();
    ASSERT_EQ(std::system("setxkbmap -layout br,us"), 0);
    ASSERT_TRUE(esperar_ate([&] { return t->layout_atual() == "br"; })) << t->layout_atual();
    ASSERT_TRUE(t->proximo_layout());
    EXPECT_TRUE(esperar_ate([&] { return t->layout_atual() == "us"; })) << t->layout_atual();
    ASSERT_TRUE(t->proximo_layout());
    EXPECT_TRUE(esperar_ate([&] { return t->layout_atual() == "br"; })) << t->layout_atual();

    ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
    EXPECT_TRUE(esperar_ate([&] { return t->layout_atual() == "de"; })) << t->layout_atual();
    const trelvo::nucleo::Status s = t->proximo_layout();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.erro(), "só há um layout de teclado");
}

// Keys reach the focused window in the order a user presses them, and the
// panels' action message reaches whoever watches the root window (as
// MATE's and GNOME Flashback's panels do).
TEST_F(Tela, TeclasChegamNaOrdemDeQuemAperta) {
    auto t = criar_teclado_e_area_x11();
    const Window w = janela_ativa();
    XSelectInput(d_, w, KeyPressMask | KeyReleaseMask);
    // A window manager maps it in its own time; focus needs it on screen.
    ASSERT_TRUE(esperar_ate([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
    }));
    XSetInputFocus(d_, w, RevertToParent, CurrentTime);
    XSync(d_, False);
    ASSERT_TRUE(t->tocar_teclas({"Alt_L", "F2"}));
    std::vector<std::string> vistas;
    ASSERT_TRUE(esperar_ate([&] {
        while (XPending(d_)) {
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type != KeyPress && e.type != KeyRelease) continue;
            const char* nome = XKeysymToString(XLookupKeysym(&e.xkey, 0));
            vistas.push_back(std::string(e.type == KeyPress ? "+" : "-") + (nome ? nome : "?"));
        }
        return vistas.size() >= 4;
    })) << vistas.size();
    EXPECT_EQ(vistas, (std::vector<std::string>{"+Alt_L", "+F2", "-F2", "-Alt_L"}));

    const trelvo::nucleo::Status s = t->tocar_teclas({"Super_L", "TeclaQueNaoExiste"});
    ASSERT_FALSE(s);
    EXPECT_EQ(s.erro(), "a tecla TeclaQueNaoExiste não existe neste teclado");
}

// The end-to-end runs type through xdotool, which a loaded machine can keep
// from running between a key's press and its release for longer than the
// repeat delay: the private display types each key once, however long held.
TEST_F(Tela, TeclaSeguraNaoSeRepete) {
    XKeyboardState estado{};
    XGetKeyboardControl(d_, &estado);
    EXPECT_EQ(estado.global_auto_repeat, AutoRepeatModeOff);
}

TEST_F(Tela, MensagemDeAcaoAoPainelNaJanelaRaiz) {
    auto t = criar_teclado_e_area_x11();
    XSelectInput(d_, DefaultRootWindow(d_), StructureNotifyMask);
    XSync(d_, False);
    ASSERT_TRUE(t->pedir_ao_painel("_MATE_PANEL_ACTION", "_MATE_PANEL_ACTION_MAIN_MENU"));
    bool chegou = false;
    ASSERT_TRUE(esperar_ate([&] {
        while (XPending(d_)) {
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type == ClientMessage && e.xclient.message_type == atomo("_MATE_PANEL_ACTION")) {
                EXPECT_EQ(e.xclient.window, DefaultRootWindow(d_));
                EXPECT_EQ(static_cast<Atom>(e.xclient.data.l[0]), atomo("_MATE_PANEL_ACTION_MAIN_MENU"));
                chegou = true;
            }
        }
        return chegou;
    }));
}

}  // namespace
