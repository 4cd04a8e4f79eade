// Without gdk-pixbuf's SVG and XPM loaders (an empty loader list stands for
// a machine lacking librsvg2-common) those icons are absent, said once in
// the log, and PNG icons still come.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/linux/arquivo_de_icone.hpp"

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;

TEST(IconesSemLeitor, SvgEXpmAusentesDitosUmaVez) {
    PastaTemporaria tmp;
    const fs::path lista = *tmp / "loaders.cache";
    std::ofstream(lista) << "";
    // Read by gdk-pixbuf at its first use, which is below.
    ASSERT_EQ(::setenv("GDK_PIXBUF_MODULE_FILE", lista.c_str(), 1), 0);
    std::ofstream(*tmp / "a.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>";
    std::ofstream(*tmp / "a.xpm") << "/* XPM */\nstatic char *a[] = {\n\"1 1 1 1\",\n\"a c #FF0000\",\n\"a\"};\n";
    const std::uint8_t px[4] = {255, 0, 0, 255};
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = img.height = 1;
    img.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&img, (*tmp / "a.png").c_str(), 0, px, 0, nullptr));

    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(ler_arquivo_de_icone(*tmp / "a.svg", 64));
        EXPECT_FALSE(ler_arquivo_de_icone(*tmp / "a.xpm", 64));
    }
    EXPECT_TRUE(ler_arquivo_de_icone(*tmp / "a.png", 64));

    std::ifstream f(*nucleo::pasta_de_dados() / "trelvo.log");
    std::ostringstream log;
    log << f.rdbuf();
    EXPECT_EQ(teste::ocorrencias(log.str(), "\"msg\":\"ícones svg indisponíveis"), 1u) << log.str();
    EXPECT_EQ(teste::ocorrencias(log.str(), "\"msg\":\"ícones xpm indisponíveis"), 1u) << log.str();
}

}  // namespace
}  // namespace trelvo::plataforma
