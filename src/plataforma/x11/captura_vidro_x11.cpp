#include "plataforma/x11/captura_vidro_x11.hpp"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "nucleo/log.hpp"
#include "plataforma/x11/x11_comum.hpp"
// After Xlib, whose types it uses.
#include <X11/extensions/XShm.h>

namespace trelvo::plataforma::x11 {

namespace {

std::atomic<std::uint64_t>& aberturas() {
    static std::atomic<std::uint64_t> n{0};
    return n;
}
std::atomic<std::uint64_t>& leituras(LeituraDaTela por) {
    static std::atomic<std::uint64_t> partilhadas{0}, pelo_soquete{0};
    return por == LeituraDaTela::memoria_partilhada ? partilhadas : pelo_soquete;
}

// The child of the root that holds `w` (its frame under a window manager).
Window de_nivel_superior(Display* d, Window w) {
    Window raiz = DefaultRootWindow(d);
    for (int i = 0; i < 64 && w != 0; ++i) {
        Window r = 0, pai = 0, *filhos = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &r, &pai, &filhos, &n)) return 0;
        if (filhos) XFree(filhos);
        if (pai == raiz) return w;
        w = pai;
    }
    return 0;
}

bool composto(Display* d) {
    const std::string selecao = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
    return XGetSelectionOwner(d, atomo(d, selecao.c_str())) != None;
}

// Why the server cannot read into our memory; empty when it can. Only a
// local socket says the server shares this machine's segments: one reached
// over the network would attach a segment of its own machine.
std::string sem_memoria_partilhada(Display* d) {
    if (!XShmQueryExtension(d)) return "o servidor X não oferece a extensão MIT-SHM";
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (::getsockname(ConnectionNumber(d), reinterpret_cast<sockaddr*>(&a), &n) != 0 || a.ss_family != AF_UNIX)
        return "a conexão com o servidor X não é um soquete local";
    return {};
}

void avisar_leitura_pelo_soquete(const std::string& motivo) {
    nucleo::registrar_aviso_uma_vez("vidro-memoria-partilhada", "vidro",
                                    "a captura do vidro lê a tela pelo soquete do X: " + motivo);
}

// One pixel per item, 0xRRGGBB in the low 24 bits; the top byte means nothing.
using Tela = std::vector<std::uint32_t>;

// Moves an image of w × h into the picture (`largura` wide) at (dx, dy).
void transferir(const XImage* img, int w, int h, Tela& tela, int largura, int dx, int dy) {
    constexpr int kOrdemDaMaquina = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (img->bits_per_pixel == 32 && img->byte_order == kOrdemDaMaquina) {
        for (int j = 0; j < h; ++j)
            std::memcpy(&tela[static_cast<std::size_t>(dy + j) * largura + dx],
                        img->data + static_cast<std::size_t>(j) * img->bytes_per_line, static_cast<std::size_t>(w) * 4);
        return;
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            tela[static_cast<std::size_t>(dy + j) * largura + (dx + i)] =
                static_cast<std::uint32_t>(XGetPixel(const_cast<XImage*>(img), i, j)) & 0xFFFFFFu;
}

class CapturaVidroX11 final : public plataforma::CapturaDoVidro {
public:
    CapturaVidroX11(nucleo::IdJanela barra, LeituraDaTela leitura)
        : barra_(static_cast<Window>(barra)), leitura_(leitura) {}
    ~CapturaVidroX11() override {
        if (!d_) return;
        soltar_segmento(!conexao_perdida(d_));
        fechar_conexao(d_);
    }
    CapturaVidroX11(const CapturaVidroX11&) = delete;
    CapturaVidroX11& operator=(const CapturaVidroX11&) = delete;

    std::optional<Retangulo> retangulo_da_barra() override {
        std::lock_guard lk(m_);
        Display* d = conexao();
        if (!d) return std::nullopt;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, barra_, &a) || a.map_state != IsViewable) return std::nullopt;
        auto r = retangulo_na_raiz(d, barra_);
        if (!r || r->largura() <= 0 || r->altura() <= 0) return std::nullopt;
        return r;
    }

    // The picture is composed without the bar, so it never needs hiding.
    bool excluir_barra(bool) override { return true; }

    std::optional<std::vector<std::uint8_t>> capturar(const Retangulo& r, std::uint32_t largura,
                                                      std::uint32_t altura) override {
        std::lock_guard lk(m_);
        Display* d = conexao();
        if (!d) return std::nullopt;
        if (!composto(d)) return std::nullopt;
        const Window raiz = DefaultRootWindow(d);
        const auto fundo = ler_cardinal(d, raiz, atomo(d, "_XROOTPMAP_ID"));
        if (!fundo || *fundo == 0) return std::nullopt;
        const int W = r.largura(), H = r.altura();
        preparar_segmento(static_cast<std::size_t>(W) * H * 4);
        Tela tela(static_cast<std::size_t>(W) * H, 0);
        if (!copiar_fundo(static_cast<Pixmap>(*fundo), r, tela)) return std::nullopt;

        // The windows over the area, bottom to top, without the bar's own.
        const Window propria = de_nivel_superior(d, barra_);
        Window rr = 0, pai = 0, *filhos = nullptr;
        unsigned int n = 0;
        if (XQueryTree(d, raiz, &rr, &pai, &filhos, &n)) {
            for (unsigned int k = 0; k < n; ++k) {
                const Window w = filhos[k];
                if (w == propria || w == barra_) continue;
                XWindowAttributes a;
                if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.c_class != InputOutput) continue;
                const int x0 = std::max(r.esquerda, a.x + a.border_width), y0 = std::max(r.topo, a.y + a.border_width);
                const int x1 = std::min(r.direita, a.x + a.border_width + a.width);
                const int y1 = std::min(r.base, a.y + a.border_width + a.height);
                if (x0 >= x1 || y0 >= y1) continue;
                // A window that vanished meanwhile keeps the background there.
                copiar(w, a.visual, a.depth, x0 - a.x - a.border_width, y0 - a.y - a.border_width, x1 - x0, y1 - y0,
                       tela, W, x0 - r.esquerda, y0 - r.topo);
            }
            if (filhos) XFree(filhos);
        }

        std::vector<std::uint8_t> px(static_cast<std::size_t>(largura) * altura * 4);
        for (std::uint32_t y = 0; y < altura; ++y)
            for (std::uint32_t x = 0; x < largura; ++x) {
                const std::uint32_t v = tela[static_cast<std::size_t>(y * static_cast<std::uint32_t>(H) / altura) * W +
                                             x * static_cast<std::uint32_t>(W) / largura];
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * largura + x) * 4];
                p[0] = static_cast<std::uint8_t>(v);        // blue
                p[1] = static_cast<std::uint8_t>(v >> 8);   // green
                p[2] = static_cast<std::uint8_t>(v >> 16);  // red
                p[3] = 0xFF;
            }
        return px;
    }

private:
    // One connection for every capture, opened on first use and again after
    // the server went away (then this call already runs on the new one).
    Display* conexao() {
        if (d_ && conexao_perdida(d_)) {
            // The server's side of the segment went with it.
            soltar_segmento(false);
            fechar_conexao(d_);
            d_ = nullptr;
        }
        if (!d_) {
            d_ = abrir_conexao_duravel();
            segmento_recusado_ = false;
            if (d_) aberturas().fetch_add(1);
        }
        return d_;
    }

    // A segment of at least `bytes` attached on both sides, kept across
    // captures; false leaves the reads on the socket.
    bool preparar_segmento(std::size_t bytes) {
        if (leitura_ == LeituraDaTela::soquete || segmento_recusado_) return false;
        if (segmento_ && segmento_->bytes >= bytes) return true;
        if (!segmento_) {
            if (const std::string motivo = sem_memoria_partilhada(d_); !motivo.empty()) return recusar(motivo);
        }
        soltar_segmento(true);
        Segmento s;
        s.bytes = bytes;
        s.info.shmid = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (s.info.shmid < 0) return recusar(std::string("shmget: ") + std::strerror(errno));
        void* p = ::shmat(s.info.shmid, nullptr, 0);
        if (p == reinterpret_cast<void*>(-1)) {
            const int e = errno;
            ::shmctl(s.info.shmid, IPC_RMID, nullptr);
            return recusar(std::string("shmat: ") + std::strerror(e));
        }
        s.info.shmaddr = static_cast<char*>(p);
        s.info.readOnly = False;
        tomar_primeiro_erro(d_);
        const bool pedido = XShmAttach(d_, &s.info);
        XSync(d_, False);
        const bool anexado = pedido && tomar_primeiro_erro(d_) == 0 && !conexao_perdida(d_);
        // Both sides hold it now: it goes with the last of them, even when
        // the process dies without letting go.
        ::shmctl(s.info.shmid, IPC_RMID, nullptr);
        if (!anexado) {
            ::shmdt(p);
            if (conexao_perdida(d_)) return false;
            return recusar("o servidor X recusou o segmento de memória partilhada");
        }
        segmento_ = s;
        return true;
    }

    bool recusar(const std::string& motivo) {
        segmento_recusado_ = true;
        avisar_leitura_pelo_soquete(motivo);
        return false;
    }

    void soltar_segmento(bool servidor_presente) {
        if (!segmento_) return;
        if (servidor_presente) XShmDetach(d_, &segmento_->info);
        ::shmdt(segmento_->info.shmaddr);
        segmento_.reset();
    }

    bool copiar_fundo(Pixmap fundo, const Retangulo& r, Tela& tela) {
        Visual* visual = nullptr;
        int profundidade = 0;
        // Shared memory needs the pixmap's depth to lay out what it gets; a
        // pixmap of another depth than the screen's has no visual to go by.
        if (segmento_) {
            Window rr = 0;
            int x = 0, y = 0;
            unsigned int w = 0, h = 0, borda = 0, p = 0;
            if (!XGetGeometry(d_, fundo, &rr, &x, &y, &w, &h, &borda, &p)) return false;
            if (static_cast<int>(p) == DefaultDepth(d_, DefaultScreen(d_))) {
                profundidade = static_cast<int>(p);
                visual = DefaultVisual(d_, DefaultScreen(d_));
            }
        }
        return copiar(fundo, visual, profundidade, r.esquerda, r.topo, r.largura(), r.altura(), tela, r.largura(), 0,
                      0);
    }

    // Copies the drawable's area (x, y, w, h) into the picture at (dx, dy):
    // through the segment when there is one and the depth has 32-bit pixels,
    // over the socket otherwise.
    bool copiar(Drawable origem, Visual* visual, int profundidade, int x, int y, int w, int h, Tela& tela, int largura,
                int dx, int dy) {
        if (segmento_ && (profundidade == 24 || profundidade == 32)) {
            XImage* img =
                XShmCreateImage(d_, visual, static_cast<unsigned>(profundidade), ZPixmap, segmento_->info.shmaddr,
                                &segmento_->info, static_cast<unsigned>(w), static_cast<unsigned>(h));
            if (img) {
                const bool cabe =
                    img->bits_per_pixel == 32 && static_cast<std::size_t>(img->bytes_per_line) * h <= segmento_->bytes;
                const bool lida = cabe && XShmGetImage(d_, origem, img, x, y, AllPlanes);
                if (lida) transferir(img, w, h, tela, largura, dx, dy);
                // The data is the segment's: only the header is ours to free.
                img->data = nullptr;
                XDestroyImage(img);
                if (lida) {
                    leituras(LeituraDaTela::memoria_partilhada).fetch_add(1);
                    return true;
                }
            }
        }
        XImage* img =
            XGetImage(d_, origem, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (!img) return false;
        transferir(img, w, h, tela, largura, dx, dy);
        XDestroyImage(img);
        leituras(LeituraDaTela::soquete).fetch_add(1);
        return true;
    }

    struct Segmento {
        XShmSegmentInfo info{};
        std::size_t bytes = 0;
    };

    Window barra_;
    LeituraDaTela leitura_;
    std::mutex m_;  // the worker calls in; one call at a time on the connection
    Display* d_ = nullptr;
    std::optional<Segmento> segmento_;
    bool segmento_recusado_ = false;  // on this connection
};

}  // namespace

std::uint64_t conexoes_da_captura_vidro_x11() { return aberturas().load(); }

std::uint64_t leituras_da_captura_vidro_x11(LeituraDaTela por) { return leituras(por).load(); }

std::unique_ptr<plataforma::CapturaDoVidro> criar_captura_vidro_x11(nucleo::IdJanela barra, LeituraDaTela leitura) {
    return std::make_unique<CapturaVidroX11>(barra, leitura);
}

bool captura_vidro_x11_possivel() {
    Conexao c;
    return static_cast<bool>(c);
}

}  // namespace trelvo::plataforma::x11
