// The four commands through the dispatcher: arguments, the reply's form,
// the weekly-reset event and the installation's error texts.
#include <gtest/gtest.h>

#include "ia/comandos.hpp"
#include "ia/fixture_ia.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/despacho/resposta_gravada.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/sistema.hpp"

namespace trelvo::ia {
namespace {

using trelvo::nucleo::teste::RespostaGravada;

class ComandosIaTeste : public ::testing::Test {
protected:
    ComandosIaTeste() {
        OpcoesComandosIa op;
        op.uso.em_uso = [](std::string_view) { return true; };
        op.uso.lugares = [this] { return casa_.lugares(); };
        op.uso.relogio = &relogio_;
        op.emitir = [this](std::string evento, nucleo::Json payload) { eventos_.push_back({evento, payload}); };
        op.executavel = [this]() -> nucleo::Resultado<std::filesystem::path> {
            return casa_.raiz / "sem-linha" / "trelvo";
        };
        modulo_ = instalar_comandos(d_, std::move(op));
    }

    RespostaGravada::Item chamar(const std::string& nome, const char* args = "{}") {
        auto r = std::make_shared<RespostaGravada>();
        nucleo::atender_chamada(
            d_, nucleo::ChamadaDespacho{nome, nucleo::Json::parse(args), nucleo::JanelaChamadora{"main", 1}, r});
        EXPECT_TRUE(r->esperar());
        return r->unico();
    }

    teste::CasaFixture casa_;
    nucleo::RelogioFalso relogio_;
    std::vector<std::pair<std::string, nucleo::Json>> eventos_;
    nucleo::PoolBloqueante pool_{nucleo::PoolBloqueante::Opcoes{1, 8, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d_{pool_};
    std::shared_ptr<ModuloIa> modulo_;
};

TEST_F(ComandosIaTeste, IaUsoEReiniciosSemanais) {
    for (const char* nome : {"ia_uso", "ia_reinicios_semanais", "ia_claude_ligar", "ia_claude_desligar"})
        EXPECT_TRUE(d_.instalado(nome)) << nome;

    auto ruim = chamar("ia_uso", R"({"servico":"gpt","forcar":false,"parada":false})");
    EXPECT_EQ(ruim.tipo, "erro");

    teste::escrever(
        casa_.codex / "sessions" / "s.jsonl",
        R"({"type":"token_count","rate_limits":{"primary":{"used_percent":12},"secondary":{"used_percent":40,"resets_at":1749000000}}})");
    auto r = chamar("ia_uso", R"({"servico":"codex","forcar":false,"parada":true})");
    ASSERT_EQ(r.tipo, "ok");
    EXPECT_EQ(r.valor["codexInstalado"], true);
    EXPECT_EQ(r.valor["codex"]["cincoHoras"], (nucleo::Json{{"pct", 12.0}, {"zeraEm", nullptr}}));
    EXPECT_EQ(r.valor["codex"]["semana"]["zeraEm"], 1749000000);
    EXPECT_EQ(r.valor.size(), 15u);
    EXPECT_EQ(r.valor.begin().key(), "claudeInstalado");
    // The new weekly reset is announced once, before the reply.
    ASSERT_EQ(eventos_.size(), 1u);
    EXPECT_EQ(eventos_[0].first, "ia-reinicios-semanais");
    EXPECT_TRUE(eventos_[0].second.is_null());
    chamar("ia_uso", R"({"servico":"codex","forcar":false,"parada":false})");
    EXPECT_EQ(eventos_.size(), 1u);

    EXPECT_EQ(chamar("ia_reinicios_semanais").valor, (nucleo::Json{{"claude", nullptr}, {"codex", 1749000000}}));
}

TEST_F(ComandosIaTeste, InstalacaoRespondeOTextoDoErro) {
    auto r = chamar("ia_claude_ligar");
    EXPECT_EQ(r.tipo, "erro");
    EXPECT_EQ(r.valor, std::string(nucleo::kClaudeAusente));
    std::filesystem::create_directories(casa_.claude);
    r = chamar("ia_claude_ligar");
    EXPECT_EQ(r.valor, "trelvo-linha não está ao lado do app.");
    r = chamar("ia_claude_desligar");
    EXPECT_EQ(r.tipo, "ok");
    EXPECT_TRUE(r.valor.is_null());
}

}  // namespace
}  // namespace trelvo::ia
