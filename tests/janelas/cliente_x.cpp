// A small X client for the window-list tests: reads one command per line
// on its standard input, acts on its windows and answers one line once the
// server has it ("ok", or "janela <id>" for a new window).
//   criar <nome> <classe> <instância> <título...>   a normal window, mapped
//   ferramenta <nome> <título...>                   a utility window
//   dona <nome> <de> <título...>                     transient for window <de>
//   titulo <nome> <título...>
//   minimizar <nome> | ativar <nome> | fechar <nome>
//   atencao <nome> 0|1                               the urgency hint
//   pintar <nome> <rrggbb>                           fills the window with that colour
//   eventos                                          handles what the server sent: a
//                                                    close request destroys its window
//   sair
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

Display* d = nullptr;
std::map<std::string, Window> janelas;

Atom atomo(const char* n) { return XInternAtom(d, n, False); }

void definir_titulo(Window w, const std::string& t) {
    XChangeProperty(d, w, atomo("_NET_WM_NAME"), atomo("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
    XStoreName(d, w, t.c_str());
}

void mensagem_ao_gerenciador(Window w, Atom tipo, long a0, long a1 = 0, long a2 = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = tipo;
    e.xclient.format = 32;
    e.xclient.data.l[0] = a0;
    e.xclient.data.l[1] = a1;
    e.xclient.data.l[2] = a2;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

Window criar(const std::string& classe, const std::string& instancia, const std::string& titulo, const char* tipo,
             Window dona) {
    const int s = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, s), 100, 100, 300, 200, 0, BlackPixel(d, s), WhitePixel(d, s));
    std::string classes = instancia + '\0' + classe + '\0';
    XChangeProperty(d, w, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(classes.data()), static_cast<int>(classes.size()));
    const long pid = ::getpid();
    XChangeProperty(d, w, atomo("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    XChangeProperty(d, w, atomo("WM_CLIENT_MACHINE"), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host), static_cast<int>(std::string(host).size()));
    // Its own icons at 16 and 48 px, opaque blue.
    std::vector<long> icone;
    for (long lado : {16L, 48L}) {
        icone.push_back(lado);
        icone.push_back(lado);
        icone.insert(icone.end(), static_cast<std::size_t>(lado * lado), static_cast<long>(0xFF0000FFul));
    }
    XChangeProperty(d, w, atomo("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icone.data()), static_cast<int>(icone.size()));
    if (tipo) {
        const Atom t = atomo(tipo);
        XChangeProperty(d, w, atomo("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&t), 1);
    }
    if (dona != None) XSetTransientForHint(d, w, dona);
    Atom fechar = atomo("WM_DELETE_WINDOW");
    XSetWMProtocols(d, w, &fechar, 1);
    definir_titulo(w, titulo);
    XMapWindow(d, w);
    // A manager still starting may drop the map request it was handed:
    // ask again until it has taken the window (WM_STATE), 5 s at most.
    const Atom estado = atomo("WM_STATE");
    for (int i = 0; i < 100; ++i) {
        XSync(d, False);
        Atom tipo_lido = None;
        int formato = 0;
        unsigned long n = 0, resto_bytes = 0;
        unsigned char* dados = nullptr;
        const bool gerida = XGetWindowProperty(d, w, estado, 0, 2, False, AnyPropertyType, &tipo_lido, &formato, &n,
                                               &resto_bytes, &dados) == Success &&
                            tipo_lido != None;
        if (dados) XFree(dados);
        if (gerida) break;
        ::usleep(50'000);
        if (i % 10 == 9) XMapWindow(d, w);
    }
    return w;
}

std::string resto(std::istringstream& in) {
    std::string r;
    std::getline(in >> std::ws, r);
    return r;
}

}  // namespace

int main() {
    d = XOpenDisplay(nullptr);
    if (!d) {
        std::printf("sem display\n");
        return 1;
    }
    std::string linha;
    while (std::getline(std::cin, linha)) {
        std::istringstream in(linha);
        std::string cmd, nome;
        in >> cmd;
        if (cmd == "sair") break;
        in >> nome;
        Window w = janelas.count(nome) ? janelas[nome] : None;
        if (cmd == "criar") {
            std::string classe, instancia;
            in >> classe >> instancia;
            w = janelas[nome] = criar(classe, instancia, resto(in), nullptr, None);
        } else if (cmd == "ferramenta") {
            w = janelas[nome] = criar("Ferramenta", "ferramenta", resto(in), "_NET_WM_WINDOW_TYPE_UTILITY", None);
        } else if (cmd == "dona") {
            std::string de;
            in >> de;
            w = janelas[nome] = criar("Dialogo", "dialogo", resto(in), nullptr, janelas[de]);
        } else if (cmd == "titulo") {
            definir_titulo(w, resto(in));
        } else if (cmd == "minimizar") {
            XIconifyWindow(d, w, DefaultScreen(d));
        } else if (cmd == "ativar") {
            XMapRaised(d, w);
            mensagem_ao_gerenciador(w, atomo("_NET_ACTIVE_WINDOW"), 1, CurrentTime);
        } else if (cmd == "atencao") {
            int sim = 0;
            in >> sim;
            XWMHints* h = XGetWMHints(d, w);
            XWMHints vazio{};
            XWMHints* dicas = h ? h : &vazio;
            dicas->flags = sim ? (dicas->flags | XUrgencyHint) : (dicas->flags & ~XUrgencyHint);
            XSetWMHints(d, w, dicas);
            if (h) XFree(h);
        } else if (cmd == "pintar") {
            std::string cor;
            in >> cor;
            XSetWindowBackground(d, w, std::stoul(cor, nullptr, 16));
            XClearWindow(d, w);
        } else if (cmd == "redimensionar") {
            unsigned largura = 0, altura = 0;
            in >> largura >> altura;
            XResizeWindow(d, w, largura, altura);
        } else if (cmd == "eventos") {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type != ClientMessage || static_cast<Atom>(e.xclient.data.l[0]) != atomo("WM_DELETE_WINDOW"))
                    continue;
                for (auto it = janelas.begin(); it != janelas.end(); ++it)
                    if (it->second == e.xclient.window) {
                        XDestroyWindow(d, it->second);
                        janelas.erase(it);
                        break;
                    }
            }
        } else if (cmd == "fechar") {
            XDestroyWindow(d, w);
            janelas.erase(nome);
        }
        XSync(d, False);
        if (cmd == "criar" || cmd == "ferramenta" || cmd == "dona")
            std::printf("janela %lu\n", static_cast<unsigned long>(w));
        else std::printf("ok\n");
        std::fflush(stdout);
    }
    XCloseDisplay(d);
    return 0;
}
