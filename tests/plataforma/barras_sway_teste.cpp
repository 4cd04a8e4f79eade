// sway's own bars in the taskbar's place: what goes into a sway command, and
// the file that lets any process give hidden bars back.
#include <gtest/gtest.h>

#include "nucleo/json.hpp"
#include "plataforma/linux/barras_sway.hpp"

using namespace trelvo::plataforma;
using trelvo::nucleo::Json;

TEST(BarrasSway, SoPalavrasSimplesVaoNumComando) {
    struct Caso {
        std::string palavra;
        bool simples;
    };
    const Caso casos[] = {
        {"bar-0", true},
        {"barra_do.sway-2", true},
        {"", false},
        {"bar 0", false},
        {"bar;exec rm", false},
        {"bar,mode", false},
        {"\"bar\"", false},
        {"bär", false},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
    };
    for (const auto& c : casos) EXPECT_EQ(palavra_simples_para_o_sway(c.palavra), c.simples) << c.palavra;
}

TEST(BarrasSway, IdsDaRespostaSemOsQueNaoVaoNumComando) {
    EXPECT_EQ(ids_das_barras_sway(Json::parse(R"(["bar-0", 3, "a b", "outra"])")),
              (std::vector<std::string>{"bar-0", "outra"}));
    EXPECT_TRUE(ids_das_barras_sway(Json::parse(R"({"id": "bar-0"})")).empty());
    Json muitas = Json::array();
    for (std::size_t i = 0; i < kMaxBarrasSway + 5; ++i) muitas.push_back("b" + std::to_string(i));
    EXPECT_EQ(ids_das_barras_sway(muitas).size(), kMaxBarrasSway);
}

TEST(BarrasSway, ArquivoDasOcultasIdaEVolta) {
    const std::vector<BarraSwayOculta> barras{{"bar-0", "dock"}, {"outra", "hide"}, {"mais", "overlay"}};
    EXPECT_EQ(ler_barras_ocultas(texto_das_barras_ocultas(barras)), barras);
    EXPECT_EQ(ler_barras_ocultas(texto_das_barras_ocultas({})), std::vector<BarraSwayOculta>{});
}

// A file this didn't write gives back nothing: no word of it reaches a sway command.
TEST(BarrasSway, ArquivoEstranhoNaoDaNada) {
    for (const char* texto : {
             "",
             "[]",
             R"({"barras": {}})",
             R"({"barras": [{"id": "bar-0"}]})",
             R"({"barras": [{"id": "bar-0", "modo": 1}]})",
             R"({"barras": [{"id": "bar-0; exec x", "modo": "dock"}]})",
             R"({"barras": [{"id": "bar-0", "modo": "dock; exec x"}]})",
             R"({"barras": [{"id": "bar-0", "modo": "invisible"}]})",
             R"({"barras": [7]})",
         })
        EXPECT_FALSE(ler_barras_ocultas(texto).has_value()) << texto;
    Json muitas = Json::object();
    muitas["barras"] = Json::array();
    for (std::size_t i = 0; i <= kMaxBarrasSway; ++i) muitas["barras"].push_back({{"id", "b"}, {"modo", "dock"}});
    EXPECT_FALSE(ler_barras_ocultas(muitas.dump()).has_value());
}
