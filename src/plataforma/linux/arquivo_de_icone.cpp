#include "plataforma/linux/arquivo_de_icone.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/arquivo_limitado.hpp"
#include "nucleo/log.hpp"
#include "plataforma/linux/png.hpp"

namespace trelvo::plataforma {

namespace fs = std::filesystem;

namespace {

// Width and height from a pixmap's first string ("w h colours chars"), read
// before decoding so a header asking for a huge image is refused unallocated.
std::optional<std::pair<long, long>> lados_do_xpm(std::string_view texto) {
    const auto chave = texto.find('{');
    if (chave == std::string_view::npos || texto.substr(0, chave).find("XPM") == std::string_view::npos)
        return std::nullopt;
    const auto aspas = texto.find('"', chave);
    if (aspas == std::string_view::npos) return std::nullopt;
    const auto fim = texto.find('"', aspas + 1);
    if (fim == std::string_view::npos) return std::nullopt;
    const std::string valores(texto.substr(aspas + 1, fim - aspas - 1));
    char* resto = nullptr;
    const long largura = std::strtol(valores.c_str(), &resto, 10);
    const char* depois = resto;
    const long altura = std::strtol(depois, &resto, 10);
    if (resto == depois) return std::nullopt;
    return std::pair{largura, altura};
}

struct Pedido {
    int lado;
    bool vetor;
};

// Drawings take the asked side; pixmaps are only ever reduced.
void ao_saber_o_tamanho(GdkPixbufLoader* leitor, gint largura, gint altura, gpointer dados) {
    const auto* p = static_cast<const Pedido*>(dados);
    if (largura < 1 || altura < 1) return;
    if (!p->vetor && largura <= p->lado && altura <= p->lado) return;
    const double escala = static_cast<double>(p->lado) / std::max(largura, altura);
    const int l = std::clamp(static_cast<int>(std::lround(largura * escala)), 1, p->lado);
    const int a = std::clamp(static_cast<int>(std::lround(altura * escala)), 1, p->lado);
    gdk_pixbuf_loader_set_size(leitor, l, a);
}

std::optional<Bitmap> bitmap_do_pixbuf(GdkPixbuf* pb) {
    if (!pb || gdk_pixbuf_get_colorspace(pb) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pb) != 8)
        return std::nullopt;
    const int largura = gdk_pixbuf_get_width(pb), altura = gdk_pixbuf_get_height(pb);
    const int canais = gdk_pixbuf_get_n_channels(pb);
    const bool alfa = gdk_pixbuf_get_has_alpha(pb);
    if (largura < 1 || altura < 1 || static_cast<std::uint32_t>(largura) > kMaiorLadoDePng ||
        static_cast<std::uint32_t>(altura) > kMaiorLadoDePng || canais != (alfa ? 4 : 3))
        return std::nullopt;
    const int passo = gdk_pixbuf_get_rowstride(pb);
    const guint8* px = gdk_pixbuf_read_pixels(pb);
    Bitmap b;
    b.largura = largura;
    b.altura = altura;
    b.bgra.resize(static_cast<std::size_t>(largura) * static_cast<std::size_t>(altura) * 4);
    for (int y = 0; y < altura; ++y) {
        const guint8* linha = px + static_cast<std::size_t>(y) * static_cast<std::size_t>(passo);
        for (int x = 0; x < largura; ++x) {
            const guint8* p = linha + static_cast<std::size_t>(x) * static_cast<std::size_t>(canais);
            std::uint8_t* q = &b.bgra[(static_cast<std::size_t>(y) * largura + x) * 4];
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = alfa ? p[3] : 255;
        }
    }
    return b;
}

std::optional<Bitmap> decodificar(const std::string& bytes, FormatoDeIcone formato, int lado) {
    const char* tipo = formato == FormatoDeIcone::svg ? "svg" : "xpm";
    GError* erro = nullptr;
    // Only the loader of the file's own format: a file named .svg is never
    // handed to another of gdk-pixbuf's readers.
    GdkPixbufLoader* leitor = gdk_pixbuf_loader_new_with_type(tipo, &erro);
    if (!leitor) {
        const std::string motivo = erro ? erro->message : "?";
        if (erro) g_error_free(erro);
        nucleo::registrar_aviso_uma_vez(std::string("icones-") + tipo, "janelas",
                                        std::string("ícones ") + tipo + " indisponíveis: " + motivo);
        return std::nullopt;
    }
    Pedido pedido{lado, formato == FormatoDeIcone::svg};
    g_signal_connect(leitor, "size-prepared", G_CALLBACK(ao_saber_o_tamanho), &pedido);
    const bool escrito =
        gdk_pixbuf_loader_write(leitor, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &erro);
    if (erro) g_clear_error(&erro);
    // Closed even after a failed write: the loader expects it before release.
    const bool fechado = gdk_pixbuf_loader_close(leitor, &erro);
    if (erro) g_clear_error(&erro);
    std::optional<Bitmap> b;
    if (escrito && fechado) b = bitmap_do_pixbuf(gdk_pixbuf_loader_get_pixbuf(leitor));
    g_object_unref(leitor);
    return b;
}

}  // namespace

std::optional<FormatoDeIcone> formato_de_icone(const fs::path& arquivo) {
    const std::string ext = arquivo.extension().string();
    if (ext == ".png") return FormatoDeIcone::png;
    if (ext == ".svg") return FormatoDeIcone::svg;
    if (ext == ".xpm") return FormatoDeIcone::xpm;
    return std::nullopt;
}

std::optional<Bitmap> ler_arquivo_de_icone(const fs::path& arquivo, int lado) {
    const auto formato = formato_de_icone(arquivo);
    if (!formato || lado < 1) return std::nullopt;
    if (*formato == FormatoDeIcone::png) return ler_arquivo_png(arquivo);
    const auto bytes = nucleo::ler_arquivo_limitado(arquivo, kMaiorArquivoDeIcone);
    if (!bytes || bytes->empty()) return std::nullopt;
    if (*formato == FormatoDeIcone::xpm) {
        const auto lados = lados_do_xpm(*bytes);
        if (!lados || lados->first < 1 || lados->second < 1 || lados->first > static_cast<long>(kMaiorLadoDePng) ||
            lados->second > static_cast<long>(kMaiorLadoDePng))
            return std::nullopt;
    }
    return decodificar(*bytes, *formato, lado);
}

}  // namespace trelvo::plataforma
