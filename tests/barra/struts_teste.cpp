#include <gtest/gtest.h>

#include "plataforma/x11/x11_barra.hpp"

namespace trelvo::barra {
namespace {

TEST(Struts, ReservaPorBorda) {
    struct Caso {
        const char* nome;
        plataforma::Retangulo reserva;
        std::uint32_t borda;
        std::array<long, 12> struts;
    };
    const Caso casos[] = {
        {"topo", {0, 0, 1920, 54}, plataforma::kBordaTopo, {0, 0, 54, 0, 0, 0, 0, 0, 0, 1919, 0, 0}},
        {"base", {0, 1026, 1920, 1080}, plataforma::kBordaBase, {0, 0, 0, 54, 0, 0, 0, 0, 0, 0, 0, 1919}},
        {"topo do monitor à direita, mais baixo",
         {1920, 200, 3200, 202},
         plataforma::kBordaTopo,
         {0, 0, 202, 0, 0, 0, 0, 0, 1920, 3199, 0, 0}},
        {"base de um monitor mais baixo que a raiz",
         {0, 700, 1280, 720},
         plataforma::kBordaBase,
         {0, 0, 0, 380, 0, 0, 0, 0, 0, 0, 0, 1279}},
        {"reserva vazia", {0, 0, 1920, 0}, plataforma::kBordaTopo, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(plataforma::struts_da_reserva(c.reserva, c.borda, 3200, 1080), c.struts);
    }
}

TEST(Struts, AfastaDeOutrasDocas) {
    const std::array<long, 12> painel_topo{0, 0, 30, 0, 0, 0, 0, 0, 0, 1919, 0, 0};
    const std::array<long, 12> painel_base{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1919};
    const std::array<long, 12> topo_outro_monitor{0, 0, 30, 0, 0, 0, 0, 0, 1920, 3199, 0, 0};
    struct Caso {
        const char* nome;
        plataforma::Retangulo proposta;
        std::uint32_t borda;
        std::vector<std::array<long, 12>> outras;
        plataforma::Retangulo resultado;
    };
    const Caso casos[] = {
        {"sem outras", {0, 0, 1920, 54}, plataforma::kBordaTopo, {}, {0, 0, 1920, 54}},
        {"abaixo do painel do topo",
         {0, 0, 1920, 54},
         plataforma::kBordaTopo,
         {painel_topo, painel_base},
         {0, 30, 1920, 84}},
        {"acima do painel da base",
         {0, 1026, 1920, 1080},
         plataforma::kBordaBase,
         {painel_topo, painel_base},
         {0, 986, 1920, 1040}},
        {"painel de outro monitor não conta",
         {0, 0, 1920, 54},
         plataforma::kBordaTopo,
         {topo_outro_monitor},
         {0, 0, 1920, 54}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(plataforma::afastar_de_outras_reservas(c.proposta, c.borda, c.outras, 1080), c.resultado);
    }
}

}  // namespace
}  // namespace trelvo::barra
