// How long one glass capture takes on a real X server: a 1920 × 54 bar over
// a wallpaper with three windows crossing it, a compositing manager running.
// Run on a private display:
//   tests/ferramentas/com-xvfb --sem-gerenciador BUILD/tests/plataforma/captura_vidro_bancada [--soquete] [N]
// --soquete reads over the connection's socket instead of shared memory.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "plataforma/x11/captura_vidro_x11.hpp"

extern char** environ;

namespace {

int falhar(const char* msg) {
    std::fprintf(stderr, "captura_vidro_bancada: %s\n", msg);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace trelvo;
    using namespace trelvo::plataforma;
    plataforma::x11::LeituraDaTela leitura = plataforma::x11::LeituraDaTela::memoria_partilhada;
    int n = 500;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--soquete") leitura = plataforma::x11::LeituraDaTela::soquete;
        else n = std::max(1, std::atoi(argv[i]));
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return falhar("sem display");
    const Window raiz = DefaultRootWindow(d);
    const int scr = DefaultScreen(d);
    const int largura = DisplayWidth(d, scr), altura = DisplayHeight(d, scr);

    // A wallpaper in vertical stripes, so no two columns read alike.
    Pixmap fundo = XCreatePixmap(d, raiz, static_cast<unsigned>(largura), static_cast<unsigned>(altura),
                                 static_cast<unsigned>(DefaultDepth(d, scr)));
    GC gc = XCreateGC(d, fundo, 0, nullptr);
    for (int x = 0; x < largura; x += 8) {
        XSetForeground(d, gc, static_cast<unsigned long>(x * 2654435761u) & 0xFFFFFFu);
        XFillRectangle(d, fundo, gc, x, 0, 8, static_cast<unsigned>(altura));
    }
    XChangeProperty(d, raiz, XInternAtom(d, "_XROOTPMAP_ID", False), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fundo), 1);

    XSetWindowAttributes at{};
    at.override_redirect = True;
    const unsigned long cores[] = {0x00FF00, 0x2040C0, 0xE0E0E0};
    for (int i = 0; i < 3; ++i) {
        at.background_pixel = cores[i];
        const Window j = XCreateWindow(d, raiz, 200 + i * 500, 0, 700, 400, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &at);
        XMapWindow(d, j);
    }
    at.background_pixel = 0xFF0000;
    const Window barra = XCreateWindow(d, raiz, 0, 0, static_cast<unsigned>(largura), 54, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &at);
    XMapRaised(d, barra);
    XSync(d, False);

    pid_t xcompmgr = 0;
    char* args[] = {const_cast<char*>("xcompmgr"), const_cast<char*>("-n"), nullptr};
    if (posix_spawnp(&xcompmgr, "xcompmgr", nullptr, nullptr, args, environ) != 0) return falhar("sem xcompmgr");
    const Atom cm = XInternAtom(d, ("_NET_WM_CM_S" + std::to_string(scr)).c_str(), False);
    for (int i = 0; i < 200 && XGetSelectionOwner(d, cm) == None; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));

    int rc = 0;
    {
        auto captura = plataforma::x11::criar_captura_vidro_x11(static_cast<nucleo::IdJanela>(barra), leitura);
        const auto r = captura->retangulo_da_barra();
        if (!r) return falhar("a barra não tem retângulo");
        const auto w = static_cast<std::uint32_t>(r->largura() / 2), h = static_cast<std::uint32_t>(r->altura() / 2);
        bool pronto = false;
        for (int i = 0; i < 200 && !pronto; ++i) {
            pronto = captura->capturar(*r, w, h).has_value();
            if (!pronto) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (!pronto) {
            rc = falhar("nenhuma captura deu certo");
        } else {
            std::vector<double> ms;
            ms.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                const auto px = captura->capturar(*r, w, h);
                const auto t1 = std::chrono::steady_clock::now();
                if (!px) {
                    rc = falhar("uma captura falhou");
                    break;
                }
                ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
            if (rc == 0) {
                std::sort(ms.begin(), ms.end());
                double soma = 0;
                for (double v : ms) soma += v;
                double carga[1] = {0};
                getloadavg(carga, 1);
                std::printf(
                    "captura de %dx%d -> %ux%u pelo %s, %d vezes: média %.3f ms, mediana %.3f ms, p95 %.3f ms "
                    "(carga %.1f)\n",
                    r->largura(), r->altura(), w, h,
                    leitura == plataforma::x11::LeituraDaTela::soquete ? "soquete" : "segmento partilhado", n, soma / n,
                    ms[ms.size() / 2], ms[ms.size() * 95 / 100], carga[0]);
            }
        }
    }
    ::kill(xcompmgr, SIGTERM);
    ::waitpid(xcompmgr, nullptr, 0);
    XFreeGC(d, gc);
    XCloseDisplay(d);
    return rc;
}
