#include "plataforma/x11/x11_miniaturas.hpp"

// Ours first: Xlib defines Status as a macro.
#include "nucleo/log.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/x11/x11_comum.hpp"

#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xrender.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trelvo::plataforma {

namespace {

using plataforma::MiniaturasDoSistema;
using plataforma::RetanguloMiniatura;
using plataforma::TamanhoDaFonte;

struct Miniatura {
    Window fonte = None;
    Window destino = None;
    Pixmap pixmap = None;
    Picture origem = None;
    Damage dano = None;
    Window filho = None;
    Picture alvo = None;
    XRenderPictFormat* formato = nullptr;         // the source's
    int largura = 0, altura = 0;                  // the source's size
    int largura_desenho = 0, altura_desenho = 0;  // the child's, once shown
};

class MiniaturasX11 final : public MiniaturasDoSistema {
public:
    explicit MiniaturasX11(Display* d) : d_(d) {
        int ev = 0, er = 0, maior = 0, menor = 0;
        extensoes_ = XCompositeQueryExtension(d_, &ev, &er) && XCompositeQueryVersion(d_, &maior, &menor) &&
                     (maior > 0 || menor >= 2) && XRenderQueryExtension(d_, &ev, &er) &&
                     XDamageQueryExtension(d_, &evento_dano_, &er);
        const std::string selecao = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d_));
        compositor_ = x11::atomo(d_, selecao.c_str());
        acordar_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        trabalhador_.ao_acordar([this] { acordar(); });
        (void)trabalhador_.iniciar([this] { acompanhar(); });
    }
    ~MiniaturasX11() override {
        encerrar();
        if (acordar_ >= 0) ::close(acordar_);
        x11::fechar_conexao(d_);
    }

    void encerrar() override {
        trabalhador_.parar();
        std::lock_guard lk(m_);
        for (auto& [r, m] : vivas_) liberar(m);
        vivas_.clear();
        encerrada_ = true;
        XSync(d_, False);
    }

    void ao_mudar_de_tamanho(std::function<void(Registro)> f) override {
        std::lock_guard lk(m_aviso_);
        aviso_ = std::move(f);
    }

    std::optional<Registro> registrar(std::uint64_t destino, nucleo::IdJanela fonte) override {
        std::lock_guard lk(m_);
        if (encerrada_) return std::nullopt;
        if (!extensoes_ || XGetSelectionOwner(d_, compositor_) == None) {
            nucleo::registrar_aviso_uma_vez("miniaturas", "janelas",
                                            "miniaturas das janelas indisponiveis: sem gerenciador de composição");
            return std::nullopt;
        }
        // X ids have 29 bits: a larger one is a panel of GDK's Wayland
        // backend, which X can't draw into.
        if (destino >> 29 != 0) {
            nucleo::registrar_aviso_uma_vez(
                "miniaturas-wayland", "janelas",
                "miniaturas das janelas X11 indisponíveis: o painel é uma superfície Wayland, não uma janela X");
            return std::nullopt;
        }
        XWindowAttributes at{};
        const Window w = static_cast<Window>(fonte);
        if (fonte <= 0 || destino == 0 || !XGetWindowAttributes(d_, w, &at) || at.map_state != IsViewable)
            return std::nullopt;
        XRenderPictFormat* formato = XRenderFindVisualFormat(d_, at.visual);
        if (!formato) return std::nullopt;
        Miniatura m;
        m.fonte = w;
        m.destino = static_cast<Window>(destino);
        m.formato = formato;
        // Its own storage, kept up to date by the server while it is shown;
        // a new size or a new map gives it new storage (ConfigureNotify, MapNotify).
        XSelectInput(d_, w, StructureNotifyMask);
        XCompositeRedirectWindow(d_, w, CompositeRedirectAutomatic);
        nomear_armazenamento(m, at.width, at.height);
        m.dano = XDamageCreate(d_, w, XDamageReportNonEmpty);
        XSync(d_, False);
        const Registro r = proximo_++;
        vivas_[r] = m;
        acordar();
        return r;
    }

    std::optional<TamanhoDaFonte> tamanho_da_fonte(Registro r) override {
        std::lock_guard lk(m_);
        auto it = vivas_.find(r);
        if (it == vivas_.end()) return std::nullopt;
        return TamanhoDaFonte{it->second.largura, it->second.altura};
    }

    bool mostrar(Registro r, const RetanguloMiniatura& onde) override {
        std::lock_guard lk(m_);
        auto it = vivas_.find(r);
        const int w = onde.direita - onde.esquerda, h = onde.base - onde.topo;
        if (it == vivas_.end() || w <= 0 || h <= 0) return false;
        auto& m = it->second;
        XWindowAttributes pai{};
        if (!XGetWindowAttributes(d_, m.destino, &pai)) return false;
        XRenderPictFormat* formato = XRenderFindVisualFormat(d_, pai.visual);
        if (!formato) return false;
        if (m.filho == None) {
            XSetWindowAttributes a{};
            a.event_mask = ExposureMask;
            m.filho = XCreateWindow(d_, m.destino, onde.esquerda, onde.topo, static_cast<unsigned>(w),
                                    static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWEventMask, &a);
            m.alvo = XRenderCreatePicture(d_, m.filho, formato, 0, nullptr);
            XMapWindow(d_, m.filho);
        } else {
            XMoveResizeWindow(d_, m.filho, onde.esquerda, onde.topo, static_cast<unsigned>(w),
                              static_cast<unsigned>(h));
        }
        m.largura_desenho = w;
        m.altura_desenho = h;
        escalar(m);
        desenhar(m);
        XSync(d_, False);
        acordar();
        return true;
    }

    void descartar(Registro r) override {
        std::lock_guard lk(m_);
        auto it = vivas_.find(r);
        if (it == vivas_.end()) return;
        const Window fonte = it->second.fonte;
        liberar(it->second);
        vivas_.erase(it);
        bool outra = false;
        for (const auto& [outro, m] : vivas_) outra = outra || m.fonte == fonte;
        if (!outra) XSelectInput(d_, fonte, NoEventMask);
        XSync(d_, False);
    }

private:
    // Events Xlib already queued leave nothing to read on the socket.
    void acordar() {
        if (acordar_ < 0) return;
        const std::uint64_t um = 1;
        if (::write(acordar_, &um, sizeof um) < 0) return;  // already pending: the thread wakes anyway
    }

    // Names the source's current storage and makes the picture that reads it.
    void nomear_armazenamento(Miniatura& m, int largura, int altura) {
        if (m.origem) XRenderFreePicture(d_, m.origem);
        if (m.pixmap) XFreePixmap(d_, m.pixmap);
        m.largura = largura;
        m.altura = altura;
        m.pixmap = XCompositeNameWindowPixmap(d_, m.fonte);
        XRenderPictureAttributes pa{};
        pa.subwindow_mode = IncludeInferiors;
        m.origem = XRenderCreatePicture(d_, m.pixmap, m.formato, CPSubwindowMode, &pa);
        XRenderSetPictureFilter(d_, m.origem, FilterBilinear, nullptr, 0);
        escalar(m);
    }

    // Source pixels per drawn pixel, in both directions.
    void escalar(Miniatura& m) {
        if (m.largura_desenho <= 0 || m.altura_desenho <= 0) return;
        XTransform t{};
        t.matrix[0][0] = XDoubleToFixed(static_cast<double>(m.largura) / m.largura_desenho);
        t.matrix[1][1] = XDoubleToFixed(static_cast<double>(m.altura) / m.altura_desenho);
        t.matrix[2][2] = XDoubleToFixed(1.0);
        XRenderSetPictureTransform(d_, m.origem, &t);
    }

    void desenhar(const Miniatura& m) {
        if (m.alvo == None) return;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d_, m.filho, &a)) return;
        XRenderComposite(d_, PictOpSrc, m.origem, None, m.alvo, 0, 0, 0, 0, 0, 0, static_cast<unsigned>(a.width),
                         static_cast<unsigned>(a.height));
    }

    void liberar(Miniatura& m) {
        if (m.alvo) XRenderFreePicture(d_, m.alvo);
        if (m.filho) XDestroyWindow(d_, m.filho);
        if (m.dano) XDamageDestroy(d_, m.dano);
        if (m.origem) XRenderFreePicture(d_, m.origem);
        if (m.pixmap) XFreePixmap(d_, m.pixmap);
        XCompositeUnredirectWindow(d_, m.fonte, CompositeRedirectAutomatic);
    }

    // Draws again what changed, until the facility stops.
    void acompanhar() {
        const int fd = ConnectionNumber(d_);
        while (!trabalhador_.parado()) {
            pollfd p[2] = {{fd, POLLIN, 0}, {acordar_, POLLIN, 0}};
            // Without the wake-up descriptor, look again every second.
            (void)::poll(p, acordar_ >= 0 ? 2 : 1, acordar_ >= 0 ? -1 : 1000);
            if (p[1].revents & POLLIN) {
                std::uint64_t n = 0;
                if (::read(acordar_, &n, sizeof n) < 0) n = 0;
            }
            std::vector<Registro> mudaram;
            {
                std::lock_guard lk(m_);
                while (XPending(d_)) {
                    XEvent e;
                    XNextEvent(d_, &e);
                    tratar(e, mudaram);
                }
                XFlush(d_);
            }
            if (mudaram.empty()) continue;
            std::lock_guard lk(m_aviso_);
            if (!aviso_) continue;
            for (const Registro r : mudaram) nucleo::executar_protegido("janelas", [&] { aviso_(r); });
        }
    }

    void tratar(const XEvent& e, std::vector<Registro>& mudaram) {
        if (e.type == evento_dano_ + XDamageNotify) {
            const auto* dn = reinterpret_cast<const XDamageNotifyEvent*>(&e);
            XDamageSubtract(d_, dn->damage, None, None);
            for (auto& [r, m] : vivas_)
                if (m.dano == dn->damage) desenhar(m);
        } else if (e.type == Expose && e.xexpose.count == 0) {
            for (auto& [r, m] : vivas_)
                if (m.filho == e.xexpose.window) desenhar(m);
        } else if (e.type == ConfigureNotify) {
            // The old storage keeps the old size's pixels; the new one is named now.
            for (auto& [r, m] : vivas_) {
                if (m.fonte != e.xconfigure.window ||
                    (m.largura == e.xconfigure.width && m.altura == e.xconfigure.height))
                    continue;
                nomear_armazenamento(m, e.xconfigure.width, e.xconfigure.height);
                desenhar(m);
                mudaram.push_back(r);
            }
        } else if (e.type == MapNotify) {
            // Unmapping released the storage; mapping again makes a new one.
            for (auto& [r, m] : vivas_) {
                if (m.fonte != e.xmap.window) continue;
                nomear_armazenamento(m, m.largura, m.altura);
                desenhar(m);
            }
        }
    }

    Display* d_;
    std::mutex m_;  // the connection and vivas_
    bool extensoes_ = false;
    int evento_dano_ = 0;
    Atom compositor_ = None;
    std::map<Registro, Miniatura> vivas_;
    Registro proximo_ = 1;
    bool encerrada_ = false;
    std::mutex m_aviso_;  // aviso_; never taken with m_ held
    std::function<void(Registro)> aviso_;
    int acordar_ = -1;
    nucleo::Trabalhador trabalhador_{"miniaturas", "janelas"};
};

}  // namespace

std::unique_ptr<plataforma::MiniaturasDoSistema> abrir_miniaturas_x11() {
    Display* d = x11::abrir_conexao();
    if (!d) return nullptr;
    return std::make_unique<MiniaturasX11>(d);
}

}  // namespace trelvo::plataforma
