// The Claude usage endpoint against a loopback HTTPS server with a CA made
// at run time: the two requests, their headers, every failure class, and
// where the token may go.
#include <gtest/gtest.h>

#include <atomic>

#include "ferramentas/servidor_https.hpp"
#include "ia/agente_falso.hpp"
#include "ia/consulta_claude.hpp"
#include "nucleo/http/agente_http.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/utf8.hpp"

namespace trelvo::ia {
namespace {

using trelvo::teste::PedidoRecebido;
using trelvo::teste::RespostaTeste;
using trelvo::teste::ServidorHttps;

constexpr const char* kToken = "sk-ant-oat01-segredo";

const std::string kUso = R"({
  "five_hour": {"utilization": 12.5, "resets_at": "2025-06-01T12:30:00Z"},
  "seven_day": {"utilization": 40, "resets_at": 1749000000},
  "five_hour_sonnet": null,
  "seven_day_sonnet": null,
  "five_hour_opus": null,
  "seven_day_opus": {"used_percentage": 7},
  "extra_usage": {"is_enabled": true, "monthly_limit": 50, "used_credits": 12.25, "utilization": 24.5},
  "novidade": {"qualquer": [1, 2]}
})";

const std::string kPerfil = R"({
  "account": {"has_claude_max": false, "has_claude_pro": false},
  "organization": {"organization_type": "claude_max", "rate_limit_tier": "default_claude_max_20x",
                   "subscription_status": "active", "subscription_created_at": "2024-03-01T10:00:00Z",
                   "has_extra_usage_enabled": false}
})";

struct Rotas {
    std::atomic<int> uso_status{200};
    std::string uso_corpo = kUso;
    std::atomic<int> perfil_status{200};
    std::string perfil_corpo = kPerfil;
};

class ConsultaClaudeTeste : public ::testing::Test {
protected:
    ConsultaClaudeTeste()
        : servidor_({"uso.claude.test", "outro.claude.test"},
                    [this](const PedidoRecebido& p) { return responder(p); }) {
        nucleo::ConfigAgenteHttp c = nucleo::config_agente_padrao();
        c.proxy = "";
        c.limite_ms = 5000;
        c.teste = nucleo::OpcoesTesteHttp{servidor_.conectar_a(), servidor_.ca_pem()};
        agente_ = nucleo::criar_agente_curl(c);
        relogio_.definir_parede(std::chrono::system_clock::time_point(std::chrono::milliseconds(1748736000123)));
    }

    RespostaTeste responder(const PedidoRecebido& p) {
        if (p.host == "outro.claude.test") return {200, {}, kUso};
        if (p.alvo == "/api/oauth/usage") {
            if (uso_redireciona_) return {302, {{"Location", "https://outro.claude.test/api/oauth/usage"}}, ""};
            return {rotas_.uso_status.load(), {}, rotas_.uso_corpo};
        }
        if (p.alvo == "/api/oauth/profile") return {rotas_.perfil_status.load(), {}, rotas_.perfil_corpo};
        return {404, {}, ""};
    }

    ResultadoConsulta consultar(
        std::function<bool(std::string_view)> em_uso = [](std::string_view) { return true; },
        std::string base = "https://uso.claude.test") {
        return consultar_uso_remoto(kToken, EndpointClaude{*agente_, base}, em_uso, relogio_);
    }

    std::vector<trelvo::teste::PedidoRecebido> pedidos() const { return servidor_.pedidos(); }

    Rotas rotas_;
    bool uso_redireciona_ = false;
    ServidorHttps servidor_;
    std::unique_ptr<nucleo::AgenteHttp> agente_;
    nucleo::RelogioFalso relogio_;
};

TEST_F(ConsultaClaudeTeste, SucessoMontaLeituraModelosExtraEPlano) {
    auto r = consultar();
    ASSERT_TRUE(std::holds_alternative<ConsultaClaude>(r));
    const auto& c = std::get<ConsultaClaude>(r);
    ASSERT_TRUE(c.leitura_remota);
    EXPECT_EQ(c.leitura_remota->cincoHoras, (Janela{12.5, 1748781000}));
    EXPECT_EQ(c.leitura_remota->semana, (Janela{40, 1749000000}));
    EXPECT_EQ(c.leitura_remota->lidoEm, 1748736000123);
    ASSERT_EQ(c.modelos.size(), 1u);
    EXPECT_EQ(c.modelos[0], (ModeloIa{"Opus", std::nullopt, Janela{7, std::nullopt}}));
    EXPECT_EQ(c.extra, (ExtraClaude{true, 50, 12.25, 24.5}));
    EXPECT_EQ(c.plano_claude, "Max 20\u00D7");
    // The profile's own flag wins over the usage's is_enabled.
    EXPECT_EQ(c.assinatura, (Assinatura{"active", "2024-03-01T10:00:00Z", false}));
    EXPECT_FALSE(c.perfil_limitado);

    // Usage first, then the profile, each with the same three headers.
    auto p = pedidos();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].alvo, "/api/oauth/usage");
    EXPECT_EQ(p[1].alvo, "/api/oauth/profile");
    for (const auto& q : p) {
        EXPECT_EQ(q.metodo, "GET");
        EXPECT_EQ(q.host, "uso.claude.test");
        EXPECT_EQ(q.cabecalhos.at("accept"), "application/json");
        EXPECT_EQ(q.cabecalhos.at("authorization"), std::string("Bearer ") + kToken);
        EXPECT_EQ(q.cabecalhos.at("anthropic-beta"), "oauth-2025-04-20");
        EXPECT_TRUE(q.corpo.empty());
    }
}

TEST_F(ConsultaClaudeTeste, FalhasDoUsoDaoOCodigoENenhumPerfil) {
    struct Caso {
        int status;
        std::string corpo;
        ErroClaude esperado;
    } casos[] = {
        {401, "{}", ErroClaude::LoginExpirado},
        {429, "{}", ErroClaude::MuitasConsultas},
        {403, "{}", ErroClaude::Leitura},
        {500, "{}", ErroClaude::Leitura},
        {200, "{\"five_hour\": {\"utilization\": 1}} {}", ErroClaude::Leitura},    // a second value
        {200, "{\"five_hour\": {\"utilization\": \"1\"}}", ErroClaude::Leitura},   // wrong kind
        {200, "{\"five_hour\": null, \"five_hour\": null}", ErroClaude::Leitura},  // a key twice
        {200, "não é json", ErroClaude::Leitura},
        {200, "{\"x\": \"" + std::string(kLimiteCorpoClaude, 'a') + "\"}", ErroClaude::Leitura},  // too long
    };
    for (const auto& c : casos) {
        rotas_.uso_status = c.status;
        rotas_.uso_corpo = c.corpo;
        const auto antes = pedidos().size();
        auto r = consultar();
        ASSERT_TRUE(std::holds_alternative<ErroClaude>(r)) << c.status << " " << c.corpo.substr(0, 60);
        EXPECT_EQ(std::get<ErroClaude>(r), c.esperado) << c.status << " " << c.corpo.substr(0, 60);
        EXPECT_EQ(pedidos().size(), antes + 1) << "no profile request after a failed usage";
    }
}

TEST_F(ConsultaClaudeTeste, PerfilQueFalhaNaoEstragaAConsulta) {
    struct Caso {
        int status;
        std::string corpo;
        bool limitado;
    } casos[] = {
        {401, "{}", false},   {429, "{}", true}, {500, "{}", false}, {200, "{\"account\": []}", false},
        {200, "{} x", false},
    };
    for (const auto& c : casos) {
        rotas_.perfil_status = c.status;
        rotas_.perfil_corpo = c.corpo;
        auto r = consultar();
        ASSERT_TRUE(std::holds_alternative<ConsultaClaude>(r)) << c.status;
        const auto& q = std::get<ConsultaClaude>(r);
        EXPECT_TRUE(q.leitura_remota);
        EXPECT_FALSE(q.plano_claude);
        EXPECT_FALSE(q.assinatura);
        EXPECT_EQ(q.perfil_limitado, c.limitado) << c.status;
    }
}

TEST_F(ConsultaClaudeTeste, WidgetRemovidoDuranteOUsoAbandonaSemPerfil) {
    int perguntas = 0;
    // In use before the usage request, gone after it.
    auto r = consultar([&](std::string_view w) {
        EXPECT_EQ(w, "ia-claude");
        return ++perguntas == 1;
    });
    EXPECT_TRUE(std::holds_alternative<ConsultaAbandonada>(r));
    ASSERT_EQ(pedidos().size(), 1u);
    EXPECT_EQ(pedidos()[0].alvo, "/api/oauth/usage");

    r = consultar([](std::string_view) { return false; });
    EXPECT_TRUE(std::holds_alternative<ConsultaAbandonada>(r));
    EXPECT_EQ(pedidos().size(), 1u);
}

TEST_F(ConsultaClaudeTeste, OTokenSoVaiAoHostDoEndpointPorHttps) {
    // A redirect to another host is followed without the token.
    uso_redireciona_ = true;
    auto r = consultar();
    ASSERT_TRUE(std::holds_alternative<ConsultaClaude>(r));
    for (const auto& p : pedidos()) {
        if (p.host == "outro.claude.test") {
            EXPECT_EQ(p.cabecalhos.count("authorization"), 0u);
        }
    }
    const auto antes = pedidos().size();
    // A base that is not https, or has no plain host, never gets a request;
    // nor does a token that would break the header into more lines.
    for (const char* base : {"http://uso.claude.test", "https://uso.claude.test:443", "https://", "uso.claude.test"}) {
        auto e = consultar([](std::string_view) { return true; }, base);
        ASSERT_TRUE(std::holds_alternative<ErroClaude>(e)) << base;
        EXPECT_EQ(std::get<ErroClaude>(e), ErroClaude::Leitura) << base;
    }
    auto injetado = consultar_uso_remoto(
        "abc\r\nX-Roubo: 1", EndpointClaude{*agente_, "https://uso.claude.test"}, [](std::string_view) { return true; },
        relogio_);
    EXPECT_EQ(std::get<ErroClaude>(injetado), ErroClaude::Leitura);
    EXPECT_EQ(pedidos().size(), antes);
    // An unreachable host is a reading failure too.
    auto longe = consultar([](std::string_view) { return true; }, "https://ninguem.invalid");
    EXPECT_EQ(std::get<ErroClaude>(longe), ErroClaude::Leitura);
}

TEST(ConsultaClaudeLimite, OAgenteCortaUmCorpoGrandeAntesDeLeLoInteiro) {
    // The cap goes with each request, so the agent stops reading an oversized
    // reply as it arrives instead of holding it whole first.
    teste::AgenteFalso agente;
    agente.responder("/api/oauth/usage", {200, R"({"five_hour":{"utilization":1}})"});
    nucleo::RelogioFalso relogio;
    consultar_uso_remoto(
        kToken, EndpointClaude{agente, "https://uso.claude.test"}, [](std::string_view) { return true; }, relogio);
    const auto pedidos = agente.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    for (const auto& p : pedidos) {
        ASSERT_TRUE(p.max_corpo) << p.url;
        EXPECT_EQ(*p.max_corpo, kLimiteCorpoClaude) << p.url;
    }
}

TEST(NomeDoPlano, Tabela) {
    auto perfil = [](std::optional<std::string> tipo, std::optional<std::string> nivel, bool max = false,
                     bool pro = false, bool com_org = true) {
        PerfilRemoto p;
        p.account = ContaRemota{max, pro};
        if (com_org) {
            OrganizacaoRemota o;
            o.organization_type = std::move(tipo);
            o.rate_limit_tier = std::move(nivel);
            p.organization = o;
        }
        return p;
    };
    struct Caso {
        PerfilRemoto perfil;
        std::optional<std::string> esperado;
    } casos[] = {
        {perfil("claude_max", "tier_20x"), "Max 20\u00D7"},
        {perfil("claude_max", "tier_1x"), "Max"},
        {perfil("claude_max", "tier_Max_5X"), "Max 5\u00D7"},
        {perfil({}, {}, false, true, false), "Pro"},
        {perfil({}, {}, true, true, false), "Max"},
        {perfil("team", {}), "Team"},
        {perfil("ENTERPRISE", "x"), "Enterprise"},
        {perfil("other_5x", {}), std::nullopt},
        {perfil("claude_pro", "tier_4294967296x"), "Pro"},
        {perfil("claude_pro", "tier_4294967295x"), "Pro 4294967295\u00D7"},
        {perfil("claude_pro", "x-0x-1x-+3x"), "Pro 3\u00D7"},
        {perfil("claude_pro", "-x 2y 7x"), "Pro 7\u00D7"},
        {perfil({}, {}), std::nullopt},
    };
    for (const auto& c : casos) {
        const auto& o = c.perfil.organization;
        EXPECT_EQ(nome_do_plano(c.perfil), c.esperado)
            << (o ? o->organization_type.value_or("-") + " " + o->rate_limit_tier.value_or("-") : "sem org");
    }
}

TEST(AparaEspacosUnicode, Tabela) {
    struct Caso {
        std::string entrada, esperado;
    } casos[] = {
        {"  abc  ", "abc"},      {"\t\n\r abc\x0b\x0c", "abc"}, {"\u00A0\u2003abc\u3000\u2029", "abc"}, {"   ", ""},
        {"a b", "a b"},          {"\u200Babc", "\u200Babc"},  // zero width space is no white space
        {"abc\xFF ", "abc\xFF"},                              // a broken byte stops nothing at the other end
    };
    for (const auto& c : casos) EXPECT_EQ(nucleo::aparar_espacos_unicode(c.entrada), c.esperado) << c.entrada;
}

}  // namespace
}  // namespace trelvo::ia
