#include <gtest/gtest.h>

#include "plataforma/abrir_destino.hpp"

namespace trelvo::plataforma {
namespace {

using T = PlanoAbertura::Tipo;

TEST(AbrirDestino, Plano) {
    struct C {
        std::string destino;
        std::optional<std::string> parametros;
        std::optional<T> tipo;
        std::vector<std::string> argumentos;
    };
    const std::vector<C> casos{
        {"https://exemplo.test/a?b=1", std::nullopt, T::uri, {}},
        {"mailto:suporte@exemplo.test", std::nullopt, T::uri, {}},
        {"/home/u/diagnostico-1.json", std::nullopt, T::caminho, {}},
        {"C:\\Users\\u", std::nullopt, T::caminho, {}},
        {"relativo/arquivo.txt", std::nullopt, T::caminho, {}},
        {"https://exemplo.test", std::string(""), T::uri, {}},
        // Parameters are split, never handed to a shell: "$HOME" and ";" stay text.
        {"/usr/bin/programa",
         std::string("--a \"dois termos\" $HOME;rm"),
         T::programa,
         {"--a", "dois termos", "$HOME;rm"}},
        {"", std::nullopt, std::nullopt, {}},
        {"/usr/bin/programa", std::string("\"sem fim"), std::nullopt, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino);
        auto p = planejar_abertura(c.destino, c.parametros);
        if (!c.tipo) {
            EXPECT_FALSE(p.has_value());
            continue;
        }
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->tipo, *c.tipo);
        EXPECT_EQ(p->alvo, c.destino);
        EXPECT_EQ(p->argumentos, c.argumentos);
    }
}

TEST(AbrirDestino, OpcaoNaoViraArgumentoDoAbridor) {
    auto p = planejar_abertura("--help", std::nullopt);
    ASSERT_TRUE(p);
    auto argv = argv_xdg_open(*p);
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "xdg-open");
    EXPECT_NE(argv[1].front(), '-');
    EXPECT_EQ(argv_xdg_open(*planejar_abertura("https://a.test", std::nullopt))[1], "https://a.test");
}

TEST(AbrirDestino, FalhaDaUmTextoSo) {
    auto s = abrir_destino("");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.erro(), "o Windows não abriu o destino");
    // A program that does not exist is a failure, with the same text.
    auto r = abrir_destino("/nao/existe/programa-trelvo", std::string_view("x"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erro(), "o Windows não abriu o destino");
}

}  // namespace
}  // namespace trelvo::plataforma
