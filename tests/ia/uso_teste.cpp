// ia_uso over a fixture home, a scripted HTTP agent and a fake clock: the
// gaps between fetches, the back-off after 429, what a failure keeps, the
// status-line fallback, the reasons, and the weekly reset record.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "ia/agente_falso.hpp"
#include "ia/fixture_ia.hpp"
#include "ia/uso.hpp"
#include "nucleo/relogio.hpp"

namespace trelvo::ia {
namespace {

using namespace std::chrono_literals;
using teste::escrever;

constexpr std::int64_t kAgoraMs = 1748736000000;  // 2025-06-01T00:00:00Z
constexpr std::int64_t kReinicio = 1749000000;

std::string uso_json(double semana, std::optional<std::int64_t> reinicio = kReinicio) {
    nucleo::Json s = {{"utilization", semana}};
    if (reinicio) s["resets_at"] = *reinicio;
    nucleo::Json u = {{"five_hour", {{"utilization", 10}}}, {"seven_day", s}};
    return u.dump();
}

const char* kPerfil = R"({"organization": {"organization_type": "claude_pro", "subscription_status": "active"}})";

class UsoIaTeste : public ::testing::Test {
protected:
    void SetUp() override {
        relogio_.definir_parede(std::chrono::system_clock::time_point(std::chrono::milliseconds(kAgoraMs)));
        agente_.responder("/api/oauth/usage", {200, uso_json(40)});
        agente_.responder("/api/oauth/profile", {200, kPerfil});
        credenciais(R"({"claudeAiOauth": {"accessToken": " tok-123\n", "refreshToken": "x"}})");
    }

    ServicoUsoIa& servico() {
        if (!servico_) {
            DependenciasUsoIa d;
            d.em_uso = [this](std::string_view w) {
                return em_uso_hook_ ? em_uso_hook_(w) : em_uso_.count(std::string(w)) > 0;
            };
            d.lugares = [this] { return lugares_ ? *lugares_ : casa_.lugares(); };
            d.agente = [this]() -> nucleo::AgenteHttp& { return agente_; };
            d.base_claude = "https://uso.claude.test";
            d.relogio = &relogio_;
            servico_ = std::make_unique<ServicoUsoIa>(d);
        }
        return *servico_;
    }

    UsoIa claude(bool forcar = false, bool parada = false) {
        return servico().coletar_uso_ia(ServicoIa::claude, forcar, parada).uso;
    }
    std::size_t buscas() { return agente_.contar("/api/oauth/usage"); }
    void credenciais(std::string_view texto) { escrever(casa_.claude / ".credentials.json", texto); }
    void avancar(std::chrono::milliseconds ms) { relogio_.avancar(ms); }

    teste::CasaFixture casa_;
    teste::AgenteFalso agente_;
    nucleo::RelogioFalso relogio_;
    std::set<std::string> em_uso_{"ia-claude", "ia-codex"};
    std::function<bool(std::string_view)> em_uso_hook_;
    std::optional<LugaresIa> lugares_;
    std::unique_ptr<ServicoUsoIa> servico_;
};

TEST_F(UsoIaTeste, RespostaVaziaSemWidgetECadaServicoSoOSeu) {
    const std::string vazia =
        R"({"claudeInstalado":false,"claudeLigado":false,"claude":null,"claudeMotivo":null,)"
        R"("claudeSemCredencial":false,"claudeErro":null,"claudeTentarEm":null,"claudePlano":null,)"
        R"("claudeAssinatura":null,"claudeExtra":null,"claudeModelos":[],"claudeHistorico":[],)"
        R"("codexInstalado":false,"codex":null,"codexMotivo":null})";
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(UsoIa{})), vazia);

    em_uso_.clear();
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(claude())), vazia);
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(servico().coletar_uso_ia(ServicoIa::codex, false, false).uso)), vazia);
    EXPECT_EQ(agente_.pedidos().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(casa_.dados));

    em_uso_ = {"ia-claude", "ia-codex"};
    auto c = nucleo::Json(claude());
    EXPECT_EQ(c["claudeInstalado"], true);
    EXPECT_EQ(c["claude"]["semana"]["pct"], 40.0);
    EXPECT_EQ(c["claudePlano"], "Pro");
    EXPECT_EQ(c["codexInstalado"], false);
    EXPECT_TRUE(c["codexMotivo"].is_null());
    // The token is trimmed; the reply carries nothing of it.
    EXPECT_EQ(agente_.pedidos()[0].cabecalhos[1].second, "Bearer tok-123");
    EXPECT_EQ(c.dump().find("tok-123"), std::string::npos);

    auto x = nucleo::Json(servico().coletar_uso_ia(ServicoIa::codex, false, false).uso);
    EXPECT_EQ(x["codexMotivo"], "ausente");
    EXPECT_EQ(x["claudeInstalado"], false);
    EXPECT_TRUE(x["claude"].is_null());
    EXPECT_EQ(x["claudeHistorico"], nucleo::Json::array());
}

TEST(UsoIaJson, CadaCampoNaOrdemComMotivosEErrosComoTexto) {
    UsoIa u;
    u.claudeInstalado = true;
    u.claude = Leitura{Janela{std::numeric_limits<double>::infinity(), 1700000000}, Janela{40, std::nullopt}, 5};
    u.claudeMotivo = MotivoIa::arquivo_ilegivel;
    u.claudeErro = ErroClaude::MuitasConsultas;
    u.claudeTentarEm = 1700000300000;
    u.claudePlano = "Max";
    u.claudeAssinatura = Assinatura{"active", "2026-01-02", false};
    u.claudeExtra = ExtraClaude{true, 100, 12.5, std::nullopt};
    u.claudeModelos = {ModeloIa{"Opus", std::nullopt, Janela{7.25, 9}}};
    u.claudeHistorico = {LeituraSemana{1700000000, 39.5}};
    u.codex = Leitura{std::nullopt, Janela{1, std::nullopt}, 6};
    u.codexMotivo = MotivoIa::sem_sessao;
    EXPECT_EQ(
        nucleo::json_compacto(nucleo::Json(u)),
        R"({"claudeInstalado":true,"claudeLigado":false,)"
        R"("claude":{"cincoHoras":{"pct":null,"zeraEm":1700000000},"semana":{"pct":40.0,"zeraEm":null},"lidoEm":5},)"
        R"("claudeMotivo":"arquivo-ilegivel","claudeSemCredencial":false,"claudeErro":"muitas-consultas",)"
        R"("claudeTentarEm":1700000300000,"claudePlano":"Max",)"
        R"("claudeAssinatura":{"status":"active","desde":"2026-01-02","usoExtra":false},)"
        R"("claudeExtra":{"ligado":true,"limite":100.0,"usado":12.5,"pct":null},)"
        R"("claudeModelos":[{"nome":"Opus","cincoHoras":null,"semana":{"pct":7.25,"zeraEm":9}}],)"
        R"("claudeHistorico":[{"em":1700000000,"pct":39.5}],"codexInstalado":false,)"
        R"("codex":{"cincoHoras":null,"semana":{"pct":1.0,"zeraEm":null},"lidoEm":6},"codexMotivo":"sem-sessao"})");
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(ReiniciosSemanais{1700000000, std::nullopt})),
              R"({"claude":1700000000,"codex":null})");
}

TEST_F(UsoIaTeste, IntervalosEntreConsultas) {
    struct Caso {
        const char* nome;
        bool forcar, parada;
        std::chrono::seconds sem_busca, com_busca;
    } casos[] = {
        {"normal", false, false, 59s, 60s},
        {"forçada", true, false, 9s, 10s},
        {"parada", false, true, 299s, 300s},
    };
    for (const auto& c : casos) {
        servico_.reset();
        const auto antes = buscas();
        claude();
        EXPECT_EQ(buscas(), antes + 1) << c.nome;
        avancar(c.sem_busca);
        claude(c.forcar, c.parada);
        EXPECT_EQ(buscas(), antes + 1) << c.nome;
        avancar(c.com_busca - c.sem_busca);
        claude(c.forcar, c.parada);
        EXPECT_EQ(buscas(), antes + 2) << c.nome;
    }
}

TEST_F(UsoIaTeste, MuitasConsultasEsperaCincoMinutos) {
    claude();
    agente_.responder("/api/oauth/usage", {429, ""});
    avancar(60s);
    auto u = claude();
    EXPECT_EQ(u.claudeErro, ErroClaude::MuitasConsultas);
    EXPECT_EQ(u.claudeTentarEm, kAgoraMs + 60000 + 300000);
    ASSERT_TRUE(u.claude);  // the last good reading stays
    EXPECT_EQ(buscas(), 2u);

    // Not even a forced refresh goes out during the back-off.
    avancar(20s);
    u = claude(true);
    EXPECT_EQ(buscas(), 2u);
    EXPECT_EQ(u.claudeTentarEm, kAgoraMs + 60000 + 300000);

    agente_.responder("/api/oauth/usage", {200, uso_json(55)});
    avancar(279s);
    claude(true);
    EXPECT_EQ(buscas(), 2u);
    avancar(1s);
    u = claude();
    EXPECT_EQ(buscas(), 3u);
    EXPECT_FALSE(u.claudeTentarEm);
    EXPECT_FALSE(u.claudeErro);
    EXPECT_EQ(u.claude->semana->pct, 55);
}

TEST_F(UsoIaTeste, PerfilLimitadoGuardaALeituraNovaEOPlanoAntigo) {
    claude();
    agente_.responder("/api/oauth/usage", {200, uso_json(61)});
    agente_.responder("/api/oauth/profile", {429, ""});
    avancar(60s);
    auto u = claude();
    EXPECT_EQ(u.claude->semana->pct, 61);
    EXPECT_EQ(u.claudePlano, "Pro");
    EXPECT_EQ(u.claudeAssinatura->status, "active");
    EXPECT_EQ(u.claudeErro, ErroClaude::MuitasConsultas);
    EXPECT_EQ(u.claudeTentarEm, kAgoraMs + 60000 + 300000);
}

TEST_F(UsoIaTeste, LoginExpiradoGuardaOUltimoSucesso) {
    auto primeiro = claude();
    ASSERT_EQ(primeiro.claudeHistorico.size(), 1u);
    agente_.responder("/api/oauth/usage", {401, ""});
    avancar(60s);
    auto u = claude();
    EXPECT_EQ(u.claudeErro, ErroClaude::LoginExpirado);
    EXPECT_EQ(u.claude, primeiro.claude);
    EXPECT_EQ(u.claudePlano, "Pro");
    EXPECT_EQ(u.claudeHistorico, primeiro.claudeHistorico);
    EXPECT_FALSE(u.claudeMotivo);
    EXPECT_FALSE(u.claudeTentarEm);
}

TEST_F(UsoIaTeste, CredenciaisSemTokenUsavel) {
    struct Caso {
        std::optional<std::string> arquivo;  // none: a folder in its place
        ErroClaude esperado;
    } casos[] = {
        {R"({"claudeAiOauth": {"accessToken": "   "}})", ErroClaude::LoginAusente},
        {R"({"claudeAiOauth": {"accessToken": null}})", ErroClaude::LoginAusente},
        {R"({"claudeAiOauth": {}})", ErroClaude::LoginAusente},
        {R"({})", ErroClaude::LoginAusente},
        {"[]", ErroClaude::ArquivoIlegivel},
        {R"({"claudeAiOauth": {"accessToken": 5}})", ErroClaude::ArquivoIlegivel},
        {R"({"claudeAiOauth": null, "claudeAiOauth": null})", ErroClaude::ArquivoIlegivel},
        {R"({} {})", ErroClaude::ArquivoIlegivel},
        {std::nullopt, ErroClaude::ArquivoIlegivel},
    };
    for (const auto& c : casos) {
        servico_.reset();
        std::filesystem::remove_all(casa_.claude / ".credentials.json");
        if (c.arquivo) credenciais(*c.arquivo);
        else std::filesystem::create_directories(casa_.claude / ".credentials.json");
        auto u = claude();
        EXPECT_EQ(u.claudeErro, c.esperado) << c.arquivo.value_or("(pasta)");
        EXPECT_FALSE(u.claudeSemCredencial);
        EXPECT_FALSE(u.claudeMotivo);
    }
    EXPECT_EQ(agente_.pedidos().size(), 0u);

    // Without a home or CLAUDE_CONFIG_DIR there is no Claude Code folder at all.
    servico_.reset();
    lugares_ = LugaresIa{};
    auto u = claude();
    EXPECT_EQ(u.claudeErro, ErroClaude::LoginAusente);
    EXPECT_FALSE(u.claudeInstalado);
}

TEST_F(UsoIaTeste, SemCredencialUsaALinhaDeStatusOuDizPorQue) {
    const std::string nossa = R"({"statusLine": {"type": "command", "command": "~/.trelvo/trelvo-linha"}})";
    const std::string alheia = R"({"statusLine": {"type": "command", "command": "echo oi"}})";
    const std::string linha_boa =
        R"({"lidoEm":1748736000500,"entrada":{"rate_limits":{"five_hour":{"used_percentage":33,"resets_at":1748740000},"seven_day":{"used_percentage":"71.5"}}}})";
    struct Caso {
        const char* nome;
        bool claude_instalado;
        std::optional<std::string> settings, linha;
        std::optional<MotivoIa> motivo;
        bool com_leitura;
    } casos[] = {
        {"linha de status gravada", true, nossa, linha_boa, std::nullopt, true},
        {"nossa sem leitura ainda", true, nossa, std::nullopt, MotivoIa::sem_sessao, false},
        {"alheia", true, alheia, std::nullopt, MotivoIa::desligado, false},
        {"sem settings", true, std::nullopt, std::nullopt, MotivoIa::desligado, false},
        {"settings ilegível", true, "[1]", std::nullopt, MotivoIa::arquivo_ilegivel, false},
        {"lidoEm fracionário", true, nossa,
         R"({"lidoEm":1.5,"entrada":{"rate_limits":{"seven_day":{"used_percentage":1}}}})", MotivoIa::arquivo_ilegivel,
         false},
        {"entrada sem rate_limits", true, nossa, R"({"lidoEm":1,"entrada":{}})", MotivoIa::arquivo_ilegivel, false},
        {"janelas sem percentagem", true, nossa,
         R"({"lidoEm":1,"entrada":{"rate_limits":{"five_hour":{},"seven_day":{"resets_at":1}}}})",
         MotivoIa::arquivo_ilegivel, false},
        {"Claude Code ausente", false, std::nullopt, linha_boa, MotivoIa::ausente, false},
    };
    for (const auto& c : casos) {
        servico_.reset();
        std::filesystem::remove_all(casa_.claude);
        std::filesystem::remove_all(casa_.ponto);
        if (c.claude_instalado) std::filesystem::create_directories(casa_.claude);
        if (c.settings) escrever(casa_.claude / "settings.json", *c.settings);
        if (c.linha) escrever(casa_.ponto / "claude.json", *c.linha);
        auto u = claude();
        EXPECT_TRUE(u.claudeSemCredencial) << c.nome;
        EXPECT_FALSE(u.claudeErro) << c.nome;
        EXPECT_EQ(u.claudeInstalado, c.claude_instalado) << c.nome;
        EXPECT_EQ(u.claudeMotivo, c.motivo) << c.nome;
        EXPECT_EQ(u.claude.has_value(), c.com_leitura) << c.nome;
        if (c.com_leitura) {
            EXPECT_EQ(*u.claude, (Leitura{Janela{33, 1748740000}, Janela{71.5, std::nullopt}, 1748736000500}));
            // A status-line reading never enters the weekly history.
            EXPECT_TRUE(u.claudeHistorico.empty());
        }
    }
}

TEST_F(UsoIaTeste, ApagarAsCredenciaisEsqueceAConsulta) {
    ASSERT_TRUE(claude().claude);
    std::filesystem::remove(casa_.claude / ".credentials.json");
    avancar(60s);
    auto u = claude();
    EXPECT_TRUE(u.claudeSemCredencial);
    EXPECT_FALSE(u.claude);
    EXPECT_FALSE(u.claudePlano);
    EXPECT_TRUE(u.claudeModelos.empty());
    EXPECT_EQ(u.claudeMotivo, MotivoIa::desligado);
}

TEST_F(UsoIaTeste, ReiniciosSemanaisMudamUmaVezPorValor) {
    auto chamar = [&] {
        avancar(60s);
        return servico().coletar_uso_ia(ServicoIa::claude, false, false).reinicios_mudaram;
    };
    EXPECT_EQ(servico().reinicios_semanais(), ReiniciosSemanais{});
    EXPECT_TRUE(chamar());
    EXPECT_FALSE(chamar());
    EXPECT_FALSE(chamar());
    EXPECT_EQ(servico().reinicios_semanais(), (ReiniciosSemanais{kReinicio, std::nullopt}));
    agente_.responder("/api/oauth/usage", {200, uso_json(40, std::nullopt)});
    EXPECT_TRUE(chamar());
    EXPECT_FALSE(chamar());
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(servico().reinicios_semanais())), R"({"claude":null,"codex":null})");
    agente_.responder("/api/oauth/usage", {200, uso_json(40, kReinicio + 604800)});
    EXPECT_TRUE(chamar());
    // A widget taken off the bar reports nothing.
    em_uso_.erase("ia-claude");
    EXPECT_EQ(servico().reinicios_semanais(), ReiniciosSemanais{});
}

TEST_F(UsoIaTeste, ChamadaMaisAntigaNaoSobrescreveAMaisNova) {
    auto sessao = [&](int semana_reinicio) {
        escrever(casa_.codex / "sessions" / "a.jsonl",
                 R"({"type":"token_count","rate_limits":{"secondary":{"used_percent":5,"resets_at":)" +
                     std::to_string(semana_reinicio) + "}}}\n");
    };
    sessao(1000);
    // The older call reads 1000; while it asks whether its widget is still in
    // use, a newer call reads 2000 and stores it first.
    int perguntas = 0;
    em_uso_hook_ = [&](std::string_view) {
        if (++perguntas == 2) {
            avancar(1s);
            sessao(2000);
            EXPECT_TRUE(servico().coletar_uso_ia(ServicoIa::codex, false, false).reinicios_mudaram);
        }
        return true;
    };
    auto velha = servico().coletar_uso_ia(ServicoIa::codex, false, false);
    EXPECT_EQ(velha.uso.codex->semana->zeraEm, 1000);
    EXPECT_FALSE(velha.reinicios_mudaram);
    EXPECT_EQ(servico().reinicios_semanais().codex, 2000);
}

}  // namespace
}  // namespace trelvo::ia
