#include "plataforma/x11/x11_ouvinte.hpp"

// Ours first: Xlib defines Status as a macro.
#include "nucleo/thread.hpp"
#include "plataforma/x11/acompanhamento_da_barra.hpp"
#include "plataforma/x11/x11_comum.hpp"

#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace trelvo::plataforma {

namespace {

class OuvinteX11 final : public OuvinteDaAreaDeTrabalho {
public:
    OuvinteX11(Display* d, nucleo::IdJanela barra, std::function<void(const EventoDaAreaDeTrabalho&)> aviso)
        : d_(d),
          raiz_(DefaultRootWindow(d)),
          barra_(static_cast<Window>(barra)),
          aviso_(std::move(aviso)),
          despertador_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        a_ativa_ = x11::atomo(d, "_NET_ACTIVE_WINDOW");
        a_clientes_ = x11::atomo(d, "_NET_CLIENT_LIST");
        a_estado_ = x11::atomo(d, "_NET_WM_STATE");
        a_atencao_ = x11::atomo(d, "_NET_WM_STATE_DEMANDS_ATTENTION");
        a_reserva_ = x11::atomo(d, "_NET_WM_STRUT");
        a_reserva_parcial_ = x11::atomo(d, "_NET_WM_STRUT_PARTIAL");
        XSelectInput(d, raiz_, PropertyChangeMask);
        if (barra_ != None) XSelectInput(d, barra_, StructureNotifyMask);
        int erro = 0;
        if (XRRQueryExtension(d, &base_randr_, &erro)) XRRSelectInput(d, raiz_, RRScreenChangeNotifyMask);
        else base_randr_ = -1;
        acompanhar_clientes();
        // In force before the bar's first request, which other connections send.
        XSync(d, False);
        trabalhador_.ao_acordar([this] { acordar(); });
        (void)trabalhador_.iniciar([this] { laco(); });
    }

    ~OuvinteX11() override {
        trabalhador_.parar();
        x11::fechar_conexao(d_);
        if (despertador_ >= 0) ::close(despertador_);
    }

    void pedido_a_caminho(const Caixa& alvo) override {
        std::lock_guard lk(m_);
        acompanhamento_.anunciado(alvo, std::chrono::steady_clock::now());
        acordar();
    }

    void pedido_da_barra(const Caixa& alvo) override {
        std::lock_guard lk(m_);
        acompanhamento_.pedido(alvo, std::chrono::steady_clock::now());
        acordar();
    }

    bool relato_em_dia(const EventoDaAreaDeTrabalho& e) override {
        if (e.tipo != EventoDaAreaDeTrabalho::Tipo::janela_moveu) return true;
        std::lock_guard lk(m_);
        return e.geracao == acompanhamento_.geracao();
    }

private:
    using Relogio = std::chrono::steady_clock;

    void laco() {
        const int fd = ConnectionNumber(d_);
        while (!trabalhador_.parado()) {
            if (XPending(d_) == 0) {
                // Asleep until the X server, a request of the bar, the stop or
                // the bar's next reading: nothing else wakes the thread. Without
                // an eventfd, the stop is seen within 100 ms.
                int espera = despertador_ >= 0 ? -1 : 100;
                {
                    std::lock_guard lk(m_);
                    if (const auto t = acompanhamento_.proxima_leitura()) {
                        const auto falta = std::chrono::ceil<std::chrono::milliseconds>(*t - Relogio::now()).count();
                        espera = static_cast<int>(std::clamp<long long>(falta, 0, espera < 0 ? 60'000 : espera));
                    }
                }
                if (espera != 0) {
                    pollfd p[2] = {{fd, POLLIN, 0}, {despertador_, POLLIN, 0}};
                    ::poll(p, despertador_ >= 0 ? 2 : 1, espera);
                    std::uint64_t n = 0;
                    if (despertador_ >= 0 && ::read(despertador_, &n, sizeof n) < 0) n = 0;  // nothing was pending
                }
            } else {
                XEvent ev;
                XNextEvent(d_, &ev);
                nucleo::executar_protegido("appbar", [&] { tratar(ev); });
            }
            nucleo::executar_protegido("appbar", [&] { ler_a_barra_se_for_hora(); });
        }
    }

    // Where the bar is, once its structure is quiet; reported unless it is
    // only the window system still answering the bar's own request.
    void ler_a_barra_se_for_hora() {
        if (barra_ == None) return;
        const auto agora = Relogio::now();
        {
            std::lock_guard lk(m_);
            const auto t = acompanhamento_.proxima_leitura();
            if (!t || *t > agora) return;
        }
        std::optional<Caixa> caixa;
        XWindowAttributes a;
        if (XGetWindowAttributes(d_, barra_, &a) && a.map_state == IsViewable) {
            if (auto r = x11::retangulo_na_raiz(d_, barra_))
                caixa = Caixa{r->esquerda, r->topo, r->largura(), r->altura()};
        }
        EventoDaAreaDeTrabalho e{EventoDaAreaDeTrabalho::Tipo::janela_moveu};
        std::optional<Caixa> relatar;
        {
            std::lock_guard lk(m_);
            relatar = acompanhamento_.leitura(caixa, agora);
            e.geracao = acompanhamento_.geracao();
        }
        if (relatar) {
            e.caixa = *relatar;
            avisar(e);
        }
    }

    void estrutura_da_barra_mudou() {
        std::lock_guard lk(m_);
        acompanhamento_.mudou(Relogio::now());
    }

    void acordar() {
        const std::uint64_t um = 1;
        // A full counter already wakes the thread: a refused write loses nothing.
        if (despertador_ >= 0 && ::write(despertador_, &um, sizeof um) < 0) return;
    }

    void avisar(EventoDaAreaDeTrabalho e) {
        if (aviso_) aviso_(e);
    }

    // Attention requests arrive as property changes of each client; so do
    // the edges another dock reserves.
    void acompanhar_clientes() {
        std::set<unsigned long> agora;
        std::set<unsigned long> reservando;
        for (auto w : x11::ler_cardinais(d_, raiz_, a_clientes_)) {
            agora.insert(w);
            if (w == barra_) continue;
            if (!clientes_.count(w)) XSelectInput(d_, static_cast<Window>(w), PropertyChangeMask);
            if (reserva_borda(static_cast<Window>(w))) reservando.insert(w);
        }
        clientes_ = std::move(agora);
        // A dock that came or went (another program's, or one the taskbar mode hid): the bar
        // takes its place beside the docks that are left.
        if (reservando != reservando_) {
            const bool primeira = !lidos_;
            reservando_ = std::move(reservando);
            lidos_ = true;
            if (!primeira) avisar({EventoDaAreaDeTrabalho::Tipo::reservas_mudaram});
        }
    }

    bool reserva_borda(Window w) {
        for (const Atom a : {a_reserva_parcial_, a_reserva_}) {
            const auto v = x11::ler_cardinais(d_, w, a);
            if (v.size() >= 4 && std::any_of(v.begin(), v.begin() + 4, [](unsigned long x) { return x != 0; }))
                return true;
        }
        return false;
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
                if (p.atom == a_reserva_ || p.atom == a_reserva_parcial_) {
                    if (p.window != barra_ && clientes_.count(p.window)) {
                        if (reserva_borda(p.window)) reservando_.insert(p.window);
                        else reservando_.erase(p.window);
                        avisar({EventoDaAreaDeTrabalho::Tipo::reservas_mudaram});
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
            // The event's own coordinates may be relative to a frame: the
            // window is read in root coordinates once its structure is quiet.
            case ConfigureNotify:
                if (ev.xconfigure.window == barra_) estrutura_da_barra_mudou();
                return;
            case MapNotify:
                if (ev.xmap.window == barra_) estrutura_da_barra_mudou();
                return;
            case UnmapNotify:
                if (ev.xunmap.window == barra_) estrutura_da_barra_mudou();
                return;
            case ReparentNotify:
                if (ev.xreparent.window == barra_) estrutura_da_barra_mudou();
                return;
            case ClientMessage: {
                const auto& c = ev.xclient;
                if (c.format != 32) return;
                EventoDaAreaDeTrabalho e{T::mensagem};
                e.id = x11::kBaseMensagens + static_cast<std::uint32_t>(c.message_type);
                avisar(e);
                return;
            }
            default:
                return;
        }
    }

    Display* d_;
    Window raiz_;
    Window barra_;
    std::function<void(const EventoDaAreaDeTrabalho&)> aviso_;
    Atom a_ativa_, a_clientes_, a_estado_, a_atencao_, a_reserva_, a_reserva_parcial_;
    int base_randr_ = -1;
    std::set<unsigned long> clientes_;
    std::set<unsigned long> reservando_;  // the clients that reserve an edge
    bool lidos_ = false;
    std::mutex m_;
    AcompanhamentoDaBarra acompanhamento_;  // under m_
    int despertador_ = -1;                  // eventfd: a stop or a request of the bar cuts the wait short
    nucleo::Trabalhador trabalhador_{"ouvinte-x11", "appbar"};
};

}  // namespace

std::unique_ptr<OuvinteDaAreaDeTrabalho> iniciar_ouvinte_x11(nucleo::IdJanela barra,
                                                             std::function<void(const EventoDaAreaDeTrabalho&)> aviso) {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<OuvinteX11>(d, barra, std::move(aviso));
}

}  // namespace trelvo::plataforma
