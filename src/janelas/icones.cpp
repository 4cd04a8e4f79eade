#include "janelas/icones.hpp"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "nucleo/codificacao.hpp"

namespace trelvo::janelas {

namespace {

// Larger images are refused rather than encoded (64 px is what is asked).
constexpr std::int64_t kMaiorLado = 4096;

bool dimensoes_validas(const plataforma::Bitmap& b) {
    return b.largura >= 1 && b.altura >= 1 && b.largura <= kMaiorLado && b.altura <= kMaiorLado &&
           b.bgra.size() >= static_cast<std::size_t>(b.largura) * static_cast<std::size_t>(b.altura) * 4;
}

bool sem_alfa(const plataforma::Bitmap& b) {
    const std::size_t n = static_cast<std::size_t>(b.largura) * static_cast<std::size_t>(b.altura);
    for (std::size_t i = 0; i < n; ++i)
        if (b.bgra[i * 4 + 3] != 0) return false;
    return true;
}

}  // namespace

Icone bitmap_para_png(const plataforma::Bitmap& b, bool premultiplicado) {
    if (!dimensoes_validas(b)) return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(b.largura) * static_cast<std::size_t>(b.altura);
    std::vector<std::uint8_t> rgba(n * 4);
    const bool opaca = sem_alfa(b);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &b.bgra[i * 4];
        std::uint8_t* q = &rgba[i * 4];
        std::uint16_t r = p[2], g = p[1], bl = p[0];
        const std::uint16_t a = opaca ? 255 : p[3];
        if (!opaca && premultiplicado && a >= 1 && a <= 254) {
            const auto desfazer = [a](std::uint16_t c) {
                const std::uint16_t v = static_cast<std::uint16_t>((c * 255 + a / 2) / a);
                return std::min<std::uint16_t>(255, v);
            };
            r = desfazer(r);
            g = desfazer(g);
            bl = desfazer(bl);
        }
        q[0] = static_cast<std::uint8_t>(r);
        q[1] = static_cast<std::uint8_t>(g);
        q[2] = static_cast<std::uint8_t>(bl);
        q[3] = static_cast<std::uint8_t>(a);
    }

    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(b.largura);
    img.height = static_cast<png_uint_32>(b.altura);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t tamanho = 0;
    if (!png_image_write_to_memory(&img, nullptr, &tamanho, 0, rgba.data(), 0, nullptr) || tamanho == 0) {
        png_image_free(&img);
        return std::nullopt;
    }
    std::vector<std::uint8_t> png(tamanho);
    if (!png_image_write_to_memory(&img, png.data(), &tamanho, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    png.resize(tamanho);
    return "data:image/png;base64," + nucleo::base64(png);
}

plataforma::Bitmap reduzir_bitmap(const plataforma::Bitmap& b, int lado) {
    if (!dimensoes_validas(b) || lado < 1 || (b.largura <= lado && b.altura <= lado)) return b;
    const double escala = static_cast<double>(lado) / std::max(b.largura, b.altura);
    plataforma::Bitmap out;
    out.largura = std::max(1, static_cast<int>(b.largura * escala + 0.5));
    out.altura = std::max(1, static_cast<int>(b.altura * escala + 0.5));
    out.largura = std::min(out.largura, lado);
    out.altura = std::min(out.altura, lado);
    out.bgra.assign(static_cast<std::size_t>(out.largura) * out.altura * 4, 0);
    const bool opaca = sem_alfa(b);
    for (int y = 0; y < out.altura; ++y) {
        const int y0 = static_cast<int>(static_cast<std::int64_t>(y) * b.altura / out.altura);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * b.altura / out.altura));
        for (int x = 0; x < out.largura; ++x) {
            const int x0 = static_cast<int>(static_cast<std::int64_t>(x) * b.largura / out.largura);
            const int x1 =
                std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(x + 1) * b.largura / out.largura));
            // Colours are averaged weighted by their alpha, so transparent
            // pixels don't darken the edges.
            std::uint64_t soma[3] = {0, 0, 0}, soma_a = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = &b.bgra[(static_cast<std::size_t>(sy) * b.largura + sx) * 4];
                    const std::uint64_t a = opaca ? 255 : p[3];
                    for (int c = 0; c < 3; ++c) soma[c] += b.premultiplicado && !opaca ? p[c] * 255ull : p[c] * a;
                    soma_a += a;
                    ++n;
                }
            std::uint8_t* q = &out.bgra[(static_cast<std::size_t>(y) * out.largura + x) * 4];
            for (int c = 0; c < 3; ++c)
                q[c] = soma_a ? static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (soma[c] + soma_a / 2) / soma_a))
                              : 0;
            q[3] = static_cast<std::uint8_t>((soma_a + n / 2) / n);
        }
    }
    return out;
}

const Icone& CacheDeIcones::obter(const std::string& chave, const std::function<Icone()>& produtor) {
    if (auto it = icones_.find(chave); it != icones_.end()) return it->second;
    return icones_.emplace(chave, produtor()).first->second;
}

namespace {

Icone codificar(std::optional<plataforma::Bitmap> b) {
    if (!b) return std::nullopt;
    const bool premultiplicado = b->premultiplicado;
    if (b->largura > kLadoDoIcone || b->altura > kLadoDoIcone) {
        // The reduction hands back straight alpha.
        return bitmap_para_png(reduzir_bitmap(*b, kLadoDoIcone), false);
    }
    return bitmap_para_png(*b, premultiplicado);
}

}  // namespace

Icone icone_do_app(plataforma::CatalogoDeAplicativos& catalogo, std::string_view id) {
    return codificar(catalogo.icone_do_app(id, kLadoDoIcone));
}

Icone icone_do_arquivo(plataforma::CatalogoDeAplicativos& catalogo, std::string_view caminho) {
    return codificar(catalogo.icone_do_arquivo(caminho, kLadoDoIcone));
}

Icone icone_da_janela(plataforma::LeitorDeJanelas& leitor, nucleo::IdJanela janela) {
    return codificar(leitor.icone_da_janela(janela, kLadoDoIcone));
}

}  // namespace trelvo::janelas
