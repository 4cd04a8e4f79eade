// Icons as PNG URLs: the pixel conversion (premultiplied in, straight out),
// reduction to the icon size, the cache, and the choice among a window's
// own icons.
#include <gtest/gtest.h>

#include "ferramentas/de_base64.hpp"
#include "janelas/icones.hpp"
#include "plataforma/falsos/janelas_falsas.hpp"
#include "plataforma/linux/png.hpp"
#include "plataforma/x11/x11_janelas.hpp"

namespace trelvo::janelas {
namespace {

using plataforma::Bitmap;
using plataforma::bitmap_liso;

// The icon URL back to pixels as R, G, B, A.
std::vector<std::uint8_t> rgba_do_icone(const Icone& i, int* largura = nullptr) {
    constexpr std::string_view kPrefixo = "data:image/png;base64,";
    EXPECT_TRUE(i && i->starts_with(kPrefixo));
    if (!i) return {};
    const auto png = teste::de_base64(std::string_view(*i).substr(kPrefixo.size()));
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    // Colour type 6 (RGBA), depth 8, in the header chunk.
    EXPECT_EQ(png.at(24), 8);
    EXPECT_EQ(png.at(25), 6);
    const auto b = plataforma::ler_png(png);
    EXPECT_TRUE(b);
    if (!b) return {};
    if (largura) *largura = b->largura;
    std::vector<std::uint8_t> out;
    for (std::size_t k = 0; k + 3 < b->bgra.size(); k += 4)
        out.insert(out.end(), {b->bgra[k + 2], b->bgra[k + 1], b->bgra[k], b->bgra[k + 3]});
    return out;
}

Bitmap pixels(std::initializer_list<std::array<std::uint8_t, 4>> bgra) {
    Bitmap b;
    b.largura = static_cast<int>(bgra.size());
    b.altura = 1;
    for (const auto& p : bgra) b.bgra.insert(b.bgra.end(), p.begin(), p.end());
    return b;
}

TEST(BitmapParaPng, IdaEVolta) {
    struct Caso {
        const char* nome;
        Bitmap b;
        bool premultiplicado;
        std::vector<std::uint8_t> rgba;
    };
    const Caso casos[] = {
        {"pré-multiplicado", pixels({{64, 0, 128, 128}}), true, {255, 0, 128, 128}},
        {"pré-multiplicado: alfa 0 e 255 mantêm as cores",
         pixels({{10, 20, 30, 0}, {40, 50, 60, 255}, {2, 2, 2, 1}}),
         true,
         {30, 20, 10, 0, 60, 50, 40, 255, 255, 255, 255, 1}},
        {"alfa direto só troca a ordem",
         pixels({{64, 0, 128, 128}, {1, 2, 3, 4}}),
         false,
         {128, 0, 64, 128, 3, 2, 1, 4}},
        {"todo alfa zero fica opaco", pixels({{1, 2, 3, 0}, {4, 5, 6, 0}}), true, {3, 2, 1, 255, 6, 5, 4, 255}},
        {"todo alfa zero, direto", pixels({{1, 2, 3, 0}}), false, {3, 2, 1, 255}},
    };
    for (const auto& c : casos) EXPECT_EQ(rgba_do_icone(bitmap_para_png(c.b, c.premultiplicado)), c.rgba) << c.nome;

    EXPECT_FALSE(bitmap_para_png(Bitmap{}, false)) << "empty";
    Bitmap sem_altura = bitmap_liso(4, 1, 1, 1, 1, 1);
    sem_altura.altura = 0;
    EXPECT_FALSE(bitmap_para_png(sem_altura, false));
    Bitmap curto = bitmap_liso(4, 4, 1, 1, 1, 1);
    curto.bgra.resize(10);
    EXPECT_FALSE(bitmap_para_png(curto, false)) << "fewer pixels than its size says";
}

TEST(ReduzirBitmap, AteOLadoSemEscurecerBordas) {
    // 128 × 64, left half opaque red, right half transparent black.
    Bitmap b;
    b.largura = 128;
    b.altura = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool esquerda = x < 64;
            b.bgra.insert(b.bgra.end(), {0, 0, static_cast<std::uint8_t>(esquerda ? 255 : 0),
                                         static_cast<std::uint8_t>(esquerda ? 255 : 0)});
        }
    const Bitmap r = reduzir_bitmap(b, 64);
    EXPECT_EQ(r.largura, 64);
    EXPECT_EQ(r.altura, 32);
    EXPECT_FALSE(r.premultiplicado);
    EXPECT_EQ(r.bgra[2], 255);
    EXPECT_EQ(r.bgra[3], 255);

    // Half-covered pixels keep their colour at half alpha.
    Bitmap borda = pixels({{0, 0, 200, 255}, {0, 0, 0, 0}});
    const Bitmap m = reduzir_bitmap(borda, 1);
    ASSERT_EQ(m.largura, 1);
    EXPECT_EQ(m.bgra[2], 200);
    EXPECT_EQ(m.bgra[3], 128);
    // Premultiplied in, straight out.
    Bitmap pre = pixels({{0, 0, 100, 100}, {0, 0, 100, 100}});
    pre.premultiplicado = true;
    const Bitmap p = reduzir_bitmap(pre, 1);
    EXPECT_EQ(p.bgra[2], 255);
    EXPECT_EQ(p.bgra[3], 100);

    const Bitmap pequeno = bitmap_liso(16, 16, 1, 2, 3, 4);
    EXPECT_EQ(reduzir_bitmap(pequeno, 64).bgra, pequeno.bgra);
}

TEST(CacheDeIcones, ProdutorUmaVezPorChaveAusenciaGuardada) {
    CacheDeIcones c;
    int chamadas = 0;
    const auto nada = [&] {
        ++chamadas;
        return Icone();
    };
    EXPECT_FALSE(c.obter("/bin/x", nada));
    EXPECT_FALSE(c.obter("/bin/x", nada));
    EXPECT_EQ(chamadas, 1);
    EXPECT_FALSE(c.obter("/BIN/X", nada)) << "keys are compared byte for byte";
    EXPECT_EQ(chamadas, 2);
}

TEST(IconeDosProdutores, ReduzidoA64) {
    plataforma::CatalogoFalso catalogo;
    catalogo.icones_de_app["grande"] = bitmap_liso(256, 256, 10, 20, 30, 255);
    int largura = 0;
    const auto rgba = rgba_do_icone(icone_do_app(catalogo, "grande"), &largura);
    EXPECT_EQ(largura, 64);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<std::uint8_t>{30, 20, 10, 255}));
    EXPECT_FALSE(icone_do_app(catalogo, "nenhum"));
}

std::vector<unsigned long> entrada(unsigned long l, unsigned long a, unsigned long cor = 0xFF102030) {
    std::vector<unsigned long> v = {l, a};
    v.insert(v.end(), l * a, cor);
    return v;
}

std::vector<unsigned long> juntar(std::initializer_list<std::vector<unsigned long>> partes) {
    std::vector<unsigned long> v;
    for (const auto& p : partes) v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST(IconeArgbDaJanela, MaisPertoDe64) {
    struct Caso {
        const char* nome;
        std::vector<unsigned long> valor;
        int largura;  // 0: none
    };
    const Caso casos[] = {
        {"vazio", {}, 0},
        {"um", entrada(16, 16), 16},
        {"o mais perto", juntar({entrada(16, 16), entrada(48, 48), entrada(128, 128)}), 48},
        {"exato", juntar({entrada(32, 32), entrada(64, 64), entrada(96, 96)}), 64},
        {"empate vai ao maior", juntar({entrada(56, 56), entrada(72, 72)}), 72},
        {"entrada cortada para a leitura", juntar({entrada(16, 16), {48, 48, 1, 2, 3}}), 16},
        {"lado zero para a leitura", juntar({entrada(16, 16), {0, 5}, entrada(64, 64)}), 16},
        {"lado enorme", {0xFFFFFFFF, 0xFFFFFFFF, 1, 2}, 0},
        {"produto que passaria de 32 bits", {0x10000, 0x10000, 1}, 0},
        {"só o cabeçalho", {64}, 0},
    };
    for (const auto& c : casos) {
        const auto b = plataforma::x11::escolher_icone_argb(c.valor, 64);
        EXPECT_EQ(b ? b->largura : 0, c.largura) << c.nome;
    }
    const auto b = plataforma::x11::escolher_icone_argb(entrada(1, 1, 0x80FF0000), 64);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->bgra, (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0x80})) << "ARGB to B, G, R, A; straight alpha";
    EXPECT_FALSE(b->premultiplicado);
}

}  // namespace
}  // namespace trelvo::janelas
