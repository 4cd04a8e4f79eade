// The glass in the running bar on a virtual display with a window manager
// (run under com-xvfb): without a compositing manager the captures fail and
// the bar page's `vidro_quadro` answers nothing; once one runs, it answers
// the desktop's background under the bar, never the bar's own pixels, and a
// window mapped or moved over the bar wakes the capture long before its
// 30-second refresh. Every capture goes through one X connection. A bar
// started before any compositing manager has its page shown the glass as
// soon as one starts, and the frame dropped when it quits. Each test runs
// in a process and on a display of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"
#include "plataforma/x11/captura_vidro_x11.hpp"
// Last: Xlib's macros (None, Status) break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Status

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The background: two colours split at x = 800; the window: a third.
constexpr unsigned long kFundoEsquerda = 0x336699, kFundoDireita = 0xCC8844, kJanela = 0x00FF00;
constexpr int kDivisa = 800;

struct Quadro {
    std::uint64_t versao = 0;
    std::uint32_t largura = 0, altura = 0;
    std::vector<std::uint8_t> pixels;
    std::uint32_t cor(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * largura + x) * 4];
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
};

std::uint64_t le(const std::vector<std::uint8_t>& b, std::size_t de, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{b[de + i]} << (8 * i);
    return v;
}

// The frame newer than `versao` the page would get; none for an empty reply.
std::optional<Quadro> pedir_quadro(trelvo::casca::Aplicacao& app, const trelvo::casca::ManipuladorIpc& ipc,
                                   std::uint64_t versao) {
    auto prometido = std::make_shared<std::promise<trelvo::casca::RespostaIpc::Valor>>();
    auto futuro = prometido->get_future();
    trelvo::casca::ChamadaIpc c;
    c.comando = "vidro_quadro";
    c.args = {{"versao", versao}};
    c.rotulo = "main";
    c.resposta = std::make_shared<trelvo::casca::RespostaIpc>(
        [prometido](trelvo::casca::RespostaIpc::Valor v) { prometido->set_value(std::move(v)); });
    if (!app.no_principal([ipc, c = std::move(c)]() mutable { ipc(std::move(c)); })) return std::nullopt;
    if (futuro.wait_for(10s) != std::future_status::ready) return std::nullopt;
    const auto v = futuro.get();
    EXPECT_EQ(v.tipo, trelvo::casca::RespostaIpc::Valor::Tipo::bytes) << v.erro;
    if (v.bytes.size() <= 16) return std::nullopt;
    Quadro q{le(v.bytes, 0, 8),
             static_cast<std::uint32_t>(le(v.bytes, 8, 4)),
             static_cast<std::uint32_t>(le(v.bytes, 12, 4)),
             {v.bytes.begin() + 16, v.bytes.end()}};
    EXPECT_EQ(q.pixels.size(), std::size_t{q.largura} * q.altura * 4);
    return q;
}

// The colours a frame of the bar must show at column x (screen x = 2x) with
// the window over [janela_de, janela_ate) of the screen.
std::uint32_t esperada(std::uint32_t x, int janela_de, int janela_ate) {
    const int sx = static_cast<int>(x) * 2;
    if (sx >= janela_de && sx < janela_ate) return kJanela;
    return sx < kDivisa ? kFundoEsquerda : kFundoDireita;
}

// The first column whose pixels differ from what the screen has there.
std::string diferenca(const Quadro& q, int janela_de, int janela_ate) {
    for (std::uint32_t y = 0; y < q.altura; ++y)
        for (std::uint32_t x = 0; x < q.largura; ++x)
            if (q.cor(x, y) != esperada(x, janela_de, janela_ate)) {
                char t[96];
                std::snprintf(t, sizeof t, "(%u,%u) is %06x, expected %06x", x, y, q.cor(x, y),
                              esperada(x, janela_de, janela_ate));
                return t;
            }
    return {};
}

// The desktop's background, as a wallpaper setter leaves it: the two
// colours split at kDivisa, set again by `pintar`.
struct Fundo {
    Display* d;
    Window raiz;
    Pixmap pixmap;
    GC gc;
    Atom papel;
    explicit Fundo(Display* d)
        : d(d),
          raiz(DefaultRootWindow(d)),
          pixmap(XCreatePixmap(d, raiz, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)),
                               DefaultDepth(d, DefaultScreen(d)))),
          gc(XCreateGC(d, pixmap, 0, nullptr)),
          papel(XInternAtom(d, "_XROOTPMAP_ID", False)) {
        const int largura = DisplayWidth(d, DefaultScreen(d)), altura = DisplayHeight(d, DefaultScreen(d));
        XSetForeground(d, gc, kFundoEsquerda);
        XFillRectangle(d, pixmap, gc, 0, 0, kDivisa, altura);
        XSetForeground(d, gc, kFundoDireita);
        XFillRectangle(d, pixmap, gc, kDivisa, 0, largura - kDivisa, altura);
        pintar();
    }
    ~Fundo() { XFreeGC(d, gc); }
    void pintar() {
        XChangeProperty(d, raiz, papel, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pixmap), 1);
        XSync(d, False);
    }
};

// Starts xcompmgr and waits until it owns the compositing manager's selection.
pid_t iniciar_xcompmgr(Display* d) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("xcompmgr"), const_cast<char*>("-n"), nullptr};
    EXPECT_EQ(posix_spawnp(&pid, "xcompmgr", nullptr, nullptr, argv, environ), 0);
    const Atom cm = XInternAtom(d, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(d))).c_str(), False);
    EXPECT_TRUE(teste::esperar_ate([&] { return XGetSelectionOwner(d, cm) != None; }, 10s));
    return pid;
}

void encerrar(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

void sem_erros_no_log(const fs::path& pasta) {
    for (const auto& l : teste::linhas(teste::ler_arquivo(pasta / "Trelvo" / "trelvo.log"))) {
        auto j = trelvo::nucleo::Json::parse(l, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.value("nivel", "") != "erro") << l;
    }
}

constexpr const char* kConfigComVidro =
    R"({"consentimentoRespondido": true, "boasVindasConcluida": true, "vidro": true})";

TEST(VidroPontaAPonta, QuadroDoFundoEJanelaQueCruzaABarra) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    teste::escrever_arquivo(*tmp / "Trelvo" / "config.json", kConfigComVidro);

    std::unique_ptr<Display, decltype(&XCloseDisplay)> tela(XOpenDisplay(nullptr), &XCloseDisplay);
    Display* d = tela.get();
    ASSERT_NE(d, nullptr);
    Fundo fundo(d);
    pid_t xcompmgr = 0;

    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    trelvo::casca::ManipuladorIpc ipc;
    auto despachante = p.despachante;
    p.despachante = [&](std::shared_ptr<trelvo::app::ConfigGerenciada> c) {
        ipc = despachante(std::move(c));
        return ipc;
    };
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        // Without a compositing manager windows keep no contents of their
        // own, so no capture could succeed: the worker makes none and no
        // frame shows.
        std::this_thread::sleep_for(2500ms);
        EXPECT_FALSE(pedir_quadro(app, ipc, 0).has_value()) << "a frame without a compositing manager";
        EXPECT_EQ(trelvo::plataforma::x11::conexoes_da_captura_vidro_x11(), 0u)
            << "the glass worker captured without a compositing manager";

        // A compositing manager arrives; a new wallpaper wakes the capture.
        xcompmgr = iniciar_xcompmgr(d);
        fundo.pintar();

        // That burst: the background under the bar.
        std::optional<Quadro> q;
        const bool veio = teste::esperar_ate([&] { return (q = pedir_quadro(app, ipc, 0)).has_value(); }, 60s);
        EXPECT_TRUE(veio) << "the running bar published no frame";
        if (veio) {
            EXPECT_EQ(q->largura, static_cast<std::uint32_t>(DisplayWidth(d, DefaultScreen(d))) / 2);
            EXPECT_GT(q->altura, 0u);
            EXPECT_EQ(diferenca(*q, -1, -1), "");
            // The burst is over; a new frame now comes only from a wake-up
            // (or the refresh, 30 s away).
            std::this_thread::sleep_for(2500ms);
            const std::uint64_t antes = pedir_quadro(app, ipc, 0)->versao;

            XSetWindowAttributes at{};
            at.override_redirect = True;
            at.background_pixel = kJanela;
            Window janela = XCreateWindow(d, DefaultRootWindow(d), 1000, 0, 100, 300, 0, CopyFromParent, InputOutput,
                                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &at);
            XMapRaised(d, janela);
            XSync(d, False);
            std::optional<Quadro> com;
            EXPECT_TRUE(teste::esperar_ate(
                [&] { return (com = pedir_quadro(app, ipc, antes)) && diferenca(*com, 1000, 1100).empty(); }, 10s))
                << (com ? diferenca(*com, 1000, 1100) : "no new frame after the window crossed the bar");

            // Moved along the bar: the new place shows, the old one is background again.
            std::this_thread::sleep_for(2500ms);
            const std::uint64_t depois = pedir_quadro(app, ipc, 0)->versao;
            XMoveWindow(d, janela, 200, 0);
            XSync(d, False);
            EXPECT_TRUE(teste::esperar_ate(
                [&] { return (com = pedir_quadro(app, ipc, depois)) && diferenca(*com, 200, 300).empty(); }, 10s))
                << (com ? diferenca(*com, 200, 300) : "no new frame after the window moved");
            XDestroyWindow(d, janela);
            XSync(d, False);
        }
        EXPECT_EQ(trelvo::plataforma::x11::conexoes_da_captura_vidro_x11(), 1u)
            << "every burst on the same X connection";
        app.no_principal([&app] { app.sair(0); });
    });
    EXPECT_EQ(codigo, 0);
    sem_erros_no_log(*tmp);
    encerrar(xcompmgr);
}

// What the bar page's glass asked: its start (its first questions are
// sent as it mounts) and the answers to `vidro_quadro` that held a frame.
struct PedidosDaPagina {
    std::mutex m;
    bool montado = false;
    int quadros = 0;
    bool montou() {
        std::lock_guard lk(m);
        return montado;
    }
    int recebidos() {
        std::lock_guard lk(m);
        return quadros;
    }
};

TEST(VidroPontaAPonta, GerenciadorDeComposicaoQueChegaDepoisDaPagina) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    teste::escrever_arquivo(*tmp / "Trelvo" / "config.json", kConfigComVidro);
    std::unique_ptr<Display, decltype(&XCloseDisplay)> tela(XOpenDisplay(nullptr), &XCloseDisplay);
    Display* d = tela.get();
    ASSERT_NE(d, nullptr);
    Fundo fundo(d);
    pid_t xcompmgr = 0;

    // The page's own questions are watched; the test asks past the watch.
    PedidosDaPagina pagina;
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    trelvo::casca::ManipuladorIpc ipc;
    auto despachante = p.despachante;
    p.despachante = [&](std::shared_ptr<trelvo::app::ConfigGerenciada> c) -> trelvo::casca::ManipuladorIpc {
        ipc = despachante(std::move(c));
        return [interno = ipc, &pagina](trelvo::casca::ChamadaIpc ch) {
            if (ch.comando == "vidro_depurar") {
                std::lock_guard lk(pagina.m);
                pagina.montado = true;
            }
            if (ch.comando == "vidro_quadro")
                ch.resposta = std::make_shared<trelvo::casca::RespostaIpc>(
                    [original = ch.resposta, &pagina](trelvo::casca::RespostaIpc::Valor v) {
                        if (v.bytes.size() > 16) {
                            std::lock_guard lk(pagina.m);
                            ++pagina.quadros;
                        }
                        if (v.tipo == trelvo::casca::RespostaIpc::Valor::Tipo::bytes)
                            original->bytes(std::move(v.bytes));
                        else if (v.tipo == trelvo::casca::RespostaIpc::Valor::Tipo::erro)
                            original->erro(std::move(v.erro));
                        else original->ok(std::move(v.json));
                    });
            interno(std::move(ch));
        };
    };
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        // The bar starts before any compositing manager, as at many a
        // session's start: its page's glass starts and finds nothing to show.
        EXPECT_TRUE(teste::esperar_ate([&] { return pagina.montou(); }, 60s)) << "the bar page's glass never started";
        EXPECT_EQ(pagina.recebidos(), 0) << "a frame without a compositing manager";

        // One starts: the page polls (again) and gets the background under the bar.
        xcompmgr = iniciar_xcompmgr(d);
        EXPECT_TRUE(teste::esperar_ate([&] { return pagina.recebidos() > 0; }, 20s))
            << "the page got no frame after the compositing manager started";
        const auto q = pedir_quadro(app, ipc, 0);
        EXPECT_TRUE(q && diferenca(*q, -1, -1).empty()) << (q ? diferenca(*q, -1, -1) : "no frame held");

        // It quits: no frame is held any more.
        encerrar(xcompmgr);
        xcompmgr = 0;
        EXPECT_TRUE(teste::esperar_ate([&] { return !pedir_quadro(app, ipc, 0).has_value(); }, 10s))
            << "the frame outlived the compositing manager";
        app.no_principal([&app] { app.sair(0); });
    });
    EXPECT_EQ(codigo, 0);
    sem_erros_no_log(*tmp);
    encerrar(xcompmgr);
}

}  // namespace
