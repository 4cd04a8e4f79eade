// The weekly history file: when a point is added, which points the week
// keeps, the cap, damaged files, and concurrent updates.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "ia/fixture_ia.hpp"
#include "ia/semana.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::ia {
namespace {

using teste::escrever;
using teste::ler;

constexpr std::int64_t kZera = 1749000000;

std::optional<ConsultaClaude> consulta(double pct, std::optional<std::int64_t> zera = kZera) {
    ConsultaClaude c;
    c.leitura_remota = Leitura{Janela{3, std::nullopt}, Janela{pct, zera}, 1};
    return c;
}

class SemanaTeste : public ::testing::Test {
protected:
    std::filesystem::path arquivo() const { return casa_.dados / "claude-semana.json"; }
    teste::CasaFixture casa_;
};

TEST_F(SemanaTeste, SemJanelaSemanalNaoTocaNoArquivo) {
    escrever(arquivo(), "lixo");
    std::optional<ConsultaClaude> so_cinco = ConsultaClaude{};
    so_cinco->leitura_remota = Leitura{Janela{3, std::nullopt}, std::nullopt, 1};
    for (const auto& c : {std::optional<ConsultaClaude>{}, std::optional<ConsultaClaude>{ConsultaClaude{}}, so_cinco})
        EXPECT_TRUE(registrar_semana(c, arquivo(), kZera - 100).empty());
    EXPECT_EQ(ler(arquivo()), "lixo");
    EXPECT_EQ(caminho_claude_semana(casa_.lugares()), arquivo());
}

TEST_F(SemanaTeste, QuandoUmPontoEntra) {
    const std::int64_t t0 = kZera - 10000;
    struct Caso {
        const char* nome;
        std::int64_t agora;
        double pct;
        bool entra;
    } casos[] = {
        {"mesmo segundo, outro valor", t0, 41, false}, {"200 s, mesmo valor", t0 + 200, 40, false},
        {"299 s, mesmo valor", t0 + 299, 40, false},   {"300 s, mesmo valor", t0 + 300, 40, true},
        {"1 s, outro valor", t0 + 1, 40.5, true},      {"antes do último, outro valor", t0 - 5, 39, true},
    };
    for (const auto& c : casos) {
        std::filesystem::remove(arquivo());
        ASSERT_EQ(registrar_semana(consulta(40), arquivo(), t0).size(), 1u);
        const std::string antes = ler(arquivo());
        auto pontos = registrar_semana(consulta(c.pct), arquivo(), c.agora);
        EXPECT_EQ(pontos.size(), c.entra ? 2u : 1u) << c.nome;
        if (c.entra) EXPECT_EQ(pontos.back(), (LeituraSemana{c.agora, c.pct})) << c.nome;
        else EXPECT_EQ(ler(arquivo()), antes) << c.nome;
    }
    // Compact, em before pct, an integral percentage keeps its fraction.
    std::filesystem::remove(arquivo());
    registrar_semana(consulta(42), arquivo(), kZera - 100);
    registrar_semana(consulta(42.5), arquivo(), kZera - 99);
    EXPECT_EQ(ler(arquivo()), "[{\"em\":" + std::to_string(kZera - 100) +
                                  ",\"pct\":42.0},{\"em\":" + std::to_string(kZera - 99) + ",\"pct\":42.5}]");
}

TEST_F(SemanaTeste, JanelaDaSemanaELimite) {
    // A week before the reset time is kept, one second more is dropped.
    escrever(arquivo(), "[{\"em\":" + std::to_string(kZera - 604801) +
                            ",\"pct\":1},{\"em\":" + std::to_string(kZera - 604800) + ",\"pct\":2,\"outra\":true}]");
    auto pontos = registrar_semana(consulta(2), arquivo(), kZera - 604800 + 100);
    ASSERT_EQ(pontos.size(), 1u);
    EXPECT_EQ(pontos[0], (LeituraSemana{kZera - 604800, 2}));
    // Nothing added: the dropped point stays in the file until the next write.
    EXPECT_NE(ler(arquivo()).find(std::to_string(kZera - 604801)), std::string::npos);

    // Without a reset time the week ends now.
    escrever(arquivo(), "[{\"em\":1000,\"pct\":1},{\"em\":1001,\"pct\":1}]");
    pontos = registrar_semana(consulta(5, std::nullopt), arquivo(), 1000 + 604801);
    ASSERT_EQ(pontos.size(), 2u);
    EXPECT_EQ(pontos[0].em, 1001);

    // 3,000 points plus one keep the newest 3,000.
    nucleo::Json cheio = nucleo::Json::array();
    for (int i = 0; i < 3000; ++i) cheio.push_back({{"em", kZera - 500000 + i}, {"pct", 1.0}});
    escrever(arquivo(), cheio.dump());
    pontos = registrar_semana(consulta(9), arquivo(), kZera - 1000);
    ASSERT_EQ(pontos.size(), 3000u);
    EXPECT_EQ(pontos.front().em, kZera - 500000 + 1);
    EXPECT_EQ(pontos.back(), (LeituraSemana{kZera - 1000, 9}));
    EXPECT_EQ(nucleo::ler_json(ler(arquivo()))->size(), 3000u);
}

TEST_F(SemanaTeste, ArquivoEstragadoContaComoVazioEFicaDeLado) {
    const std::string grande = "[" + std::string(kMaiorArquivoSemana, ' ') + "]";
    const std::string estragados[] = {
        "{}",
        "não é json",
        "[{\"em\":1.5,\"pct\":1}]",
        "[{\"em\":1,\"pct\":\"1\"}]",
        "[{\"em\":1}]",
        "[1]",
        "[{\"em\":18446744073709551615,\"pct\":1}]",
        "[{\"em\":1,\"pct\":1}",
        grande,
    };
    int n = 0;
    for (const std::string& texto : estragados) {
        SCOPED_TRACE(texto.substr(0, 40));
        escrever(arquivo(), texto);
        auto pontos = registrar_semana(consulta(7), arquivo(), kZera - 10);
        EXPECT_EQ(pontos, (std::vector<LeituraSemana>{{kZera - 10, 7}}));
        EXPECT_EQ(ler(arquivo()), "[{\"em\":" + std::to_string(kZera - 10) + ",\"pct\":7.0}]");
        // Each damaged file is kept beside it, none replacing an earlier one.
        auto primeiro = arquivo();
        primeiro += ".corrompido";
        EXPECT_EQ(ler(nucleo::nome_de_lado(primeiro, ++n)), texto);
    }
    auto primeiro = arquivo();
    primeiro += ".corrompido";
    EXPECT_EQ(ler(primeiro), estragados[0]);

    // A folder in its place is never moved nor written over.
    std::filesystem::remove(arquivo());
    std::filesystem::create_directories(arquivo() / "dentro");
    EXPECT_EQ(registrar_semana(consulta(7), arquivo(), kZera - 10).size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(arquivo() / "dentro"));
    std::filesystem::remove_all(arquivo());

    // No data folder: the reply still carries the point.
    EXPECT_EQ(registrar_semana(consulta(7), std::nullopt, 5).size(), 1u);
}

TEST(Semana, ArquivoGravadoLeDeVoltaNaMesmaForma) {
    // A file as the program has always written it: compact, em before pct.
    const std::string gravado =
        R"([{"em":1749000000,"pct":42.0},{"em":-5,"pct":0.5},{"em":9223372036854775807,"pct":100.0}])";
    const auto pontos = nucleo::ler_json(gravado)->get<std::vector<LeituraSemana>>();
    EXPECT_EQ(pontos, (std::vector<LeituraSemana>{
                          {1749000000, 42}, {-5, 0.5}, {std::numeric_limits<std::int64_t>::max(), 100}}));
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(pontos)), gravado);
}

TEST_F(SemanaTeste, AtualizacoesSimultaneasNaoPerdemPontos) {
    constexpr int kThreads = 8, kPorThread = 25;
    trelvo::nucleo::GrupoDeThreads ts;
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_TRUE(ts.iniciar("ts", "teste", [&, t] {
            for (int i = 0; i < kPorThread; ++i) {
                const int n = t * kPorThread + i;
                registrar_semana(consulta(n), arquivo(), kZera - 100000 + n);
                // The file is never seen half written.
                ASSERT_TRUE(nucleo::ler_json(ler(arquivo()))) << n;
            }
        }));
    }
    ts.parar_e_juntar();
    auto final = nucleo::ler_json(ler(arquivo()));
    ASSERT_TRUE(final);
    EXPECT_EQ(final->size(), std::size_t(kThreads * kPorThread));
    // No temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(casa_.dados))
        EXPECT_EQ(e.path().filename(), "claude-semana.json");
}

}  // namespace
}  // namespace trelvo::ia
