// The full-screen test before an installer may take over the screen.
#include <gtest/gtest.h>

#include "manutencao/tela_cheia.hpp"
#include "plataforma/falsos/area_de_trabalho_falsa.hpp"

using namespace trelvo;
using namespace trelvo::manutencao;

TEST(TelaCheia, JanelaEmFrenteCobrindoOMonitor) {
    const plataforma::Retangulo monitor{0, 0, 1920, 1080};
    struct Caso {
        const char* nome;
        plataforma::InfoJanela janela;
        bool esperado;
    };
    auto janela = [](plataforma::Retangulo r) {
        plataforma::InfoJanela j;
        j.id = 7;
        j.visivel = true;
        j.pid = 42;
        j.classe = "jogo";
        j.moldura = r;
        return j;
    };
    std::vector<Caso> casos{
        {"sem bordas cobrindo o monitor", janela(monitor), true},
        {"maior que o monitor", janela({-8, -8, 1928, 1088}), true},
        {"um pixel a menos", janela({0, 0, 1920, 1079}), false},
    };
    auto maximizada = janela(monitor);
    maximizada.maximizada = true;
    casos.push_back({"maximizada", maximizada, false});
    auto propria = janela(monitor);
    propria.pid = 100;
    casos.push_back({"deste programa", propria, false});
    auto area_de_trabalho = janela(monitor);
    area_de_trabalho.area_de_trabalho = true;
    casos.push_back({"a janela da área de trabalho", area_de_trabalho, false});
    auto minimizada = janela(monitor);
    minimizada.minimizada = true;
    casos.push_back({"minimizada", minimizada, false});
    auto so_retangulo = janela(monitor);
    so_retangulo.moldura.reset();
    so_retangulo.retangulo = monitor;
    casos.push_back({"sem moldura, pelo retângulo", so_retangulo, true});
    auto segundo = janela({1920, 0, 3840, 1080});
    casos.push_back({"cobrindo o segundo monitor", segundo, true});

    for (const auto& c : casos) {
        plataforma::AreaDeTrabalhoFalsa area;
        area.monitores = {monitor, {1920, 0, 3840, 1080}};
        area.adicionar(c.janela);
        area.frente = c.janela.id;
        EXPECT_EQ(aplicativo_em_tela_cheia(false, std::nullopt, &area), c.esperado) << c.nome;
    }

    plataforma::AreaDeTrabalhoFalsa vazia;
    EXPECT_FALSE(aplicativo_em_tela_cheia(false, std::nullopt, &vazia));
    EXPECT_FALSE(aplicativo_em_tela_cheia(false, false, nullptr));
    // The bar's own flag, or the system's presentation state, settles it.
    EXPECT_TRUE(aplicativo_em_tela_cheia(true, std::nullopt, nullptr));
    EXPECT_TRUE(aplicativo_em_tela_cheia(false, true, &vazia));
}
