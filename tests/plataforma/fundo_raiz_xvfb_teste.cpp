// The wallpaper of a bare window manager on a private X server (run by
// com-xvfb): the image becomes the root's pixmap under both names, the one
// it replaces is freed, and a bad image leaves the wallpaper as it was.
#include "plataforma/x11/fundo_raiz_x11.hpp"

#include <gtest/gtest.h>
// After gtest: Xlib defines None, Bool and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <optional>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#undef Status  // Xlib's macro; ours is the type

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

void imagem(const fs::path& p, int w, int h, Rgb cor, const char* tipo) {
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    gdk_pixbuf_fill(pb, (static_cast<guint32>(cor.r) << 24) | (static_cast<guint32>(cor.g) << 16) |
                            (static_cast<guint32>(cor.b) << 8) | 0xFF);
    ASSERT_TRUE(gdk_pixbuf_save(pb, p.c_str(), tipo, nullptr, nullptr));
    g_object_unref(pb);
}

std::string pedaco_png(const std::string& tipo, const std::string& dados) {
    const std::string corpo = tipo + dados;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : corpo) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    std::string r;
    const auto n = static_cast<std::uint32_t>(dados.size());
    for (int s = 24; s >= 0; s -= 8) r += static_cast<char>((n >> s) & 0xFF);
    r += corpo;
    for (int s = 24; s >= 0; s -= 8) r += static_cast<char>((crc >> s) & 0xFF);
    return r;
}

// A small PNG whose header claims w x h: refused on its size alone, before
// anything is decoded.
void cabecalho_png(const fs::path& p, std::uint32_t w, std::uint32_t h) {
    std::string ihdr;
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr += static_cast<char>((v >> s) & 0xFF);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    // 64 zero bytes, deflated.
    const std::string idat("\x78\x9c\x63\x60\xa0\x0c\x00\x00\x00\x40\x00\x01", 12);
    teste::escrever_arquivo(p, std::string("\x89PNG\r\n\x1a\n") + pedaco_png("IHDR", ihdr) + pedaco_png("IDAT", idat) +
                                   pedaco_png("IEND", ""));
}

int ao_erro(Display*, XErrorEvent*) { return 0; }

class Tela {
public:
    Tela() : d_(XOpenDisplay(nullptr)) { XSetErrorHandler(ao_erro); }
    ~Tela() { XCloseDisplay(d_); }
    std::optional<Pixmap> propriedade(const char* nome) {
        Atom tipo = None;
        int formato = 0;
        unsigned long n = 0, resto = 0;
        unsigned char* dados = nullptr;
        std::optional<Pixmap> r;
        if (XGetWindowProperty(d_, DefaultRootWindow(d_), XInternAtom(d_, nome, False), 0, 1, False, XA_PIXMAP, &tipo,
                               &formato, &n, &resto, &dados) == Success &&
            dados && n == 1 && formato == 32)
            r = *reinterpret_cast<unsigned long*>(dados);
        if (dados) XFree(dados);
        return r;
    }
    bool existe(Pixmap p) {
        Window raiz;
        int x, y;
        unsigned w, h, borda, prof;
        const int ok = XGetGeometry(d_, p, &raiz, &x, &y, &w, &h, &borda, &prof);
        return ok != 0;
    }
    Rgb cor(Drawable d, int x, int y) {
        XImage* i = XGetImage(d_, d, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long p = XGetPixel(i, 0, 0);
        XDestroyImage(i);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    Window raiz() const { return DefaultRootWindow(d_); }

private:
    Display* d_;
};

void perto(Rgb a, Rgb b) {
    EXPECT_NEAR(a.r, b.r, 12);
    EXPECT_NEAR(a.g, b.g, 12);
    EXPECT_NEAR(a.b, b.b, 12);
}

TEST(FundoDaRaiz, ImagemViraOPixmapDaRaizEAAnteriorELiberada) {
    teste::PastaTemporaria tmp;
    imagem(*tmp / "vermelha.png", 64, 32, {220, 20, 30}, "png");
    imagem(*tmp / "azul.jpg", 400, 100, {20, 40, 210}, "jpeg");
    Tela t;

    ASSERT_TRUE(definir_fundo_da_raiz((*tmp / "vermelha.png").string()).ok());
    const auto primeira = t.propriedade("_XROOTPMAP_ID");
    ASSERT_TRUE(primeira);
    EXPECT_EQ(t.propriedade("ESETROOT_PMAP_ID"), primeira);
    perto(t.cor(*primeira, 5, 5), {220, 20, 30});
    perto(t.cor(t.raiz(), 1000, 700), {220, 20, 30});

    ASSERT_TRUE(definir_fundo_da_raiz((*tmp / "azul.jpg").string()).ok());
    const auto segunda = t.propriedade("_XROOTPMAP_ID");
    ASSERT_TRUE(segunda);
    EXPECT_NE(segunda, primeira);
    EXPECT_EQ(t.propriedade("ESETROOT_PMAP_ID"), segunda);
    perto(t.cor(*segunda, 900, 500), {20, 40, 210});
    perto(t.cor(t.raiz(), 10, 10), {20, 40, 210});
    // The first pixmap left with the client that kept it: nothing piles up.
    EXPECT_FALSE(t.existe(*primeira));
}

TEST(FundoDaRaiz, ImagemRuimOuGrandeDemaisDeixaOFundoComoEstava) {
    teste::PastaTemporaria tmp;
    imagem(*tmp / "verde.png", 16, 16, {10, 200, 30}, "png");
    Tela t;
    ASSERT_TRUE(definir_fundo_da_raiz((*tmp / "verde.png").string()).ok());
    const auto antes = t.propriedade("_XROOTPMAP_ID");

    teste::escrever_arquivo(*tmp / "corrompida.jpg", std::string("\xFF\xD8\xFF\xE0") + std::string(200, '\x13'));
    cabecalho_png(*tmp / "enorme.png", 20000, 20000);
    struct Caso {
        const char* arquivo;
        const char* erro;
    };
    for (const auto c : {Caso{"corrompida.jpg", "imagem"}, Caso{"enorme.png", "grande demais (20000×20000)"},
                         Caso{"nao-existe.png", "imagem ilegível"}}) {
        const nucleo::Status s = definir_fundo_da_raiz((*tmp / c.arquivo).string());
        ASSERT_FALSE(s.ok()) << c.arquivo;
        EXPECT_NE(s.erro().find(c.erro), std::string::npos) << c.arquivo << ": " << s.erro();
        EXPECT_EQ(t.propriedade("_XROOTPMAP_ID"), antes) << c.arquivo;
        perto(t.cor(t.raiz(), 3, 3), {10, 200, 30});
    }
}

}  // namespace
}  // namespace trelvo::plataforma
