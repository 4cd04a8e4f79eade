// The media keys through XTest on a private X display: the press reaches a
// client that grabbed the key, once down and once up.
#include <gtest/gtest.h>
#include <poll.h>

#include "plataforma/x11/teclas_de_midia_x11.hpp"
// After gtest and our headers: Xlib's macros (None, Status) clash with both.
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#undef Status  // Xlib's macro; ours is the type

#include <chrono>
#include <vector>

namespace trelvo::sistema::teste {
namespace {

using plataforma::AcaoDeMidia;

// The key events that reach the root window within the wait.
std::vector<int> eventos_de(Display* d, std::chrono::milliseconds espera) {
    std::vector<int> r;
    const auto fim = std::chrono::steady_clock::now() + espera;
    while (std::chrono::steady_clock::now() < fim) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == KeyPress || e.type == KeyRelease) r.push_back(e.type);
        }
        if (r.size() >= 2) break;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    return r;
}

TEST(TeclasDeMidia, CadaAcaoApertaESoltaSuaTecla) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "rode com com-xvfb";
    auto teclas = plataforma::criar_teclas_de_midia_x11();
    const std::pair<AcaoDeMidia, KeySym> casos[] = {
        {AcaoDeMidia::Alternar, XF86XK_AudioPlay},
        {AcaoDeMidia::Proxima, XF86XK_AudioNext},
        {AcaoDeMidia::Anterior, XF86XK_AudioPrev},
    };
    for (const auto& [acao, tecla] : casos) {
        const KeyCode codigo = XKeysymToKeycode(d, tecla);
        ASSERT_NE(codigo, 0) << tecla;
        XGrabKey(d, codigo, AnyModifier, DefaultRootWindow(d), True, GrabModeAsync, GrabModeAsync);
        XSync(d, False);
        ASSERT_TRUE(teclas->pressionar(acao));
        EXPECT_EQ(eventos_de(d, std::chrono::milliseconds(3000)), (std::vector<int>{KeyPress, KeyRelease})) << tecla;
        XUngrabKey(d, codigo, AnyModifier, DefaultRootWindow(d));
        XSync(d, False);
    }
    XCloseDisplay(d);
}

}  // namespace
}  // namespace trelvo::sistema::teste
