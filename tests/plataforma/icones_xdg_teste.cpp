// Application icons from an icon theme made by the test: which file is
// chosen among PNG, SVG and XPM, the pixels decoded from it, and what a
// file that can't be decoded gives way to.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/linux/aplicativos_xdg.hpp"
#include "plataforma/linux/arquivo_de_icone.hpp"
#include "plataforma/linux/tema_de_icones.hpp"

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;

// A square opaque PNG of one colour (0xRRGGBB).
void png(const fs::path& p, int lado, std::uint32_t rgb) {
    fs::create_directories(p.parent_path());
    std::vector<std::uint8_t> px;
    for (int i = 0; i < lado * lado; ++i)
        px.insert(px.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                             static_cast<std::uint8_t>(rgb), 255});
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = img.height = static_cast<png_uint_32>(lado);
    img.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&img, p.c_str(), 0, px.data(), 0, nullptr));
}

// A drawing of w × h units filled with one colour at one opacity.
std::string svg(int w, int h, const char* cor, const char* opacidade = "1") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"><rect width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + cor + "\" fill-opacity=\"" +
           opacidade + "\"/></svg>\n";
}

// A pixmap of w × h pixels of one colour; linhas false leaves the pixel rows out.
std::string xpm(int w, int h, const char* cor, bool linhas = true) {
    std::string s = "/* XPM */\nstatic char *icone[] = {\n\"" + std::to_string(w) + " " + std::to_string(h) +
                    " 1 1\",\n\"a c " + cor + "\",\n";
    if (linhas)
        for (int y = 0; y < h; ++y) s += "\"" + std::string(static_cast<std::size_t>(w), 'a') + "\",\n";
    return s + "};\n";
}

struct Caso {
    const char* nome;     // the entry's Icon=
    const char* arquivo;  // the file the lookup offers first, under the test's folder ("-": none)
    int largura, altura;  // of the decoded icon
    std::uint32_t cor;    // its middle pixel, 0xAARRGGBB
};

constexpr std::uint32_t kGenerico = 0xff404040;

class IconesXdg : public ::testing::Test {
protected:
    PastaTemporaria tmp;
    fs::path icones, pixmaps, apps;
    std::unique_ptr<CatalogoDeAplicativos> catalogo;

    void SetUp() override {
        icones = *tmp / "icons";
        pixmaps = *tmp / "pixmaps";
        apps = *tmp / "applications";
        teste::escrever_arquivo(icones / "hicolor" / "index.theme",
                                "[Icon Theme]\nName=Hicolor\n"
                                "Directories=32x32/apps,48x48/apps,64x64/apps,scalable/apps\n"
                                "[32x32/apps]\nSize=32\nType=Threshold\n[48x48/apps]\nSize=48\nType=Fixed\n"
                                "[64x64/apps]\nSize=64\nType=Fixed\n"
                                "[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        const fs::path h = icones / "hicolor";
        teste::escrever_arquivo(h / "scalable/apps/so-svg.svg", svg(16, 16, "#ff0000"));
        teste::escrever_arquivo(h / "scalable/apps/largo.svg", svg(32, 16, "#0000ff"));
        teste::escrever_arquivo(h / "scalable/apps/meio.svg", svg(16, 16, "#ff0000", "0.5"));
        png(h / "64x64/apps/exato.png", 64, 0x00ff00);
        teste::escrever_arquivo(h / "scalable/apps/exato.svg", svg(16, 16, "#ff0000"));
        png(h / "48x48/apps/perto.png", 48, 0x00ff00);
        teste::escrever_arquivo(h / "scalable/apps/perto.svg", svg(16, 16, "#ff0000"));
        teste::escrever_arquivo(h / "64x64/apps/em-tamanho.svg", svg(16, 16, "#0000ff"));
        teste::escrever_arquivo(h / "scalable/apps/quebrado.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
        png(h / "32x32/apps/quebrado.png", 32, 0x00ff00);
        teste::escrever_arquivo(h / "scalable/apps/so-quebrado.svg", "isto não é um desenho");
        std::string grande = svg(16, 16, "#ff0000");
        grande.insert(grande.find("<rect"), "<!--" + std::string(kMaiorArquivoDeIcone, 'x') + "-->");
        teste::escrever_arquivo(h / "scalable/apps/grande.svg", grande);
        ASSERT_EQ(::mkfifo((h / "scalable/apps/fila.svg").c_str(), 0600), 0);
        png(h / "64x64/apps/application-x-executable.png", 64, 0x404040);
        teste::escrever_arquivo(pixmaps / "antigo.xpm", xpm(4, 4, "#0000FF"));
        teste::escrever_arquivo(pixmaps / "enorme.xpm", xpm(80, 80, "#00FF00"));
        teste::escrever_arquivo(pixmaps / "cabecalho.xpm", xpm(20000, 20000, "#00FF00", false));

        OpcoesCatalogoXdg op;
        op.pastas = {apps};
        op.bases_de_icones = {icones};
        op.reserva_de_icones = {pixmaps};
        op.tema_de_icones = "hicolor";
        catalogo = criar_catalogo_xdg(op);
    }

    // A launcher with this icon and no program, so a failure ends in the generic icon.
    std::optional<Bitmap> icone_do_lancador(const std::string& icone) {
        const fs::path f = *tmp / "lancadores" / (icone + ".desktop");
        teste::escrever_arquivo(f, "[Desktop Entry]\nType=Application\nName=" + icone + "\nIcon=" + icone + "\n");
        return catalogo->icone_do_arquivo(f.string(), 64);
    }
};

std::uint32_t meio(const Bitmap& b) {
    const auto* p = &b.bgra.at((static_cast<std::size_t>(b.altura / 2) * b.largura + b.largura / 2) * 4);
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Each channel within one step (rendering rounds half-covered alpha either way).
bool perto(std::uint32_t a, std::uint32_t b) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(static_cast<int>((a >> s) & 0xff) - static_cast<int>((b >> s) & 0xff)) > 1) return false;
    return true;
}

TEST_F(IconesXdg, EscolheOArquivoEDecodificaNoLadoPedido) {
    const Caso casos[] = {
        {"so-svg", "icons/hicolor/scalable/apps/so-svg.svg", 64, 64, 0xffff0000},
        {"largo", "icons/hicolor/scalable/apps/largo.svg", 64, 32, 0xff0000ff},
        {"meio", "icons/hicolor/scalable/apps/meio.svg", 64, 64, 0x80ff0000},  // straight alpha
        {"exato", "icons/hicolor/64x64/apps/exato.png", 64, 64, 0xff00ff00},
        {"perto", "icons/hicolor/scalable/apps/perto.svg", 64, 64, 0xffff0000},
        {"em-tamanho", "icons/hicolor/64x64/apps/em-tamanho.svg", 64, 64, 0xff0000ff},
        {"so-svg.svg", "icons/hicolor/scalable/apps/so-svg.svg", 64, 64, 0xffff0000},
        {"antigo", "pixmaps/antigo.xpm", 4, 4, 0xff0000ff},
        {"enorme", "pixmaps/enorme.xpm", 64, 64, 0xff00ff00},
        // Files that fail give way to the next one, else to the generic icon.
        {"quebrado", "icons/hicolor/scalable/apps/quebrado.svg", 32, 32, 0xff00ff00},
        {"so-quebrado", "icons/hicolor/scalable/apps/so-quebrado.svg", 64, 64, kGenerico},
        {"grande", "icons/hicolor/scalable/apps/grande.svg", 64, 64, kGenerico},
        {"fila", "-", 64, 64, kGenerico},
        {"cabecalho", "pixmaps/cabecalho.xpm", 64, 64, kGenerico},
        {"nada", "-", 64, 64, kGenerico},
    };
    TemaDeIcones tema({icones}, {pixmaps}, "hicolor");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto f = tema.procurar(c.nome, 64);
        EXPECT_EQ(f ? fs::relative(*f, *tmp).string() : "-", c.arquivo);
        const auto b = icone_do_lancador(c.nome);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->largura, c.largura);
        EXPECT_EQ(b->altura, c.altura);
        ASSERT_EQ(b->bgra.size(), static_cast<std::size_t>(b->largura) * b->altura * 4);
        EXPECT_FALSE(b->premultiplicado);
        EXPECT_TRUE(perto(meio(*b), c.cor)) << std::hex << meio(*b) << " != " << c.cor;
    }
}

TEST_F(IconesXdg, ArquivoGrandeDemaisERecusadoAntesDeLer) {
    // The same drawing just under the limit is read: the size alone refuses it.
    const fs::path h = icones / "hicolor/scalable/apps";
    std::string cabe = svg(16, 16, "#ff0000");
    cabe.insert(cabe.find("<rect"), "<!--" + std::string(kMaiorArquivoDeIcone - cabe.size() - 7, 'x') + "-->");
    ASSERT_EQ(cabe.size(), kMaiorArquivoDeIcone);
    teste::escrever_arquivo(h / "cabe.svg", cabe);
    const auto b = ler_arquivo_de_icone(h / "cabe.svg", 64);
    ASSERT_TRUE(b);
    EXPECT_EQ(meio(*b), 0xffff0000u);
    EXPECT_FALSE(ler_arquivo_de_icone(h / "grande.svg", 64));
    EXPECT_FALSE(ler_arquivo_de_icone(h / "fila.svg", 64)) << "a FIFO is not read";
    EXPECT_FALSE(ler_arquivo_de_icone(*tmp / "nao-existe.svg", 64));
    EXPECT_FALSE(ler_arquivo_de_icone(h / "so-svg.svg", 0));
    teste::escrever_arquivo(*tmp / "desenho.gif", svg(16, 16, "#ff0000"));
    EXPECT_FALSE(ler_arquivo_de_icone(*tmp / "desenho.gif", 64)) << "only the icon formats";
}

TEST_F(IconesXdg, AppSemIconeDecodificavelFicaSemIcone) {
    // The window list then falls back to the window's own icon or its program's.
    teste::escrever_arquivo(apps / "quebrado.desktop",
                            "[Desktop Entry]\nType=Application\nName=Q\nExec=q\nIcon=so-quebrado\n");
    teste::escrever_arquivo(apps / "vetor.desktop", "[Desktop Entry]\nType=Application\nName=V\nExec=v\nIcon=so-svg\n");
    EXPECT_FALSE(catalogo->icone_do_app("quebrado.desktop", 64));
    const auto v = catalogo->icone_do_app("vetor.desktop", 64);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->largura, 64);
    EXPECT_EQ(meio(*v), 0xffff0000u);
}

}  // namespace
}  // namespace trelvo::plataforma
