#include "plataforma/x11/x11_ouvinte.hpp"

#include <X11/extensions/Xrandr.h>
#include <poll.h>

#include <atomic>
#include <set>
#include <thread>

#include "nucleo/thread.hpp"
#include "plataforma/x11/x11_comum.hpp"

namespace trelvo {

namespace {

class OuvinteX11 final : public OuvinteDaAreaDeTrabalho {
public:
    OuvinteX11(Display* d, IdJanela barra, std::function<void(const EventoDaAreaDeTrabalho&)> aviso)
        : d_(d), raiz_(DefaultRootWindow(d)), barra_(static_cast<Window>(barra)), aviso_(std::move(aviso)) {
        a_ativa_ = x11::atomo(d, "_NET_ACTIVE_WINDOW");
        a_clientes_ = x11::atomo(d, "_NET_CLIENT_LIST");
        a_estado_ = x11::atomo(d, "_NET_WM_STATE");
        a_atencao_ = x11::atomo(d, "_NET_WM_STATE_DEMANDS_ATTENTION");
        XSelectInput(d, raiz_, PropertyChangeMask);
        if (barra_ != None) XSelectInput(d, barra_, StructureNotifyMask);
        int erro = 0;
        if (XRRQueryExtension(d, &base_randr_, &erro)) XRRSelectInput(d, raiz_, RRScreenChangeNotifyMask);
        else
            base_randr_ = -1;
        acompanhar_clientes();
        XFlush(d);
        thread_ = iniciar_thread("ouvinte-x11", "appbar", [this] { laco(); });
    }

    ~OuvinteX11() override {
        parar_ = true;
        if (thread_.joinable()) thread_.join();
        x11::fechar_conexao(d_);
    }

private:
    void laco() {
        const int fd = ConnectionNumber(d_);
        while (!parar_.load()) {
            if (XPending(d_) == 0) {
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            XEvent ev;
            XNextEvent(d_, &ev);
            executar_protegido("appbar", [&] { tratar(ev); });
        }
    }

    void avisar(EventoDaAreaDeTrabalho e) {
        if (aviso_) aviso_(e);
    }

    // Attention requests arrive as property changes of each client.
    void acompanhar_clientes() {
        std::set<unsigned long> agora;
        for (auto w : x11::ler_cardinais(d_, raiz_, a_clientes_)) {
            agora.insert(w);
            if (!clientes_.count(w) && w != barra_) XSelectInput(d_, static_cast<Window>(w), PropertyChangeMask);
        }
        clientes_ = std::move(agora);
    }

    void tratar(const XEvent& ev) {
        using T = EventoDaAreaDeTrabalho::Tipo;
        if (base_randr_ >= 0 && ev.type == base_randr_ + RRScreenChangeNotify) {
            XRRUpdateConfiguration(const_cast<XEvent*>(&ev));
            avisar({T::tela_mudou});
            return;
        }
        switch (ev.type) {
            case PropertyNotify: {
                const auto& p = ev.xproperty;
                if (p.window == raiz_) {
                    if (p.atom == a_ativa_) {
                        const auto w = x11::ler_cardinal(d_, raiz_, a_ativa_);
                        if (w && *w != None && *w != barra_) {
                            EventoDaAreaDeTrabalho e{T::ativada};
                            e.janela = *w;
                            avisar(e);
                        }
                    } else if (p.atom == a_clientes_) {
                        acompanhar_clientes();
                    }
                    return;
                }
                if (p.state != PropertyNewValue) return;
                bool atencao = false;
                if (p.atom == XA_WM_HINTS) {
                    if (XWMHints* h = XGetWMHints(d_, p.window)) {
                        atencao = (h->flags & XUrgencyHint) != 0;
                        XFree(h);
                    }
                } else if (p.atom == a_estado_) {
                    for (auto a : x11::ler_cardinais(d_, p.window, a_estado_)) atencao = atencao || a == a_atencao_;
                }
                if (atencao) {
                    EventoDaAreaDeTrabalho e{T::atencao};
                    e.janela = p.window;
                    avisar(e);
                }
                return;
            }
            case ConfigureNotify: {
                if (ev.xconfigure.window != barra_) return;
                // Root coordinates, whatever the parent frame.
                if (auto r = x11::retangulo_na_raiz(d_, barra_)) {
                    EventoDaAreaDeTrabalho e{T::janela_moveu};
                    e.caixa = {r->esquerda, r->topo, r->largura(), r->altura()};
                    avisar(e);
                }
                return;
            }
            case ClientMessage: {
                const auto& c = ev.xclient;
                if (c.format != 32) return;
                EventoDaAreaDeTrabalho e{T::mensagem};
                e.id = x11::kBaseMensagens + static_cast<std::uint32_t>(c.message_type);
                e.wparam = static_cast<std::uint64_t>(c.data.l[0]);
                e.lparam = c.data.l[1];
                avisar(e);
                return;
            }
            default: return;
        }
    }

    Display* d_;
    Window raiz_;
    Window barra_;
    std::function<void(const EventoDaAreaDeTrabalho&)> aviso_;
    Atom a_ativa_, a_clientes_, a_estado_, a_atencao_;
    int base_randr_ = -1;
    std::set<unsigned long> clientes_;
    std::atomic<bool> parar_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<OuvinteDaAreaDeTrabalho> iniciar_ouvinte_x11(IdJanela barra,
                                                             std::function<void(const EventoDaAreaDeTrabalho&)> aviso) {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<OuvinteX11>(d, barra, std::move(aviso));
}

}  // namespace trelvo
