#include "contexto/contexto.hpp"

#include <gtest/gtest.h>

using namespace trelvo::contexto;

TEST(Contexto, IdentidadeEJanelaPrincipal) {
    auto c = criar_contexto();
    EXPECT_EQ(c.info.nome, "Velunor");
    EXPECT_EQ(c.info.versao, "0.9.0");
    EXPECT_EQ(c.info.identificador, "com.quenmarlabs.trelvo");
    ASSERT_EQ(c.janelas.size(), 1u);
    const auto& j = c.janelas[0];
    EXPECT_EQ(j.rotulo, "main");
    EXPECT_EQ(j.pagina, "index.html");
    EXPECT_EQ(j.titulo, "Velunor");
    EXPECT_EQ(j.largura, 800);
    EXPECT_EQ(j.altura, 44);
    EXPECT_FALSE(j.redimensionavel);
    EXPECT_TRUE(j.transparente);
    EXPECT_FALSE(j.visivel);
    EXPECT_FALSE(j.decorada);
    EXPECT_TRUE(j.sempre_no_topo);
    EXPECT_TRUE(j.fora_da_barra_de_tarefas);
    EXPECT_TRUE(j.focada);
    EXPECT_TRUE(j.soltar_arquivos);
    EXPECT_FALSE(j.x.has_value());
    EXPECT_FALSE(j.largura_minima.has_value());
    ASSERT_TRUE(c.recursos);
    EXPECT_TRUE(c.recursos->buscar("/index.html").has_value());
}

TEST(Contexto, AtualizadorEmOrdemComChaveMinisign) {
    auto a = configuracao_do_atualizador();
    std::vector<std::string> chaves;
    for (auto& [k, v] : a.items()) chaves.push_back(k);
    EXPECT_EQ(chaves, (std::vector<std::string>{"endpoints", "pubkey", "requireSignedVersion", "windows"}));
    ASSERT_EQ(a["endpoints"].size(), 1u);
    auto url = a["endpoints"][0].get<std::string>();
    EXPECT_TRUE(url.starts_with("https://"));
    EXPECT_TRUE(url.ends_with("/velunor/download/latest.json"));
    EXPECT_EQ(a["pubkey"].get<std::string>().size(), 152u);
    EXPECT_EQ(a["requireSignedVersion"], true);
    EXPECT_EQ(a["windows"], (trelvo::nucleo::Json{{"installMode", "passive"}}));
}

TEST(Contexto, IconePadraoTransparenteComTracosVerdes) {
    for (int lado : {16, 32, 256}) {
        auto img = icone_padrao(lado);
        ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(lado) * lado * 4);
        auto alfa = [&](int x, int y) { return img.rgba[(static_cast<std::size_t>(y) * lado + x) * 4 + 3]; };
        EXPECT_EQ(alfa(0, 0), 0);
        EXPECT_EQ(alfa(lado - 1, lado - 1), 0);
        // The bar's middle is solid.
        EXPECT_EQ(alfa(lado / 2, lado * 23 / 32), 255) << lado;
        int opacos = 0;
        for (int i = 3; i < static_cast<int>(img.rgba.size()); i += 4) opacos += img.rgba[i] > 128;
        EXPECT_GT(opacos, lado * lado / 10);
        EXPECT_LT(opacos, lado * lado / 2);
    }
}
