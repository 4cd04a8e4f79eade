#include "plataforma/x11/x11_em_frente.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <mutex>
#include <utility>

#include "nucleo/log.hpp"
#include "plataforma/x11/x11_comum.hpp"
#undef Status  // Xlib's macro

namespace trelvo::plataforma {

namespace {

class JanelaEmFrenteX11 final : public JanelaEmFrente {
public:
    explicit JanelaEmFrenteX11(std::string display) : nome_(std::move(display)) {
        if (::pipe2(acordador_, O_CLOEXEC | O_NONBLOCK) != 0) acordador_[0] = acordador_[1] = -1;
    }
    ~JanelaEmFrenteX11() override {
        if (d_) XCloseDisplay(d_);
        if (espera_) x11::fechar_conexao(espera_);
        for (int fd : acordador_)
            if (fd >= 0) ::close(fd);
    }

    bool nenhuma_e_a_area_de_trabalho() override {
        std::lock_guard lk(m_);
        return abrir() && gerenciador_publica_a_ativa();
    }

    // On a connection of its own, so that em_frente never waits behind it: the root's
    // PropertyNotify for _NET_ACTIVE_WINDOW is the change.
    bool esperar_troca(std::chrono::milliseconds ate) override {
        using namespace std::chrono;
        std::lock_guard lk(m_espera_);
        if (!espera_) {
            if (tentou_espera_) return false;
            tentou_espera_ = true;
            // Durable: losing the server ends the following, not the process.
            espera_ = nome_.empty() ? x11::abrir_conexao_duravel() : nullptr;
            if (!espera_) return false;
            ativa_espera_ = XInternAtom(espera_, "_NET_ACTIVE_WINDOW", False);
            XSelectInput(espera_, DefaultRootWindow(espera_), PropertyChangeMask);
            XSync(espera_, False);
            // A change before the selection took hold is not seen: the caller reads again.
            return true;
        }
        const auto limite = steady_clock::now() + ate;
        for (;;) {
            while (XPending(espera_) > 0) {
                XEvent ev;
                XNextEvent(espera_, &ev);
                if (ev.type == PropertyNotify && ev.xproperty.atom == ativa_espera_) troca_ = true;
            }
            if (std::exchange(troca_, false)) return true;
            if (x11::conexao_perdida(espera_)) return false;
            const auto resta = std::chrono::ceil<milliseconds>(limite - steady_clock::now());
            if (resta <= 0ms) return true;
            pollfd p[2] = {{ConnectionNumber(espera_), POLLIN, 0}, {acordador_[0], POLLIN, 0}};
            const int r = ::poll(p, acordador_[0] >= 0 ? 2 : 1, static_cast<int>(resta.count()));
            if (r > 0 && (p[1].revents & POLLIN)) {
                char lixo[64];
                while (::read(acordador_[0], lixo, sizeof lixo) > 0) {}
                return true;
            }
        }
    }

    void acordar() override {
        if (acordador_[1] < 0) return;
        const char c = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t n = ::write(acordador_[1], &c, 1);
    }

    nucleo::IdJanela em_frente() override {
        std::lock_guard lk(m_);
        if (!abrir()) return 0;
        Atom tipo = None;
        int formato = 0;
        unsigned long n = 0, resta = 0;
        unsigned char* dados = nullptr;
        const int r = XGetWindowProperty(d_, DefaultRootWindow(d_), ativa_, 0, 1, False, XA_WINDOW, &tipo, &formato, &n,
                                         &resta, &dados);
        std::uint64_t id = 0;
        if (r == Success && tipo == XA_WINDOW && formato == 32 && n == 1 && dados)
            id = static_cast<std::uint64_t>(reinterpret_cast<unsigned long*>(dados)[0]);
        else if (!gerenciador_publica_a_ativa())
            // A manager that lists the property only has no window active
            // yet (or any more): nothing is missing then.
            nucleo::registrar_aviso_uma_vez(
                "x11-janela-ativa", "painel",
                "o gerenciador de janelas não publica a janela ativa; os painéis não fecham "
                "ao perder o foco");
        if (dados) XFree(dados);
        return id;
    }

private:
    // Whether the root's _NET_SUPPORTED lists _NET_ACTIVE_WINDOW.
    bool gerenciador_publica_a_ativa() {
        Atom tipo = None;
        int formato = 0;
        unsigned long n = 0, resta = 0;
        unsigned char* dados = nullptr;
        bool sim = false;
        // Managers list a few hundred atoms at most; the read stops there.
        if (XGetWindowProperty(d_, DefaultRootWindow(d_), suportados_, 0, 4096, False, XA_ATOM, &tipo, &formato, &n,
                               &resta, &dados) == Success &&
            tipo == XA_ATOM && formato == 32 && dados) {
            const auto* atomos = reinterpret_cast<const unsigned long*>(dados);
            for (unsigned long i = 0; i < n && !sim; ++i) sim = atomos[i] == ativa_;
        }
        if (dados) XFree(dados);
        return sim;
    }

    bool abrir() {
        if (d_) return true;
        if (tentou_) return false;
        tentou_ = true;
        d_ = XOpenDisplay(nome_.empty() ? nullptr : nome_.c_str());
        if (!d_) {
            nucleo::registrar_aviso_uma_vez("x11-janela-ativa-display", "painel",
                                            "sem display X11: a janela em frente é desconhecida");
            return false;
        }
        ativa_ = XInternAtom(d_, "_NET_ACTIVE_WINDOW", False);
        suportados_ = XInternAtom(d_, "_NET_SUPPORTED", False);
        return true;
    }

    std::mutex m_;
    std::string nome_;
    Display* d_ = nullptr;
    bool tentou_ = false;
    Atom ativa_ = None;
    Atom suportados_ = None;

    std::mutex m_espera_;
    Display* espera_ = nullptr;  // under m_espera_
    bool tentou_espera_ = false;
    bool troca_ = false;
    Atom ativa_espera_ = None;
    int acordador_[2] = {-1, -1};
};

}  // namespace

std::shared_ptr<JanelaEmFrente> criar_janela_em_frente_x11(const std::string& display) {
    return std::make_shared<JanelaEmFrenteX11>(display);
}

}  // namespace trelvo::plataforma
