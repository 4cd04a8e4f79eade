#include <gtest/gtest.h>

#include <limits>

#include "ia/leituras.hpp"

namespace trelvo::ia {
namespace {

nucleo::Json j(const char* texto) { return nucleo::Json::parse(texto); }

TEST(LerJanelaLinha, Tabela) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    struct Caso {
        const char* janela;
        std::optional<Janela> esperada;
    } casos[] = {
        {R"({"used_percentage":"42.5","resets_at":"100"})", Janela{42.5, 100}},
        {R"({"used_percentage":42,"resets_at":1750000000})", Janela{42, 1750000000}},
        {R"({"used_percentage":"+7","resets_at":12.9})", Janela{7, 12}},
        {R"({"used_percentage":150.5})", Janela{150.5, std::nullopt}},
        {R"({"used_percentage":1,"resets_at":1e300})", Janela{1, kMax}},
        {R"({"used_percentage":1,"resets_at":"NaN"})", Janela{1, 0}},
        {R"({"used_percentage":1,"resets_at":"-12.9"})", Janela{1, -12}},
        {R"({"used_percentage":1,"resets_at":"amanhã"})", Janela{1, std::nullopt}},
        {R"({"used_percentage":1,"resets_at":true})", Janela{1, std::nullopt}},
        {R"({"used_percentage":1,"resets_at":[1]})", Janela{1, std::nullopt}},
        {R"({"used_percentage":true})", std::nullopt},
        {R"({"used_percentage":null})", std::nullopt},
        {R"({"used_percentage":"abc"})", std::nullopt},
        {R"({"used_percentage":" 4"})", std::nullopt},
        {R"({"resets_at":100})", std::nullopt},
        {R"([42])", std::nullopt},
        {R"("42")", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(ler_janela_linha(j(c.janela)), c.esperada) << c.janela;
}

TEST(LeituraDaLinha, JanelasEAusencias) {
    auto so_semana = leitura_da_linha(j(R"({"rate_limits":{"seven_day":{"used_percentage":30}}})"), 5);
    ASSERT_TRUE(so_semana);
    EXPECT_EQ(*so_semana, (Leitura{std::nullopt, Janela{30, std::nullopt}, 5}));

    auto ambas = leitura_da_linha(
        j(R"({"rate_limits":{"five_hour":{"used_percentage":"10","resets_at":9},"seven_day":{"used_percentage":20}}})"),
        7);
    ASSERT_TRUE(ambas);
    EXPECT_EQ(*ambas, (Leitura{Janela{10, 9}, Janela{20, std::nullopt}, 7}));

    for (const char* sem : {
             R"({"rate_limits":{"five_hour":{"resets_at":1},"seven_day":{"resets_at":2}}})",
             R"({"rate_limits":{}})",
             R"({"rate_limits":"five_hour"})",
             R"({"rate_limits":[{"used_percentage":1}]})",
             R"({"outro":{"five_hour":{"used_percentage":1}}})",
             R"(null)",
         }) {
        EXPECT_FALSE(leitura_da_linha(j(sem), 1)) << sem;
    }
}

TEST(FormasJson, ChavesNaOrdemDosRegistros) {
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(Leitura{Janela{12.5, 100}, std::nullopt, 1700000000123})),
              R"({"cincoHoras":{"pct":12.5,"zeraEm":100},"semana":null,"lidoEm":1700000000123})");
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(ModeloIa{"Opus", std::nullopt, Janela{3, std::nullopt}})),
              R"({"nome":"Opus","cincoHoras":null,"semana":{"pct":3.0,"zeraEm":null}})");
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(Assinatura{"active", std::nullopt, true})),
              R"({"status":"active","desde":null,"usoExtra":true})");
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(ExtraClaude{false, 50, std::nullopt, 0})),
              R"({"ligado":false,"limite":50.0,"usado":null,"pct":0.0})");
}

TEST(FormasJson, CodigosDeErroClaude) {
    struct Caso {
        ErroClaude e;
        int codigo;
        const char* texto;
    } casos[] = {
        {ErroClaude::LoginAusente, 0, "login-ausente"},
        {ErroClaude::LoginExpirado, 1, "login-expirado"},
        {ErroClaude::ArquivoIlegivel, 2, "arquivo-ilegivel"},
        {ErroClaude::MuitasConsultas, 3, "muitas-consultas"},
        {ErroClaude::Leitura, 4, "leitura"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(static_cast<int>(c.e), c.codigo);
        EXPECT_EQ(nucleo::Json(c.e), nucleo::Json(c.texto));
        EXPECT_EQ(erro_claude_do_texto(c.texto), c.e);
    }
    EXPECT_FALSE(erro_claude_do_texto("outro"));
}

}  // namespace
}  // namespace trelvo::ia
