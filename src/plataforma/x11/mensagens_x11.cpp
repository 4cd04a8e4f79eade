#include "plataforma/x11/mensagens_x11.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace trelvo::plataforma {

namespace {

// One connection per call: the hand-off runs once and briefly, from a process
// that has no other use for the display.
class Conexao {
public:
    Conexao() : d_(XOpenDisplay(nullptr)) {}
    ~Conexao() {
        if (d_) XCloseDisplay(d_);
    }
    Display* operator*() const { return d_; }

private:
    Display* d_;
};

int ignorar_erros(Display*, XErrorEvent*) { return 0; }

class MensagensX11 final : public MensagensJanelas {
public:
    std::uint32_t registrar(std::string_view nome) override {
        Conexao c;
        if (!*c) return 0;
        Atom a = XInternAtom(*c, std::string(nome).c_str(), False);
        return static_cast<std::uint32_t>(a);
    }

    void postar_ao_processo(std::uint32_t pid, std::uint32_t mensagem) override {
        Conexao c;
        Display* d = *c;
        if (!d || mensagem == 0) return;
        // A window may vanish between listing and sending.
        auto anterior = XSetErrorHandler(ignorar_erros);
        Atom prop_pid = XInternAtom(d, "_NET_WM_PID", False);
        for (Window w : janelas_de_topo(d)) {
            unsigned char* p = nullptr;
            unsigned long np = 0, rp = 0;
            Atom tp;
            int fp;
            if (XGetWindowProperty(d, w, prop_pid, 0, 1, False, XA_CARDINAL, &tp, &fp, &np, &rp, &p) == Success && p &&
                np == 1 && fp == 32 && static_cast<std::uint32_t>(*reinterpret_cast<unsigned long*>(p)) == pid) {
                XEvent ev{};
                ev.xclient.type = ClientMessage;
                ev.xclient.window = w;
                ev.xclient.message_type = static_cast<Atom>(mensagem);
                ev.xclient.format = 32;
                XSendEvent(d, w, False, NoEventMask, &ev);
            }
            if (p) XFree(p);
        }
        XSync(d, False);
        XSetErrorHandler(anterior);
    }

private:
    // The managed top-level windows: the manager's client list, and the
    // windows marked with WM_STATE among the root's children and their
    // frames' children, since some managers leave docks out of the list.
    static std::set<Window> janelas_de_topo(Display* d) {
        std::set<Window> out;
        Atom tipo;
        int formato;
        unsigned long n = 0, resto = 0;
        unsigned char* dados = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 1 << 16, False,
                               XA_WINDOW, &tipo, &formato, &n, &resto, &dados) == Success &&
            dados && formato == 32) {
            auto* janelas = reinterpret_cast<Window*>(dados);
            out.insert(janelas, janelas + n);
        }
        if (dados) XFree(dados);
        const Atom wm_state = XInternAtom(d, "WM_STATE", False);
        auto gerenciada = [&](Window w) {
            Atom t = None;
            int f = 0;
            unsigned long k = 0, r = 0;
            unsigned char* v = nullptr;
            const bool sim =
                XGetWindowProperty(d, w, wm_state, 0, 0, False, AnyPropertyType, &t, &f, &k, &r, &v) == Success &&
                t != None;
            if (v) XFree(v);
            return sim;
        };
        auto filhas = [&](Window w) {
            std::vector<Window> v;
            Window raiz = None, pai = None, *f = nullptr;
            unsigned nf = 0;
            if (XQueryTree(d, w, &raiz, &pai, &f, &nf) && f) v.assign(f, f + nf);
            if (f) XFree(f);
            return v;
        };
        for (Window w : filhas(DefaultRootWindow(d))) {
            if (gerenciada(w)) {
                out.insert(w);
                continue;
            }
            for (Window dentro : filhas(w))
                if (gerenciada(dentro)) out.insert(dentro);
        }
        return out;
    }
};

bool listada(Display* d, Window w) {
    Atom lista = XInternAtom(d, "_NET_CLIENT_LIST", False);
    Atom tipo;
    int formato;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    bool achou = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), lista, 0, 1 << 16, False, XA_WINDOW, &tipo, &formato, &n, &resto,
                           &dados) == Success &&
        dados && formato == 32) {
        auto* janelas = reinterpret_cast<Window*>(dados);
        for (unsigned long i = 0; i < n; ++i) achou |= janelas[i] == w;
    }
    if (dados) XFree(dados);
    return achou;
}

}  // namespace

bool esperar_mensagem_em_janela(std::string_view nome, std::chrono::milliseconds limite,
                                const std::function<void()>& pronta) {
    Conexao c;
    Display* d = *c;
    if (!d) return false;
    const Atom alvo = XInternAtom(d, std::string(nome).c_str(), False);
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 40, 0, 0, 0);
    unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XStoreName(d, w, "trelvo");
    XMapWindow(d, w);
    XFlush(d);
    const auto fim = std::chrono::steady_clock::now() + limite;
    auto remapear = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    bool avisada = false;
    while (std::chrono::steady_clock::now() < fim) {
        if (!avisada && listada(d, w)) {
            avisada = true;
            if (pronta) pronta();
        }
        // A window mapped while the window manager was still starting may
        // never be managed; mapping it again reaches the manager.
        if (!avisada && std::chrono::steady_clock::now() > remapear) {
            XUnmapWindow(d, w);
            XMapWindow(d, w);
            XFlush(d);
            remapear = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == ClientMessage && ev.xclient.message_type == alvo) {
                XDestroyWindow(d, w);
                return true;
            }
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, 20);
    }
    XDestroyWindow(d, w);
    return false;
}

MensagensJanelas& mensagens_do_sistema() {
    static MensagensX11 m;
    return m;
}

}  // namespace trelvo::plataforma
