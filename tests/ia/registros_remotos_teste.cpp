#include <gtest/gtest.h>

#include <limits>

#include "ia/registros_remotos.hpp"
#include "nucleo/datas.hpp"

namespace trelvo::ia {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// 2025-06-01T00:00:00Z
constexpr std::int64_t k1Jun2025 = 1748736000;

TEST(LerNumeroEntre, Tabela) {
    struct Caso {
        std::string_view texto;
        std::size_t inicio, fim;
        std::optional<std::int64_t> esperado;
    } casos[] = {
        {"2025", 0, 4, 2025}, {"x07y", 1, 3, 7}, {"+5", 0, 2, 5},   {"-5", 0, 2, -5},
        {"12", 0, 3, {}},     {"12", 2, 1, {}},  {"12", 1, 1, {}},  {"+", 0, 1, {}},
        {"-", 0, 1, {}},      {"1a", 0, 2, {}},  {" 1", 0, 2, {}},  {"1-", 0, 2, {}},
        {"é1", 1, 3, {}},     {"1é", 0, 2, {}},  {"é12", 2, 4, 12}, {"12", 2, 2, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ler_numero_entre(c.texto, c.inicio, c.fim), c.esperado) << c.texto << " " << c.inicio << "-" << c.fim;
}

TEST(LerDataHora, Tabela) {
    const std::int64_t meio_dia_e_meia = k1Jun2025 + 12 * 3600 + 30 * 60;
    struct Caso {
        const char* texto;
        std::optional<std::int64_t> esperado;
    } casos[] = {
        {"2025-06-01T12:30:00Z", meio_dia_e_meia},
        {"2025-06-01 12:30:00z", meio_dia_e_meia},
        {"2025-06-01t12:30:00Z", meio_dia_e_meia},
        {"2025-06-01T12:30:00.999+02:00", k1Jun2025 + 10 * 3600 + 30 * 60},
        {"2025-06-01T12:30:00.123456Z", meio_dia_e_meia},
        {"2025-06-01T12:30:00+0530", k1Jun2025 + 7 * 3600 + 30 * 60},
        {"2025-06-01T12:30:00+05:30", k1Jun2025 + 7 * 3600},
        {"2025-06-01T12:30:00-03:00", k1Jun2025 + 15 * 3600 + 30 * 60},
        {"2025-06-01T12:30:00+05", k1Jun2025 + 7 * 3600 + 30 * 60},
        {"2025-06-01T12:30:00+05:30[America/Sao_Paulo]", k1Jun2025 + 7 * 3600},
        {"2025-06-01T12:30:60Z", meio_dia_e_meia + 60},
        {"2025-02-30T00:00:00Z", (nucleo::dias_da_data(2025, 3, 2)) * 86400},
        {"1970-01-01T00:00:00Z", 0},
        {"1969-12-31T23:59:59Z", -1},
        // refused
        {"2025-06-01T12:30:00", {}},
        {"2025-06-01T12:30:00Zx", {}},
        {"2025-06-01T12:30:00+5", {}},
        {"2025-06-01T12:30:00+24:00", {}},
        {"2025-06-01T12:30:00+05:60", {}},
        {"2025-06-01T12:30:00+05:3x", {}},
        {"2025-13-01T00:00:00Z", {}},
        {"2025-00-01T00:00:00Z", {}},
        {"2025-06-00T00:00:00Z", {}},
        {"2025-06-32T00:00:00Z", {}},
        {"2025-06-01T24:00:00Z", {}},
        {"2025-06-01T12:60:00Z", {}},
        {"2025-06-01T12:30:61Z", {}},
        {"2025/06/01T12:30:00Z", {}},
        {"2025-06-01X12:30:00Z", {}},
        {"2025-06-01T12-30-00Z", {}},
        {"2025-06-01T12:30Z", {}},
        {"", {}},
        {"abcd-ef-ghTij:kl:mnZ", {}},
    };
    for (const auto& c : casos) EXPECT_EQ(ler_data_hora(c.texto), c.esperado) << c.texto;
}

JanelaRemota remota(std::optional<double> u, std::optional<double> up, nucleo::Json r) {
    return JanelaRemota{u, up, std::move(r)};
}

TEST(ConverterJanelaRemota, Tabela) {
    struct Caso {
        const char* nome;
        JanelaRemota r;
        std::optional<Janela> esperada;
    } casos[] = {
        {"so used_percentage", remota({}, 40, nullptr), Janela{40, {}}},
        {"utilization vence", remota(10, 40, nullptr), Janela{10, {}}},
        {"zero e janela", remota(0, {}, nullptr), Janela{0, {}}},
        {"sem uso", remota({}, {}, 100), std::nullopt},
        {"sem escala", remota(250.5, {}, nullptr), Janela{250.5, {}}},
        {"inteiro", remota(1, {}, 12), Janela{1, 12}},
        {"texto 12.9", remota(1, {}, "12.9"), Janela{1, 12}},
        {"numero 12.9", remota(1, {}, 12.9), Janela{1, 12}},
        {"numero -12.9", remota(1, {}, -12.9), Janela{1, -12}},
        {"texto 1e400", remota(1, {}, "1e400"), Janela{1, kMax}},
        {"texto NaN", remota(1, {}, "NaN"), Janela{1, 0}},
        {"texto com mais", remota(1, {}, "+5"), Janela{1, 5}},
        {"milissegundos ficam", remota(1, {}, 1748736000000), Janela{1, 1748736000000}},
        {"data", remota(1, {}, "2025-06-01T00:00:00Z"), Janela{1, k1Jun2025}},
        {"data sem zona", remota(1, {}, "2025-06-01T00:00:00"), Janela{1, {}}},
        {"verdadeiro", remota(1, {}, true), Janela{1, {}}},
        {"objeto", remota(1, {}, nucleo::Json::object({{"a", 1}})), Janela{1, {}}},
        {"lista", remota(1, {}, nucleo::Json::array({1})), Janela{1, {}}},
    };
    for (const auto& c : casos) EXPECT_EQ(converter_janela_remota(c.r), c.esperada) << c.nome;
}

TEST(LerUsoRemoto, CorpoCompleto) {
    auto u = ler_uso_remoto(R"({
        "five_hour": {"utilization": 12.5, "resets_at": "2025-06-01T00:00:00.5+00:00"},
        "seven_day": {"utilization": null, "used_percentage": 40, "resets_at": null},
        "seven_day_opus": null,
        "five_hour_sonnet": {"utilization": 0},
        "extra_usage": {"is_enabled": true, "monthly_limit": 5000, "used_credits": 12.25, "utilization": null},
        "novidade": [1, {"x": "y"}], "iguana": {"utilization": "texto"}, "repetida": 1, "repetida": 2
    }
)");
    ASSERT_TRUE(u) << u.erro();
    ASSERT_TRUE(u->five_hour);
    EXPECT_EQ(converter_janela_remota(*u->five_hour), (Janela{12.5, k1Jun2025}));
    ASSERT_TRUE(u->seven_day);
    EXPECT_EQ(converter_janela_remota(*u->seven_day), (Janela{40, {}}));
    EXPECT_FALSE(u->seven_day_opus);
    EXPECT_FALSE(u->five_hour_opus);
    ASSERT_TRUE(u->five_hour_sonnet);
    EXPECT_EQ(converter_janela_remota(*u->five_hour_sonnet), (Janela{0, {}}));
    ASSERT_TRUE(u->extra_usage);
    EXPECT_EQ(u->extra_usage->is_enabled, true);
    EXPECT_EQ(u->extra_usage->monthly_limit, 5000);
    EXPECT_EQ(u->extra_usage->used_credits, 12.25);
    EXPECT_FALSE(u->extra_usage->utilization);
}

TEST(LerUsoRemoto, DocumentosIlegiveis) {
    for (const char* t : {
             R"({"five_hour":{"utilization":"12"}})",
             R"({"five_hour":{"utilization":1},"five_hour":{"utilization":2}})",
             R"({"five_hour":{"utilization":1,"utilization":2}})",
             R"({"five_hour":{"utilization":1,"resets_at":1,"resets_at":2}})",
             R"({"five_hour":[]})",
             R"({"extra_usage":{"is_enabled":1}})",
             R"({"extra_usage":{"monthly_limit":true}})",
             R"({"five_hour":null} x)",
             R"([])",
             R"("")",
             "\xEF\xBB\xBF{}",
             "",
         }) {
        auto u = ler_uso_remoto(t);
        EXPECT_FALSE(u) << t;
        if (!u) {
            EXPECT_NE(u.erro().find("ilegível"), std::string::npos) << u.erro();
        }
    }
    // A key repeated in an object that is not a record is skipped with it.
    EXPECT_TRUE(ler_uso_remoto(R"({"five_hour":{"utilization":1,"x":1,"x":2},"y":{"utilization":1,"utilization":2}})"));
    EXPECT_TRUE(ler_uso_remoto("{}\r\n\t "));
}

TEST(LerCredenciais, Token) {
    struct Caso {
        const char* texto;
        bool legivel;
        std::optional<std::string> token;
    } casos[] = {
        {R"({"claudeAiOauth":{"accessToken":"sk-1","refreshToken":"r","expiresAt":1}})", true, "sk-1"},
        {R"({"claudeAiOauth":{"scopes":["a"]}})", true, std::nullopt},
        {R"({"claudeAiOauth":{"accessToken":null}})", true, std::nullopt},
        {R"({"claudeAiOauth":null})", true, std::nullopt},
        {R"({})", true, std::nullopt},
        {R"({"claudeAiOauth":{"accessToken":5}})", false, std::nullopt},
        {R"({"claudeAiOauth":"x"})", false, std::nullopt},
        {R"({"claudeAiOauth":{"accessToken":"a","accessToken":"b"}})", false, std::nullopt},
        {R"({"claudeAiOauth":{}} {})", false, std::nullopt},
    };
    for (const auto& c : casos) {
        auto r = ler_credenciais(c.texto);
        ASSERT_EQ(r.ok(), c.legivel) << c.texto;
        if (!r.ok()) continue;
        std::optional<std::string> token;
        if (r->claudeAiOauth) token = r->claudeAiOauth->accessToken;
        EXPECT_EQ(token, c.token) << c.texto;
    }
}

TEST(LerPerfilRemoto, ContaEOrganizacao) {
    auto p = ler_perfil_remoto(R"({"account":{"has_claude_max":true,"has_claude_pro":null,"email":"a@b"},
        "organization":{"organization_type":"claude_max","rate_limit_tier":"default_claude_max_20x",
        "subscription_status":"active","subscription_created_at":"2025-01-02T03:04:05Z",
        "has_extra_usage_enabled":false}})");
    ASSERT_TRUE(p) << p.erro();
    ASSERT_TRUE(p->account);
    EXPECT_EQ(p->account->has_claude_max, true);
    EXPECT_FALSE(p->account->has_claude_pro);
    ASSERT_TRUE(p->organization);
    EXPECT_EQ(p->organization->organization_type, "claude_max");
    EXPECT_EQ(p->organization->rate_limit_tier, "default_claude_max_20x");
    EXPECT_EQ(p->organization->subscription_status, "active");
    EXPECT_EQ(p->organization->subscription_created_at, "2025-01-02T03:04:05Z");
    EXPECT_EQ(p->organization->has_extra_usage_enabled, false);

    EXPECT_FALSE(ler_perfil_remoto(R"({"account":{"has_claude_max":"sim"}})"));
    EXPECT_FALSE(ler_perfil_remoto(R"({"organization":{"rate_limit_tier":1}})"));
    auto vazio = ler_perfil_remoto(R"({"account":null})");
    ASSERT_TRUE(vazio);
    EXPECT_FALSE(vazio->account);
    EXPECT_FALSE(vazio->organization);
}

}  // namespace
}  // namespace trelvo::ia
