// The glass in the running bar on a virtual display with a window manager
// (run under com-xvfb): without a compositing manager the captures fail and
// the bar page's `vidro_quadro` answers nothing; once one runs, it answers
// the desktop's background under the bar, never the bar's own pixels, and a
// window mapped or moved over the bar wakes the capture long before its
// 30-second refresh. Every capture goes through one X connection.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <future>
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

TEST(VidroPontaAPonta, QuadroDoFundoEJanelaQueCruzaABarra) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    teste::escrever_arquivo(*tmp / "Trelvo" / "config.json",
                            R"({"consentimentoRespondido": true, "boasVindasConcluida": true, "vidro": true})");

    // The desktop's background, as a wallpaper setter leaves it.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window raiz = DefaultRootWindow(d);
    const int scr = DefaultScreen(d);
    Pixmap fundo = XCreatePixmap(d, raiz, DisplayWidth(d, scr), DisplayHeight(d, scr), DefaultDepth(d, scr));
    GC gc = XCreateGC(d, fundo, 0, nullptr);
    XSetForeground(d, gc, kFundoEsquerda);
    XFillRectangle(d, fundo, gc, 0, 0, kDivisa, DisplayHeight(d, scr));
    XSetForeground(d, gc, kFundoDireita);
    XFillRectangle(d, fundo, gc, kDivisa, 0, DisplayWidth(d, scr) - kDivisa, DisplayHeight(d, scr));
    const Atom papel = XInternAtom(d, "_XROOTPMAP_ID", False);
    const auto pintar_fundo = [d, raiz, papel, &fundo] {
        XChangeProperty(d, raiz, papel, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&fundo), 1);
        XSync(d, False);
    };
    pintar_fundo();
    pid_t xcompmgr = 0;

    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    trelvo::casca::ManipuladorIpc ipc;
    auto despachante = p.despachante;
    p.despachante = [&](std::shared_ptr<trelvo::app::ConfigGerenciada> c) {
        ipc = despachante(std::move(c));
        return ipc;
    };
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        // The start-up burst without a compositing manager: windows keep no
        // contents of their own, so every capture fails and no frame shows.
        const bool tentou =
            teste::esperar_ate([] { return trelvo::plataforma::x11::conexoes_da_captura_vidro_x11() > 0; }, 60s);
        EXPECT_TRUE(tentou) << "the glass worker never captured";
        std::this_thread::sleep_for(2500ms);
        EXPECT_FALSE(pedir_quadro(app, ipc, 0).has_value()) << "a frame without a compositing manager";

        // A compositing manager arrives; a new wallpaper wakes the capture.
        char* argv[] = {const_cast<char*>("xcompmgr"), const_cast<char*>("-n"), nullptr};
        EXPECT_EQ(posix_spawnp(&xcompmgr, "xcompmgr", nullptr, nullptr, argv, environ), 0);
        const Atom cm = XInternAtom(d, ("_NET_WM_CM_S" + std::to_string(scr)).c_str(), False);
        EXPECT_TRUE(teste::esperar_ate([&] { return XGetSelectionOwner(d, cm) != None; }, 10s));
        pintar_fundo();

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
    for (const auto& l : teste::linhas(teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log"))) {
        auto j = trelvo::nucleo::Json::parse(l, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.value("nivel", "") != "erro") << l;
    }

    if (xcompmgr > 0) {
        ::kill(xcompmgr, SIGTERM);
        ::waitpid(xcompmgr, nullptr, 0);
    }
    XFreeGC(d, gc);
    XCloseDisplay(d);
}

}  // namespace
