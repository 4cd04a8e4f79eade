#include <gtest/gtest.h>

#include "nucleo/texto.hpp"
#include "servicos/apoio.hpp"
#include "servicos/erros.hpp"
#include "servicos/paginas.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using trelvo::servicos::teste::ContextoDeTeste;

TEST(Paginas, SoEnderecosHttpsDaListaAbrem) {
    ContextoDeTeste t;
    const std::string base = "https://github.com/";
    struct Caso {
        std::string url;
        bool abre;
    };
    const Caso casos[] = {
        {"https://github.com/trelvo/issues?q=is%3Aopen#fim", true},
        {"https://GitHub.COM/x", true},
        {"https://dashboard.stripe.com", true},
        {"HTTPS://github.com/x", false},
        {"http://github.com/x", false},
        {"https://github.com:443/x", false},
        {"https://eu@github.com/x", false},
        {"https://gist.github.com/x", false},
        {"https://github.com.evil.test/x", false},
        {"https://stripe.com/", false},
        {"https://github.com/a b", false},
        {"https://github.com/x?a=1|2", false},
        {"https://github.com/ação", false},
        {"https://github.com/\"x", false},
        {"https://github.com/x\n", false},
        {"https://", false},
        {"", false},
        {base + std::string(2048 - base.size(), 'a'), true},
        {base + std::string(2049 - base.size(), 'a'), false},
    };
    for (const auto& c : casos) {
        std::vector<std::string> abertos;
        auto abrir = [&](std::string_view u) {
            abertos.emplace_back(u);
            return nucleo::Status::sucesso();
        };
        nucleo::Status s = abrir_pagina(t.ctx.enderecos, c.url, abrir);
        EXPECT_EQ(s.ok(), c.abre) << c.url;
        if (c.abre) {
            ASSERT_EQ(abertos.size(), 1u) << c.url;
            EXPECT_EQ(abertos[0], c.url);  // opened unchanged
        } else {
            EXPECT_TRUE(abertos.empty()) << c.url;
            EXPECT_EQ(s.erro(), kPaginaNaoReconhecida);
        }
    }
    // Refusals are logged without the address.
    const std::string log = t.log();
    EXPECT_NE(log.find("\"origem\":\"suporte\""), std::string::npos);
    EXPECT_NE(log.find("página recusada"), std::string::npos);
    EXPECT_EQ(log.find("evil"), std::string::npos);
    EXPECT_EQ(log.find("stripe.com/\""), std::string::npos);

    // The desktop failing to open an accepted page is not the page's error.
    auto falha = [](std::string_view) { return nucleo::Status(nucleo::erro("o sistema não abriu o destino")); };
    EXPECT_TRUE(abrir_pagina(t.ctx.enderecos, "https://github.com/", falha));
}

TEST(Paginas, ListaPadraoTemUmHostPorTipoDePagina) {
    const auto e = enderecos_padrao();
    ASSERT_EQ(e.paginas_permitidas.size(), 33u);
    for (const auto& h : e.paginas_permitidas) {
        EXPECT_EQ(h, nucleo::minusculas_ascii(h));
        EXPECT_TRUE(pagina_permitida(e, "https://" + h + "/")) << h;
    }
}
