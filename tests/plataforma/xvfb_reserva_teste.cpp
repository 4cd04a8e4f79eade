// The bar's place beside reservations on a real X server with no window
// manager: the test publishes the work area as a compositor that draws its
// own top panel does (a reservation no window's strut explains).
#include <gtest/gtest.h>
// After gtest: Xlib's None macro breaks its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "plataforma/x11/x11_barra.hpp"

namespace trelvo::plataforma {
namespace {

class ReservaX11 : public testing::Test {
protected:
    void SetUp() override {
        d_ = XOpenDisplay(nullptr);
        ASSERT_NE(d_, nullptr) << "sem display: rode com tests/ferramentas/com-xvfb --sem-gerenciador";
        raiz_ = DefaultRootWindow(d_);
        largura_ = DisplayWidth(d_, DefaultScreen(d_));
        altura_ = DisplayHeight(d_, DefaultScreen(d_));
        barra_ = XCreateSimpleWindow(d_, raiz_, 0, 0, 10, 10, 0, 0, 0);
        XSync(d_, False);
    }
    void TearDown() override {
        if (!d_) return;
        for (const char* p : {"_NET_WORKAREA", "_NET_CLIENT_LIST", "_GTK_WORKAREAS_D0", "_NET_SUPPORTED"})
            XDeleteProperty(d_, raiz_, XInternAtom(d_, p, False));
        XCloseDisplay(d_);
    }
    void publicar(const char* nome, std::vector<unsigned long> v, Window w = 0) {
        XChangeProperty(d_, w ? w : raiz_, XInternAtom(d_, nome, False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()));
        XSync(d_, False);
    }
    // The work area as the manager computes it from a top and a bottom reservation.
    void area(unsigned long topo, unsigned long base) {
        publicar("_NET_WORKAREA",
                 {0, topo, static_cast<unsigned long>(largura_), static_cast<unsigned long>(altura_) - topo - base});
    }
    Retangulo topo(int altura) const { return {0, 0, largura_, altura}; }
    Retangulo base(int altura) const { return {0, altura_ - altura, largura_, altura_}; }

    Display* d_ = nullptr;
    Window raiz_ = 0, barra_ = 0;
    int largura_ = 0, altura_ = 0;
};

// A compositor's own 32 px panel shrinks the work area and reserves it with
// no window: the bar docks below it, and stays there once its own strut
// makes the work area start below the bar.
TEST_F(ReservaX11, DocaAbaixoDoPainelQueOCompositorDesenha) {
    auto shell = criar_shell_appbar_x11();
    ASSERT_TRUE(shell);
    area(32, 0);
    RegistroAppbar r;
    r.janela = barra_;
    r.borda = kBordaTopo;
    r.retangulo = topo(54);
    shell->nova(r);
    shell->consultar_posicao(r);
    EXPECT_EQ(r.retangulo, (Retangulo{0, 32, largura_, 86}));
    shell->definir_posicao(r);
    area(86, 0);  // the manager counts the bar's strut in
    r.retangulo = topo(54);
    shell->consultar_posicao(r);
    EXPECT_EQ(r.retangulo, (Retangulo{0, 32, largura_, 86})) << "a própria reserva esconde o painel";

    // A bottom bar keeps the screen's edge.
    RegistroAppbar b;
    b.janela = XCreateSimpleWindow(d_, raiz_, 0, 0, 10, 10, 0, 0, 0);
    b.borda = kBordaBase;
    b.retangulo = base(54);
    shell->nova(b);
    shell->consultar_posicao(b);
    EXPECT_EQ(b.retangulo, base(54));
}

// What the other docks' struts explain is not counted twice, and the
// manager's per-monitor list wins over the whole screen's work area.
TEST_F(ReservaX11, SoContaOQueNenhumaDocaExplica) {
    const Window doca = XCreateSimpleWindow(d_, raiz_, 0, 0, 10, 10, 0, 0, 0);
    publicar("_NET_WM_STRUT_PARTIAL", {0, 0, 30, 0, 0, 0, 0, 0, 0, static_cast<unsigned long>(largura_ - 1), 0, 0},
             doca);
    publicar("_NET_CLIENT_LIST", {doca});
    const auto l = static_cast<unsigned long>(largura_);
    const auto h = static_cast<unsigned long>(altura_);
    struct Caso {
        const char* nome;
        std::vector<unsigned long> area, por_monitor;
        Retangulo esperado;
    } casos[] = {
        {"a doca explica a área", {0, 30, l, h - 30}, {}, {0, 30, largura_, 84}},
        {"painel do compositor maior que a doca", {0, 40, l, h - 40}, {}, {0, 40, largura_, 94}},
        {"lista por monitor", {0, 30, l, h - 30}, {0, 44, l, h - 44}, {0, 44, largura_, 98}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto shell = criar_shell_appbar_x11();
        publicar("_NET_WORKAREA", c.area);
        if (c.por_monitor.empty()) XDeleteProperty(d_, raiz_, XInternAtom(d_, "_GTK_WORKAREAS_D0", False));
        else publicar("_GTK_WORKAREAS_D0", c.por_monitor);
        RegistroAppbar r;
        r.janela = barra_;
        r.borda = kBordaTopo;
        r.retangulo = topo(54);
        shell->nova(r);
        shell->consultar_posicao(r);
        EXPECT_EQ(r.retangulo, c.esperado);
    }
}

// Whether the window manager reserves edges at all: weston's XWayland manager
// lists neither strut atom, and with no manager nothing is known.
TEST_F(ReservaX11, GerenciadorQueReservaBordas) {
    const auto atomos = [this](std::initializer_list<const char*> nomes) {
        std::vector<unsigned long> v;
        for (const char* n : nomes) v.push_back(XInternAtom(d_, n, False));
        return v;
    };
    EXPECT_EQ(gerenciador_reserva_bordas(), std::nullopt);
    const std::pair<std::vector<unsigned long>, bool> casos[] = {
        {atomos({"_NET_WM_MOVERESIZE", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_ACTIVE_WINDOW"}), false},
        {atomos({"_NET_ACTIVE_WINDOW", "_NET_WM_STRUT_PARTIAL", "_NET_WORKAREA"}), true},
        {atomos({"_NET_WM_STRUT"}), true},
    };
    for (const auto& [suportados, reserva] : casos) {
        XChangeProperty(d_, raiz_, XInternAtom(d_, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(suportados.data()), static_cast<int>(suportados.size()));
        XSync(d_, False);
        EXPECT_EQ(gerenciador_reserva_bordas(), reserva) << suportados.size();
    }
}

}  // namespace
}  // namespace trelvo::plataforma
