#include <gtest/gtest.h>

#include "nucleo/cache.hpp"
#include "servicos/apoio.hpp"
#include "servicos/erros.hpp"
#include "servicos/segredos.hpp"
#include "servicos/shopify.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using trelvo::servicos::teste::ContextoDeTeste;

TEST(Segredos, RegraDosNomes) {
    struct Caso {
        std::string parte;
        bool valida;
    };
    const Caso casos[] = {
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"A-z_09", true},
        {"com espaco", false},
        {"a.b", false},
        {"a/b", false},
        {"chavé", false},
        {"oauth", true},
        {"x", true},
        {"a\nb", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(parte_de_segredo_valida(c.parte), c.valida) << c.parte;
        // The same rule for either part, and the target names both.
        auto w = alvo_do_segredo(c.parte, "chave");
        auto n = alvo_do_segredo("gmail", c.parte);
        ASSERT_EQ(w.ok(), c.valida) << c.parte;
        ASSERT_EQ(n.ok(), c.valida) << c.parte;
        if (c.valida) EXPECT_EQ(*n, "Trelvo/gmail/" + c.parte);
        else EXPECT_EQ(n.erro(), kNomeDeSegredoInvalido);
    }
}

TEST(Segredos, GuardarTestarEApagar) {
    ContextoDeTeste t;
    auto& cofre = *t.cofre;

    // Stored twice: one item with the second value.
    ASSERT_TRUE(executar_segredo_definir(cofre, "stripe", "chave", "sk_1"));
    ASSERT_TRUE(executar_segredo_definir(cofre, "stripe", "chave", "sk_2"));
    EXPECT_EQ(cofre.itens.size(), 1u);
    EXPECT_EQ(ler_segredo(cofre, "stripe", "chave"), "sk_2");
    EXPECT_TRUE(executar_segredo_existe(cofre, "stripe", "chave"));

    // An empty value is a value.
    ASSERT_TRUE(executar_segredo_definir(cofre, "agenda", "casa", ""));
    EXPECT_TRUE(executar_segredo_existe(cofre, "agenda", "casa"));
    EXPECT_EQ(ler_segredo(cofre, "agenda", "casa"), "");

    // Invalid names: refused, never reach the store, and test false.
    const int gravacoes = cofre.gravacoes;
    EXPECT_EQ(executar_segredo_definir(cofre, "stripe", "ch ave", "x").erro(), kNomeDeSegredoInvalido);
    EXPECT_EQ(executar_segredo_apagar(cofre, "stri/pe", "chave").erro(), kNomeDeSegredoInvalido);
    EXPECT_FALSE(executar_segredo_existe(cofre, "stripe", std::string(65, 'c')));
    EXPECT_EQ(cofre.gravacoes, gravacoes);

    // A value that is not UTF-8 counts as absent, and deleting it does nothing.
    cofre.por("agenda", "estranho", std::string("\xff\xfe", 2));
    EXPECT_FALSE(executar_segredo_existe(cofre, "agenda", "estranho"));
    const int remocoes = cofre.remocoes;
    EXPECT_TRUE(executar_segredo_apagar(cofre, "agenda", "estranho"));
    EXPECT_EQ(cofre.remocoes, remocoes);
    EXPECT_TRUE(cofre.valor("agenda", "estranho").has_value());

    // A store that fails to read makes every secret absent.
    cofre.falhar_leitura = true;
    EXPECT_FALSE(executar_segredo_existe(cofre, "stripe", "chave"));
    cofre.falhar_leitura = false;

    ASSERT_TRUE(executar_segredo_apagar(cofre, "stripe", "chave"));
    EXPECT_FALSE(executar_segredo_existe(cofre, "stripe", "chave"));
    // Deleting what isn't there succeeds without touching the store.
    const int antes = cofre.remocoes;
    EXPECT_TRUE(executar_segredo_apagar(cofre, "stripe", "chave"));
    EXPECT_EQ(cofre.remocoes, antes);
}

namespace {

nucleo::Guardado entrada(std::string chave) {
    return nucleo::Guardado{
        std::move(chave), trelvo::servicos::teste::kInicio, trelvo::servicos::teste::kInicio + 600, {}, "{}"};
}

}  // namespace

TEST(Segredos, OsComandosDescartamOQueDependiaDoSegredo) {
    ContextoDeTeste t;
    auto& cofre = *t.cofre;
    const std::string url = "https://api.stripe.test/v1/balance";
    auto preparar = [&] {
        nucleo::gravar_cache_http("stripe", entrada(url));
        nucleo::gravar_cache_http("stripe", entrada("segredo:painel"));
        nucleo::gravar_cache_http("agenda", entrada("segredo:casa"));
        auto f = nucleo::trava_de_falhas().travar();
        f->falhas[{"stripe", url}] = nucleo::FalhaHttp{2, servicos::teste::kInicio + 100, "sem conexão"};
        f->falhas[{"agenda", "segredo:casa"}] = nucleo::FalhaHttp{1, servicos::teste::kInicio + 100, "sem conexão"};
    };
    auto ha_falha = [](const char* w, const std::string& k) {
        return nucleo::trava_de_falhas().travar()->falhas.count({w, k}) == 1;
    };

    // Another secret name drops only its own entry and failure record.
    preparar();
    ASSERT_TRUE(executar_segredo_definir(cofre, "agenda", "casa", "https://calendario.test/a.ics"));
    EXPECT_FALSE(nucleo::ler_cache_http("agenda", "segredo:casa"));
    EXPECT_FALSE(ha_falha("agenda", "segredo:casa"));
    EXPECT_TRUE(nucleo::ler_cache_http("stripe", url));
    EXPECT_TRUE(ha_falha("stripe", url));

    // The service's key drops every cached read of that widget, no other's.
    preparar();
    ASSERT_TRUE(executar_segredo_definir(cofre, "stripe", "chave", "sk"));
    EXPECT_FALSE(nucleo::ler_cache_http("stripe", url));
    EXPECT_FALSE(nucleo::ler_cache_http("stripe", "segredo:painel"));
    EXPECT_FALSE(ha_falha("stripe", url));
    EXPECT_TRUE(nucleo::ler_cache_http("agenda", "segredo:casa"));

    // So does deleting it; deleting a secret that isn't there leaves the cache.
    preparar();
    ASSERT_TRUE(executar_segredo_apagar(cofre, "stripe", "oauth"));
    EXPECT_TRUE(nucleo::ler_cache_http("stripe", url));
    ASSERT_TRUE(executar_segredo_apagar(cofre, "stripe", "chave"));
    EXPECT_FALSE(nucleo::ler_cache_http("stripe", url));

    // A store that refuses: its message, and nothing invalidated.
    preparar();
    cofre.erro_gravar = "The name org.freedesktop.secrets was not provided by any .service files";
    auto r = executar_segredo_definir(cofre, "stripe", "chave", "sk");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro(), *cofre.erro_gravar);
    EXPECT_TRUE(nucleo::ler_cache_http("stripe", url));
    EXPECT_TRUE(ha_falha("stripe", url));
}

TEST(Segredos, OsTokensDaLojaCaemSoComASuaChave) {
    ContextoDeTeste t;
    const struct {
        const char* widget;
        const char* nome;
        bool esvazia;
    } casos[] = {
        {"shopify", "chave", true}, {"shopify", "oauth", true}, {"shopify", "painel", false},
        {"stripe", "chave", false}, {"stripe", "oauth", false},
    };
    for (const auto& c : casos) {
        for (const bool apagar : {false, true}) {
            trava_tokens_de_loja().travar()->insert_or_assign("loja\ncliente", TokenLoja{"tok", 9});
            ASSERT_TRUE(apagar ? executar_segredo_apagar(*t.cofre, c.widget, c.nome)
                               : executar_segredo_definir(*t.cofre, c.widget, c.nome, "v"));
            EXPECT_EQ(trava_tokens_de_loja().travar()->empty(), c.esvazia)
                << c.widget << "/" << c.nome << (apagar ? " apagado" : " definido");
        }
    }
    trava_tokens_de_loja().travar()->clear();
}
