#include "plataforma/x11/x11_em_frente.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <mutex>

#include "nucleo/log.hpp"

namespace trelvo::plataforma {

namespace {

class JanelaEmFrenteX11 final : public JanelaEmFrente {
public:
    explicit JanelaEmFrenteX11(std::string display) : nome_(std::move(display)) {}
    ~JanelaEmFrenteX11() override {
        if (d_) XCloseDisplay(d_);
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
};

}  // namespace

std::shared_ptr<JanelaEmFrente> criar_janela_em_frente_x11(const std::string& display) {
    return std::make_shared<JanelaEmFrenteX11>(display);
}

}  // namespace trelvo::plataforma
