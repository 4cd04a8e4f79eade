#include <gtest/gtest.h>

#include "app/aviso_da_config.hpp"

using namespace trelvo;
namespace fs = std::filesystem;

namespace {

nucleo::DesfechoCarga desfecho(bool ilegivel, std::vector<std::string> campos, std::optional<fs::path> copia) {
    nucleo::DesfechoCarga d;
    d.ilegivel = ilegivel;
    d.camposInvalidos = std::move(campos);
    d.copia = std::move(copia);
    return d;
}

}  // namespace

TEST(AvisoDaConfig, DizOQueVoltouAoPadraoEOndeFicouACopia) {
    const fs::path copia = "/home/u/.local/share/Trelvo/config.json.corrompido.2";
    struct Caso {
        const char* nome;
        nucleo::DesfechoCarga d;
        bool portugues;
        const char* titulo;
        std::string texto;
    };
    const std::vector<Caso> casos{
        {"campos, pt", desfecho(false, {"tamanho", "tema"}, copia), true, "Algumas configurações não puderam ser lidas",
         "Voltaram ao padrão: tamanho, tema. Uma cópia do seu arquivo está em " + copia.string()},
        {"campos, en", desfecho(false, {"tamanho"}, copia), false, "Some settings could not be read",
         "Back to their defaults: tamanho. A copy of your file is in " + copia.string()},
        {"ilegível, pt", desfecho(true, {}, copia), true, "Suas configurações não puderam ser lidas",
         "O Velunor começou com as configurações padrão. Uma cópia do seu arquivo está em " + copia.string()},
        {"ilegível, en", desfecho(true, {}, copia), false, "Your settings could not be read",
         "Velunor started with the default settings. A copy of your file is in " + copia.string()},
        {"sem cópia, pt", desfecho(true, {}, std::nullopt), true, "Suas configurações não puderam ser lidas",
         "O Velunor começou com as configurações padrão. O seu arquivo ficou no lugar e não será substituído."},
        {"sem cópia, en", desfecho(false, {"idioma"}, std::nullopt), false, "Some settings could not be read",
         "Back to their defaults: idioma. Your file was left in place and will not be replaced."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto n = app::aviso_da_config(c.d, c.portugues);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->titulo, c.titulo);
        EXPECT_EQ(n->texto, c.texto);
        EXPECT_EQ(n->tag, "config");
    }
    // A clean start says nothing.
    EXPECT_FALSE(app::aviso_da_config(nucleo::DesfechoCarga{}, true));
}
