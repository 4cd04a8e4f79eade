// The desktop's text scale in the real program (run under com-xvfb with Xft.dpi 192 loaded by xrdb and
// no GDK_SCALE): the web view draws every page at twice its size, so the bar's window is twice its
// height and its page still gets its whole height, and a real click on a tile opens its panel beside
// that tile, above the bar.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "barra/estado.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/relatos_da_pagina.hpp"
#include "nucleo/json.hpp"

// After the program's headers: Xlib defines Status, Bool and None as macros.
#include <X11/Xlib.h>
#undef Status

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

// Screen pixels per page pixel at Xft.dpi 192 with no window scale.
constexpr double kZoom = 2.0;

struct Retangulo {
    int x = 0, y = 0, largura = 0, altura = 0;
};

// Where the X server shows a window (on the root), if it is viewable.
std::optional<Retangulo> no_servidor(Display* d, const std::shared_ptr<trelvo::casca::Janela>& j) {
    const auto n = j->janela_nativa();
    if (!n.ok() || !*n) return std::nullopt;
    const Window w = static_cast<Window>(*n);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return std::nullopt;
    Retangulo r{0, 0, a.width, a.height};
    Window filho = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &r.x, &r.y, &filho);
    return r;
}

std::string texto(const std::optional<Retangulo>& r) {
    if (!r) return "(não visível)";
    return std::to_string(r->largura) + "x" + std::to_string(r->altura) + "+" + std::to_string(r->x) + "+" +
           std::to_string(r->y);
}

// The bar's page: its size, the GitHub tile's box and its monitor's width (the welcome fits the
// widgets to it), in page pixels.
constexpr const char* kMedirBarra = R"JS(
(async () => {
  const t = document.querySelector('.widget-casca[data-widget="github-avisos"] > *');
  const r = t ? t.getBoundingClientRect() : null;
  const m = await window.__TRELVO__.consultar('monitorAtual').catch(() => null);
  window.__TRELVO__.emitir('teste-estado', {
    largura: innerWidth, altura: innerHeight,
    ladrilho: r && r.width > 0 ? { esquerda: r.left, direita: r.right, topo: r.top, base: r.bottom } : null,
    monitor: m && m.escala > 0 ? m.largura / m.escala : null,
  });
})();)JS";

constexpr const char* kMedirPainel = R"JS(
window.__TRELVO__.emitir('teste-estado', { largura: innerWidth, altura: innerHeight });)JS";

TEST(PontaAPonta, BarraEPaineisSeguemAEscalaDoTextoDaAreaDeTrabalho) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    ASSERT_STREQ(std::getenv("TRELVO_XFT_DPI"), "192") << "run under com-xvfb with TRELVO_XFT_DPI=192";
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path pasta = *tmp / "Trelvo";
    fs::create_directories(pasta);
    {
        std::ofstream f(pasta / "config.json");
        f << R"({"idioma":"en","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
             R"("posicao":"base","tamanho":"media","widgets":["github-avisos","notas","relogio"]})";
    }
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);

    std::map<std::string, Json> visto;
    std::optional<Retangulo> barra_x, painel_x;
    const int codigo = teste::rodar_conduzido(trelvo::app::pecas_do_programa(), [&](trelvo::casca::Aplicacao& app) {
        teste::RelatosDaPagina relatos(app);
        std::shared_ptr<trelvo::casca::Janela> barra;
        Json b, antes;
        // Docked at its height once the page has laid the tile out, and the tile stays where it is
        // between two looks (other tiles fill in as their readings come).
        teste::esperar_ate(
            [&] {
                if (!barra && !(barra = teste::janela_visivel(app, "main"))) return false;
                antes = std::exchange(b, relatos.pedir(barra, kMedirBarra));
                barra_x = no_servidor(d, barra);
                return b.is_object() && b["ladrilho"].is_object() && b == antes && barra_x &&
                       barra_x->altura == static_cast<int>(std::lround(b["altura"].get<double>() * kZoom)) &&
                       barra_x->altura >= trelvo::barra::altura_para_tamanho(trelvo::nucleo::TamanhoBarra::Media);
            },
            60s);
        visto["barra"] = b;
        if (b.is_object() && b["ladrilho"].is_object() && barra_x) {
            const auto& t = b["ladrilho"];
            const int x =
                barra_x->x +
                static_cast<int>(std::lround((t["esquerda"].get<double>() + t["direita"].get<double>()) / 2 * kZoom));
            const int y =
                barra_x->y +
                static_cast<int>(std::lround((t["topo"].get<double>() + t["base"].get<double>()) / 2 * kZoom));
            // A real click, as a user gives it.
            std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1").c_str());
            std::shared_ptr<trelvo::casca::Janela> painel;
            Json p;
            // Placed and sized for its page (which reports its size once it has laid itself out).
            teste::esperar_ate(
                [&] {
                    if (!painel && !(painel = teste::painel_visivel(app))) return false;
                    p = relatos.pedir(painel, kMedirPainel);
                    painel_x = no_servidor(d, painel);
                    return p.is_object() && painel_x &&
                           painel_x->y + painel_x->altura == barra_x->y - static_cast<int>(8 * kZoom);
                },
                20s);
            visto["painel"] = p;
        }
        teste::sair_pela_bandeja(app);
    });
    XCloseDisplay(d);

    const int base = trelvo::barra::altura_para_tamanho(trelvo::nucleo::TamanhoBarra::Media);
    ASSERT_TRUE(visto["barra"].is_object()) << "a barra não respondeu";
    // The page has the bar's whole height at its own scale: nothing of a tile is cut.
    EXPECT_EQ(visto["barra"]["altura"], Json(base)) << visto["barra"].dump();
    ASSERT_TRUE(barra_x) << "a barra não está na tela";
    // The monitor's width as the page counts it, as the welcome fits the widgets to it.
    EXPECT_EQ(visto["barra"]["monitor"], Json(1920 / kZoom)) << visto["barra"].dump();
    EXPECT_EQ(barra_x->altura, static_cast<int>(base * kZoom)) << "barra " << texto(barra_x);
    ASSERT_TRUE(visto["barra"]["ladrilho"].is_object())
        << "o ladrilho do GitHub não apareceu: " << visto["barra"].dump();
    ASSERT_TRUE(painel_x) << "o clique no ladrilho não abriu o painel";
    const auto& t = visto["barra"]["ladrilho"];
    const double centro = barra_x->x + (t["esquerda"].get<double>() + t["direita"].get<double>()) / 2 * kZoom;
    // Beside its tile: the panel spans the tile's centre, inside the bar's ends, 8 page pixels above it.
    EXPECT_LE(painel_x->x, centro) << "painel " << texto(painel_x) << ", ladrilho em " << centro << " "
                                   << visto["barra"].dump();
    EXPECT_GE(painel_x->x + painel_x->largura, centro)
        << "painel " << texto(painel_x) << ", ladrilho em " << centro << " " << visto["barra"].dump();
    EXPECT_GE(painel_x->x, barra_x->x + 8 * kZoom) << "painel " << texto(painel_x);
    EXPECT_EQ(painel_x->y + painel_x->altura, barra_x->y - 8 * kZoom)
        << "painel " << texto(painel_x) << ", barra " << texto(barra_x);
    EXPECT_EQ(codigo, 0);
    if (::testing::Test::HasFailure())
        std::printf("trelvo.log:\n%s\n", teste::ler_arquivo(pasta / "trelvo.log").c_str());
}

}  // namespace
