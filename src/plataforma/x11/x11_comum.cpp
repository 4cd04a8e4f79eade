#include "plataforma/x11/x11_comum.hpp"

#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace trelvo::plataforma::x11 {

namespace {

// Never destroyed: Xlib's handlers are the whole process's, and another connection's error or loss
// may reach them, from any thread, while the process ends.
struct Conexoes {
    std::mutex m;
    std::set<Display*> nossas;
    // The first error code on each of our connections since it was last taken.
    std::map<Display*, int> primeiros_erros;
    XErrorHandler anterior = nullptr;
    // Kept connections, and those of them whose server went away.
    std::set<Display*> duraveis, perdidas;
    XIOErrorHandler anterior_de_io = nullptr;
};
Conexoes& conexoes() {
    static auto* c = new Conexoes();
    return *c;
}
std::mutex& trava() { return conexoes().m; }
std::set<Display*>& nossas() { return conexoes().nossas; }
std::map<Display*, int>& primeiros_erros() { return conexoes().primeiros_erros; }
XErrorHandler& anterior() { return conexoes().anterior; }
std::set<Display*>& duraveis() { return conexoes().duraveis; }
std::set<Display*>& perdidas() { return conexoes().perdidas; }
XIOErrorHandler& anterior_de_io() { return conexoes().anterior_de_io; }

int tratar_erro(Display* d, XErrorEvent* e) {
    XErrorHandler seguinte = nullptr;
    {
        std::lock_guard lk(trava());
        if (nossas().count(d)) {
            primeiros_erros().try_emplace(d, e->error_code);
            return 0;
        }
        seguinte = anterior();
    }
    return seguinte ? seguinte(d, e) : 0;
}

// Xlib calls this for a lost connection, then the connection's exit handler,
// which ends the process unless replaced; another display's loss (GTK's own)
// keeps what its owner installed.
int tratar_erro_de_io(Display* d) {
    XIOErrorHandler seguinte = nullptr;
    {
        std::lock_guard lk(trava());
        if (duraveis().count(d)) {
            perdidas().insert(d);
            return 0;
        }
        seguinte = anterior_de_io();
    }
    return seguinte ? seguinte(d) : 0;
}

// Xlib takes the display's user lock before reporting the loss and keeps it
// when this returns; released here, the connection can be closed from any
// thread later.
void continuar_sem_o_servidor(Display* d, void*) { XUnlockDisplay(d); }

}  // namespace

Display* abrir_conexao() {
    static std::once_flag uma;
    std::call_once(uma, [] { XInitThreads(); });
    Display* d = XOpenDisplay(nullptr);
    if (!d) return nullptr;
    std::lock_guard lk(trava());
    nossas().insert(d);
    XErrorHandler atual = XSetErrorHandler(tratar_erro);
    if (atual != tratar_erro) anterior() = atual;
    return d;
}

Display* abrir_conexao_duravel() {
    Display* d = abrir_conexao();
    if (!d) return nullptr;
    XSetIOErrorExitHandler(d, continuar_sem_o_servidor, nullptr);
    std::lock_guard lk(trava());
    duraveis().insert(d);
    XIOErrorHandler atual = XSetIOErrorHandler(tratar_erro_de_io);
    if (atual != tratar_erro_de_io) anterior_de_io() = atual;
    return d;
}

bool conexao_perdida(Display* d) {
    std::lock_guard lk(trava());
    return perdidas().count(d) > 0;
}

void fechar_conexao(Display* d) {
    if (!d) return;
    XCloseDisplay(d);
    std::lock_guard lk(trava());
    nossas().erase(d);
    primeiros_erros().erase(d);
    duraveis().erase(d);
    perdidas().erase(d);
}

int tomar_primeiro_erro(Display* d) {
    std::lock_guard lk(trava());
    auto it = primeiros_erros().find(d);
    if (it == primeiros_erros().end()) return 0;
    const int e = it->second;
    primeiros_erros().erase(it);
    return e;
}

Atom atomo(Display* d, const char* nome) { return XInternAtom(d, nome, False); }

std::vector<unsigned long> ler_cardinais(Display* d, Window w, Atom prop) {
    Atom tipo = None;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, prop, 0, 4096, False, AnyPropertyType, &tipo, &formato, &n, &resto, &dados) != Success)
        return out;
    if (dados && formato == 32) {
        // Format 32 comes back as an array of long.
        const auto* v = reinterpret_cast<const unsigned long*>(dados);
        out.assign(v, v + n);
    }
    if (dados) XFree(dados);
    return out;
}

std::optional<unsigned long> ler_cardinal(Display* d, Window w, Atom prop) {
    auto v = ler_cardinais(d, w, prop);
    if (v.empty()) return std::nullopt;
    return v.front();
}

std::vector<Retangulo> monitores(Display* d) {
    std::vector<Retangulo> out;
    const Window raiz = DefaultRootWindow(d);
    int n = 0;
    int base_evento = 0, base_erro = 0;
    if (XRRQueryExtension(d, &base_evento, &base_erro)) {
        if (XRRMonitorInfo* m = XRRGetMonitors(d, raiz, True, &n)) {
            for (int i = 0; i < n; ++i) {
                Retangulo r{m[i].x, m[i].y, m[i].x + m[i].width, m[i].y + m[i].height};
                if (m[i].primary) out.insert(out.begin(), r);
                else out.push_back(r);
            }
            XRRFreeMonitors(m);
        }
    }
    if (out.empty()) {
        const int s = DefaultScreen(d);
        out.push_back({0, 0, DisplayWidth(d, s), DisplayHeight(d, s)});
    }
    return out;
}

std::optional<Retangulo> retangulo_na_raiz(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return std::nullopt;
    int x = 0, y = 0;
    Window filho = None;
    if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &filho)) return std::nullopt;
    return Retangulo{x, y, x + a.width, y + a.height};
}

std::string caminho_do_processo(std::uint32_t pid) {
    if (pid == 0) return {};
    char buf[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string s(buf, static_cast<std::size_t>(n));
    constexpr std::string_view kApagado = " (deleted)";
    if (s.size() > kApagado.size() && s.ends_with(kApagado)) s.resize(s.size() - kApagado.size());
    return s;
}

}  // namespace trelvo::plataforma::x11
