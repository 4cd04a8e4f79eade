#include "plataforma/x11/fundo_raiz_x11.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "plataforma/x11/x11_comum.hpp"
#undef Status  // Xlib's macro; ours is the type

namespace trelvo::plataforma {

namespace {

struct Canal {
    int deslocamento = 0;
    int bits = 0;
};

Canal canal_da_mascara(unsigned long mascara) {
    Canal c;
    if (!mascara) return c;
    while (!(mascara & 1ul)) {
        mascara >>= 1;
        ++c.deslocamento;
    }
    while (mascara & 1ul) {
        mascara >>= 1;
        ++c.bits;
    }
    return c;
}

unsigned long no_canal(unsigned char v, const Canal& c) {
    const unsigned long x = c.bits >= 8 ? static_cast<unsigned long>(v) << (c.bits - 8) : v >> (8 - c.bits);
    return x << c.deslocamento;
}

struct Pixbuf {
    GdkPixbuf* p = nullptr;
    explicit Pixbuf(GdkPixbuf* x) : p(x) {}
    Pixbuf(const Pixbuf&) = delete;
    Pixbuf& operator=(const Pixbuf&) = delete;
    ~Pixbuf() {
        if (p) g_object_unref(p);
    }
};

// The image scaled to cover a w x h box (at least that big on both sides).
std::pair<int, int> cobrir(int iw, int ih, int w, int h) {
    const double s = std::max(static_cast<double>(w) / iw, static_cast<double>(h) / ih);
    return {std::max(w, static_cast<int>(std::ceil(iw * s))), std::max(h, static_cast<int>(std::ceil(ih * s)))};
}

// Copies the middle of the image onto the box (x, y, w, h) of the screen image.
void desenhar(XImage* tela, GdkPixbuf* img, const Retangulo& m, const Canal cs[3]) {
    const int iw = gdk_pixbuf_get_width(img), ih = gdk_pixbuf_get_height(img);
    const int canais = gdk_pixbuf_get_n_channels(img);
    const int passo = gdk_pixbuf_get_rowstride(img);
    const guchar* px = gdk_pixbuf_read_pixels(img);
    const int ox = (iw - m.largura()) / 2, oy = (ih - m.altura()) / 2;
    for (int y = std::max(0, m.topo); y < std::min(tela->height, m.base); ++y) {
        const int sy = y - m.topo + oy;
        if (sy < 0 || sy >= ih) continue;
        for (int x = std::max(0, m.esquerda); x < std::min(tela->width, m.direita); ++x) {
            const int sx = x - m.esquerda + ox;
            if (sx < 0 || sx >= iw) continue;
            const guchar* p = px + static_cast<std::ptrdiff_t>(sy) * passo + static_cast<std::ptrdiff_t>(sx) * canais;
            XPutPixel(tela, x, y, no_canal(p[0], cs[0]) | no_canal(p[1], cs[1]) | no_canal(p[2], cs[2]));
        }
    }
}

// The image's size from its header, refused before decoding when it is no
// image or has more pixels than a background may.
nucleo::Resultado<std::pair<int, int>> tamanho_da_imagem(const std::string& caminho) {
    gint iw = 0, ih = 0;
    GdkPixbufFormat* formato = gdk_pixbuf_get_file_info(caminho.c_str(), &iw, &ih);
    if (!formato || iw <= 0 || ih <= 0) return nucleo::erro("imagem ilegível");
    gchar* nome = gdk_pixbuf_format_get_name(formato);
    const bool jpeg = g_strcmp0(nome, "jpeg") == 0;
    g_free(nome);
    const auto pixels = static_cast<std::uint64_t>(iw) * static_cast<std::uint64_t>(ih);
    if (pixels > (jpeg ? kPixelsMaximosDoFundoJpeg : kPixelsMaximosDoFundo))
        return nucleo::erro("imagem grande demais (" + std::to_string(iw) + "×" + std::to_string(ih) + ")");
    return std::pair<int, int>(iw, ih);
}

// Makes the pixmap the root window's background, named where desktops and
// terminals look for it; the one an earlier setter left is freed.
nucleo::Status publicar_fundo(Display* d, Window raiz, Pixmap pm) {
    const Atom xroot = x11::atomo(d, "_XROOTPMAP_ID");
    const Atom esetroot = x11::atomo(d, "ESETROOT_PMAP_ID");
    XGrabServer(d);
    // The pixmap a setter left behind (both names on it) is freed with its
    // retained client; one a running desktop holds has only the first name.
    const auto antigo_x = x11::ler_cardinal(d, raiz, xroot);
    const auto antigo_e = x11::ler_cardinal(d, raiz, esetroot);
    if (antigo_x && antigo_e && *antigo_x == *antigo_e && *antigo_x != None) XKillClient(d, *antigo_e);
    const unsigned long valor = pm;
    XChangeProperty(d, raiz, xroot, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&valor), 1);
    XChangeProperty(d, raiz, esetroot, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&valor),
                    1);
    XSetWindowBackgroundPixmap(d, raiz, pm);
    XClearWindow(d, raiz);
    XUngrabServer(d);
    XSync(d, False);
    if (const int codigo = x11::tomar_primeiro_erro(d); codigo != 0)
        return nucleo::erro("o servidor X recusou o papel de parede (erro " + std::to_string(codigo) + ")");
    return nucleo::Status::sucesso();
}

}  // namespace

nucleo::Status definir_fundo_da_raiz(const std::string& caminho) {
    const auto tamanho = tamanho_da_imagem(caminho);
    if (!tamanho) return tamanho.falha();
    const auto [iw, ih] = *tamanho;

    Display* d = x11::abrir_conexao();
    if (!d) return nucleo::erro("sem tela X11");
    std::unique_ptr<Display, void (*)(Display*)> conexao(d, [](Display* x) { x11::fechar_conexao(x); });
    const int tela = DefaultScreen(d);
    const Window raiz = RootWindow(d, tela);
    Visual* visual = DefaultVisual(d, tela);
    const int profundidade = DefaultDepth(d, tela);
    if (visual->c_class != TrueColor || profundidade < 15)
        return nucleo::erro("a tela não tem cores verdadeiras (profundidade " + std::to_string(profundidade) + ")");
    const int w = DisplayWidth(d, tela), h = DisplayHeight(d, tela);
    const auto mons = x11::monitores(d);

    // Decoded once, at the size of the largest cover, and scaled per monitor.
    int tw = 1, th = 1;
    for (const auto& m : mons) {
        const auto [cw, ch] = cobrir(iw, ih, std::max(1, m.largura()), std::max(1, m.altura()));
        tw = std::max(tw, cw);
        th = std::max(th, ch);
    }
    GError* e = nullptr;
    Pixbuf img(gdk_pixbuf_new_from_file_at_scale(caminho.c_str(), tw, th, FALSE, &e));
    if (!img.p) {
        std::string m = e && e->message ? e->message : "imagem ilegível";
        g_clear_error(&e);
        return nucleo::erro(m);
    }
    XImage* imagem = XCreateImage(d, visual, static_cast<unsigned>(profundidade), ZPixmap, 0, nullptr,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!imagem) return nucleo::erro("sem memória para o papel de parede");
    imagem->data =
        static_cast<char*>(calloc(static_cast<std::size_t>(imagem->bytes_per_line), static_cast<std::size_t>(h)));
    if (!imagem->data) {
        XDestroyImage(imagem);
        return nucleo::erro("sem memória para o papel de parede");
    }
    const Canal cs[3] = {canal_da_mascara(visual->red_mask), canal_da_mascara(visual->green_mask),
                         canal_da_mascara(visual->blue_mask)};
    for (const auto& m : mons) {
        const auto [cw, ch] = cobrir(iw, ih, std::max(1, m.largura()), std::max(1, m.altura()));
        if (cw == gdk_pixbuf_get_width(img.p) && ch == gdk_pixbuf_get_height(img.p)) {
            desenhar(imagem, img.p, m, cs);
        } else {
            Pixbuf escalada(gdk_pixbuf_scale_simple(img.p, cw, ch, GDK_INTERP_BILINEAR));
            if (escalada.p) desenhar(imagem, escalada.p, m, cs);
        }
    }

    // The pixmap stays after this connection closes: it is the background now.
    XSetCloseDownMode(d, RetainPermanent);
    const Pixmap pm =
        XCreatePixmap(d, raiz, static_cast<unsigned>(w), static_cast<unsigned>(h), static_cast<unsigned>(profundidade));
    GC gc = XCreateGC(d, pm, 0, nullptr);
    XPutImage(d, pm, gc, imagem, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(d, gc);
    XDestroyImage(imagem);
    XSync(d, False);
    if (const int codigo = x11::tomar_primeiro_erro(d); codigo != 0) {
        XFreePixmap(d, pm);
        XSetCloseDownMode(d, DestroyAll);
        XSync(d, False);
        return nucleo::erro("o servidor X recusou o papel de parede (erro " + std::to_string(codigo) + ")");
    }

    return publicar_fundo(d, raiz, pm);
}

}  // namespace trelvo::plataforma
