#include "plataforma/x11/docas_x11.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "plataforma/linux/barras_sway.hpp"
#include "plataforma/x11/x11_comum.hpp"
#undef Status  // Xlib's macro; ours is the type

namespace trelvo::plataforma::x11 {

namespace {

constexpr const char* kMarca = "_TRELVO_DOCA_OCULTA";
// How long a restore waits for the window managers to let go of the docks
// hidden a moment before; a manager that never does gets them mapped anyway.
constexpr std::chrono::milliseconds kPrazoSoltar{2000};

// Holds the server while the window tree is walked: a manager letting go of
// a dock moves it from its frame to the root, and a walk that raced that
// move would find it in neither.
class ServidorPreso {
public:
    explicit ServidorPreso(Display* d) : d_(d) { XGrabServer(d_); }
    ~ServidorPreso() {
        XUngrabServer(d_);
        XFlush(d_);
    }
    ServidorPreso(const ServidorPreso&) = delete;
    ServidorPreso& operator=(const ServidorPreso&) = delete;

private:
    Display* d_;
};

std::atomic<std::uint64_t> voltas{0};

// What the walk below does with a window.
enum class Achado { pular, guardar, entrar };

// The root's children and, under a reparenting manager, the children of its
// frames: those `ver` keeps, in the order met. A window `ver` enters is only
// entered from the first level.
template <typename Ver>
std::vector<Window> procurar_janelas(Display* d, const Ver& ver) {
    std::vector<Window> r;
    voltas.fetch_add(1, std::memory_order_relaxed);
    const auto olhar = [&](Window pai, int nivel, const auto& self) -> void {
        Window raiz = 0, mae = 0;
        Window* filhos = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, pai, &raiz, &mae, &filhos, &n)) return;
        for (unsigned int i = 0; i < n; ++i) {
            const Achado a = ver(filhos[i]);
            if (a == Achado::guardar) r.push_back(filhos[i]);
            else if (a == Achado::entrar && nivel < 1) self(filhos[i], nivel + 1, self);
        }
        if (filhos) XFree(filhos);
    };
    olhar(DefaultRootWindow(d), 0, olhar);
    (void)tomar_primeiro_erro(d);
    return r;
}

class DocasX11 final : public BarraTarefas {
public:
    explicit DocasX11(Display* d) : d_(d) {
        if (::pipe2(acordador_, O_CLOEXEC | O_NONBLOCK) != 0) acordador_[0] = acordador_[1] = -1;
    }
    ~DocasX11() override {
        fechar_conexao(d_);
        if (avisos_) fechar_conexao(avisos_);
        for (int fd : acordador_)
            if (fd >= 0) ::close(fd);
    }

    bool avisa_mudancas() override { return true; }
    bool serve_auto_ocultar() override { return false; }

    // On a connection of its own, so the other calls never wait behind it. A dock shows by
    // being mapped: its own window on the root, or, under a reparenting manager, the frame the
    // manager maps around it, and the manager lists it in _NET_CLIENT_LIST (a manager that
    // leaves docks out of the list still maps their frames).
    void esperar_mudanca(std::chrono::milliseconds ate) override {
        using namespace std::chrono;
        std::lock_guard lk(m_avisos_);
        if (!avisos_) {
            avisos_ = abrir_conexao_duravel();
            if (!avisos_) {
                std::this_thread::sleep_for(ate);
                return;
            }
            clientes_ = atomo(avisos_, "_NET_CLIENT_LIST");
            XSelectInput(avisos_, DefaultRootWindow(avisos_), SubstructureNotifyMask | PropertyChangeMask);
            XSync(avisos_, False);
            // A dock mapped before the selection took hold is found by the caller's next look.
            return;
        }
        const auto limite = steady_clock::now() + ate;
        for (;;) {
            bool mudou = false;
            while (XPending(avisos_) > 0) {
                XEvent ev;
                XNextEvent(avisos_, &ev);
                mudou = mudou || ev.type == MapNotify || (ev.type == PropertyNotify && ev.xproperty.atom == clientes_);
            }
            if (mudou) return;
            if (conexao_perdida(avisos_)) {
                // The server went away: no notice will come on this connection.
                fechar_conexao(avisos_);
                avisos_ = nullptr;
                return;
            }
            const auto resta = std::chrono::ceil<milliseconds>(limite - steady_clock::now());
            if (resta <= 0ms) return;
            pollfd p[2] = {{ConnectionNumber(avisos_), POLLIN, 0}, {acordador_[0], POLLIN, 0}};
            const int r = ::poll(p, acordador_[0] >= 0 ? 2 : 1, static_cast<int>(resta.count()));
            if (r > 0 && (p[1].revents & POLLIN)) {
                char lixo[64];
                while (::read(acordador_[0], lixo, sizeof lixo) > 0) {}
                return;
            }
        }
    }

    void acordar() override {
        if (acordador_[1] < 0) return;
        const char c = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t n = ::write(acordador_[1], &c, 1);
    }

    bool existe() override {
        std::lock_guard lk(m_);
        return !docas().empty() || !ocultas().empty();
    }
    std::optional<std::int64_t> ler_estado() override {
        if (!existe()) return std::nullopt;
        return 0;
    }
    void definir_estado(std::int64_t) override {}

    // A dock hidden a moment ago may still be held by its window manager,
    // which is reparenting it out of its frame: mapped before that ends, the
    // manager lets go of it afterwards and it stays off screen. So each one
    // is mapped only once the manager has let go (or after a bounded wait).
    void mostrar_todas() override {
        std::lock_guard lk(m_);
        const Atom marca = atomo(d_, kMarca);
        const std::vector<Window> ws = ocultas();
        esperar_soltas(ws);
        for (Window w : ws) {
            XDeleteProperty(d_, w, marca);
            XMapWindow(d_, w);
        }
        XSync(d_, False);
        (void)tomar_primeiro_erro(d_);
    }

    void esconder_primaria() override {
        std::lock_guard lk(m_);
        const Atom marca = atomo(d_, kMarca);
        const unsigned long pid = static_cast<unsigned long>(::getpid());
        for (Window w : docas()) {
            XChangeProperty(d_, w, marca, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
            XUnmapWindow(d_, w);
        }
        XSync(d_, False);
        (void)tomar_primeiro_erro(d_);
    }

    bool primaria_visivel() override {
        std::lock_guard lk(m_);
        for (Window w : docas()) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable) return true;
        }
        return false;
    }

private:
    // Whether no window manager holds the window any more: it is back on the
    // root and WM_STATE is gone or says Withdrawn (a window that is gone
    // counts as let go).
    bool solta(Window w) {
        Window raiz = 0, mae = 0;
        Window* filhos = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d_, w, &raiz, &mae, &filhos, &n)) return true;
        if (filhos) XFree(filhos);
        if (mae != raiz) return false;
        const auto estado = ler_cardinais(d_, w, atomo(d_, "WM_STATE"));
        return estado.empty() || estado.front() == WithdrawnState;
    }

    // Waits on the windows' own events (ReparentNotify, UnmapNotify, the
    // change of WM_STATE) until each is let go, within kPrazoSoltar in all.
    void esperar_soltas(const std::vector<Window>& ws) {
        if (ws.empty()) return;
        for (Window w : ws) XSelectInput(d_, w, StructureNotifyMask | PropertyChangeMask);
        XSync(d_, False);
        const auto prazo = std::chrono::steady_clock::now() + kPrazoSoltar;
        for (Window w : ws) {
            while (!solta(w) && !conexao_perdida(d_)) {
                const auto falta =
                    std::chrono::duration_cast<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now());
                if (falta.count() <= 0) break;
                if (XPending(d_) == 0) {
                    pollfd p{ConnectionNumber(d_), POLLIN, 0};
                    (void)::poll(&p, 1, static_cast<int>(falta.count()));
                }
                while (XPending(d_) > 0) {
                    XEvent ev;
                    XNextEvent(d_, &ev);
                }
            }
        }
        for (Window w : ws) XSelectInput(d_, w, NoEventMask);
        XSync(d_, False);
        (void)tomar_primeiro_erro(d_);
    }

    // The mapped docks of other processes: top-level windows and, under a
    // reparenting manager, the children of its frames (some managers, i3
    // among them, leave docks out of _NET_CLIENT_LIST).
    std::vector<Window> docas() {
        const Atom tipo = atomo(d_, "_NET_WM_WINDOW_TYPE");
        const Atom doca = atomo(d_, "_NET_WM_WINDOW_TYPE_DOCK");
        const Atom pid_prop = atomo(d_, "_NET_WM_PID");
        const auto nosso = static_cast<unsigned long>(::getpid());
        return procurar_janelas(d_, [&](Window w) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d_, w, &a) || a.map_state == IsUnmapped) return Achado::pular;
            bool eh_doca = false;
            for (unsigned long t : ler_cardinais(d_, w, tipo)) eh_doca = eh_doca || t == doca;
            if (!eh_doca) return Achado::entrar;
            return ler_cardinal(d_, w, pid_prop) != nosso ? Achado::guardar : Achado::pular;
        });
    }

    // Every window hidden by a run of the bar: top-level ones and, under a
    // reparenting manager, the children of its frames. The walk holds the
    // server (a dock hidden a moment ago may be on its way out of a frame);
    // the docks' walk does not: the keeper runs it often and a dock it misses
    // is found on its next pass.
    std::vector<Window> ocultas() {
        const Atom marca = atomo(d_, kMarca);
        const ServidorPreso preso(d_);
        return procurar_janelas(
            d_, [&](Window w) { return ler_cardinal(d_, w, marca) ? Achado::guardar : Achado::entrar; });
    }

    std::mutex m_;
    Display* d_;
    std::mutex m_avisos_;
    Display* avisos_ = nullptr;  // under m_avisos_
    Atom clientes_ = None;
    int acordador_[2] = {-1, -1};
};

}  // namespace

std::uint64_t voltas_pela_arvore() { return voltas.load(std::memory_order_relaxed); }

std::unique_ptr<BarraTarefas> criar_docas_x11() {
    Display* d = abrir_conexao_duravel();
    if (!d) return nullptr;
    return std::make_unique<DocasX11>(d);
}

std::unique_ptr<BarraTarefas> outros_paineis_da_sessao() {
    if (auto sway = criar_barras_sway()) return sway;
    return criar_docas_x11();
}

}  // namespace trelvo::plataforma::x11
