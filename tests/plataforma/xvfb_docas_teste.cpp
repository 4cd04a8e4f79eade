// The taskbar modes' Linux side on a private X server with a window manager
// (run under com-xvfb): another program's dock (tint2) is hidden and given
// back, also by another instance (as the guardian does after a crash of the
// bar), while a dock of our own process is never touched; without any other
// dock there is nothing to act on.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ferramentas/apoio.hpp"
#include "ferramentas/docas_na_tela.hpp"
#include "plataforma/x11/docas_x11.hpp"
// Last: Xlib's macros (Status, None) clash with the project's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Status

extern char** environ;

namespace trelvo::plataforma {
namespace {

using namespace std::chrono_literals;

Atom atomo(Display* d, const char* n) { return XInternAtom(d, n, False); }

bool eh_doca(Display* d, Window w) {
    Atom tipo_real;
    int formato;
    unsigned long nt = 0, resto = 0;
    unsigned char* t = nullptr;
    bool r = false;
    if (XGetWindowProperty(d, w, atomo(d, "_NET_WM_WINDOW_TYPE"), 0, 16, False, XA_ATOM, &tipo_real, &formato, &nt,
                           &resto, &t) == Success &&
        t) {
        const auto* tipos = reinterpret_cast<const unsigned long*>(t);
        for (unsigned long k = 0; k < nt; ++k) r = r || tipos[k] == atomo(d, "_NET_WM_WINDOW_TYPE_DOCK");
        XFree(t);
    }
    return r;
}

// The dock windows on screen: top-level ones and children of frames.
std::vector<Window> docas_na_tela(Display* d) {
    return teste::janelas_de_cima(d, [d](Window w) { return eh_doca(d, w); });
}

bool visivel(Display* d, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// A dock window of this very process, as the bar is.
Window doca_nossa(Display* d) {
    XSetWindowAttributes at{};
    Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 1040, 1920, 40, 0, CopyFromParent, InputOutput, CopyFromParent,
                             0, &at);
    const Atom doca = atomo(d, "_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(d, w, atomo(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&doca), 1);
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(d, w, atomo(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(d, w);
    XSync(d, False);
    return w;
}

TEST(DocasX11, EscondeEDevolveADocaDeOutroPrograma) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    if (std::string(std::getenv("TRELVO_GERENCIADOR") ? std::getenv("TRELVO_GERENCIADOR") : "") == "nenhum")
        GTEST_SKIP() << "sem gerenciador, não há _NET_CLIENT_LIST";
    teste::PastaTemporaria tmp;
    ::setenv("HOME", tmp->string().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (*tmp / "config").string().c_str(), 1);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);

    // Without another dock: nothing to act on.
    auto docas = x11::criar_docas_x11();
    ASSERT_TRUE(docas);
    const Window nossa = doca_nossa(d);
    EXPECT_TRUE(teste::esperar_ate([&] { return visivel(d, nossa); }, 10s));
    EXPECT_FALSE(docas->existe()) << "a doca do próprio processo não conta";
    EXPECT_EQ(docas->ler_estado(), std::nullopt);

    pid_t tint2 = 0;
    char* argv[] = {const_cast<char*>("tint2"), nullptr};
    ASSERT_EQ(posix_spawnp(&tint2, "tint2", nullptr, nullptr, argv, environ), 0);
    Window outra = 0;
    ASSERT_TRUE(teste::esperar_ate(
        [&] {
            for (Window w : docas_na_tela(d))
                if (w != nossa && visivel(d, w)) outra = w;
            return outra != 0;
        },
        20s))
        << "tint2 não mapeou sua doca";
    EXPECT_TRUE(docas->existe());
    EXPECT_EQ(docas->ler_estado(), 0);
    EXPECT_TRUE(docas->primaria_visivel());

    docas->esconder_primaria();
    EXPECT_TRUE(teste::esperar_ate([&] { return !visivel(d, outra); }, 10s)) << "a doca de tint2 continua na tela";
    EXPECT_FALSE(docas->primaria_visivel());
    EXPECT_TRUE(docas->existe()) << "uma doca escondida ainda existe";
    EXPECT_TRUE(visivel(d, nossa)) << "a doca do próprio processo foi escondida";

    // Given back by another instance, as the guardian does.
    auto guardiao = x11::criar_docas_x11();
    guardiao->mostrar_todas();
    EXPECT_TRUE(teste::esperar_ate([&] { return visivel(d, outra); }, 10s)) << "a doca não voltou";
    EXPECT_TRUE(teste::esperar_ate([&] { return docas->primaria_visivel(); }, 10s));

    // Hidden again, then shown by the first: nothing hidden is left behind.
    docas->esconder_primaria();
    EXPECT_TRUE(teste::esperar_ate([&] { return !visivel(d, outra); }, 10s));
    docas->mostrar_todas();
    EXPECT_TRUE(teste::esperar_ate([&] { return visivel(d, outra); }, 10s));

    // Shown right after being hidden, while the manager is still letting go
    // of the dock: it comes back every time, by either instance.
    for (int i = 0; i < 6; ++i) {
        docas->esconder_primaria();
        (i % 2 ? docas : guardiao)->mostrar_todas();
        ASSERT_TRUE(teste::esperar_ate([&] { return visivel(d, outra); }, 10s)) << "a doca não voltou na volta " << i;
    }

    ::kill(tint2, SIGTERM);
    int st = 0;
    ::waitpid(tint2, &st, 0);
    XDestroyWindow(d, nossa);
    XCloseDisplay(d);
}

}  // namespace
}  // namespace trelvo::plataforma
