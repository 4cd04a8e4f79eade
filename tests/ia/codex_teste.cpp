// The Codex session reader over fixture session folders: which log is the
// newest, how its tail is read, and how the rate-limit windows are classed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include "ia/codex.hpp"
#include "ia/fixture_ia.hpp"

namespace trelvo::ia {
namespace {

namespace fs = std::filesystem;
using teste::escrever;

constexpr std::int64_t kLog = 1748736000;  // the logs' last write, Unix seconds

const std::string kLinhaBoa =
    R"({"timestamp":"x","payload":{"type":"token_count","rate_limits":{"primary":{"used_percent":12,"window_minutes":300,"resets_at":1748740000},"secondary":{"used_percent":40,"window_minutes":10080}}}})";

void datar(const fs::path& p, std::int64_t segundos, long micro = 0) {
    timeval t[2] = {{segundos, micro}, {segundos, micro}};
    ASSERT_EQ(::lutimes(p.c_str(), t), 0) << p;
}

class CodexTeste : public ::testing::Test {
protected:
    fs::path sessoes() const { return casa_.codex / "sessions"; }
    fs::path log(const std::string& nome, std::string_view texto, std::int64_t quando = kLog) {
        auto p = sessoes() / nome;
        escrever(p, texto);
        datar(p, quando);
        return p;
    }
    LeituraCodex ler() { return ler_sessao_codex(casa_.lugares()); }
    teste::CasaFixture casa_;
};

TEST_F(CodexTeste, PastaSessoesAusenteOuVazia) {
    auto r = ler();
    EXPECT_FALSE(r.instalado);
    EXPECT_EQ(r.motivo, MotivoIa::ausente);
    escrever(sessoes(), "um arquivo, não uma pasta");
    EXPECT_EQ(ler().motivo, MotivoIa::ausente);
    fs::remove(sessoes());

    fs::create_directories(sessoes() / "2025" / "06");
    r = ler();
    EXPECT_TRUE(r.instalado);
    EXPECT_EQ(r.motivo, MotivoIa::sem_sessao);
    log("2025/06/velho.json", kLinhaBoa);
    log("2025/06/.jsonl", kLinhaBoa);  // only a leading dot: no extension
    EXPECT_EQ(ler().motivo, MotivoIa::sem_sessao);

    // CODEX_HOME wins; without it the home's .codex is used.
    LugaresIa l = casa_.lugares();
    l.codex.reset();
    escrever(casa_.casa / ".codex" / "sessions" / "a.jsonl", kLinhaBoa + "\n");
    EXPECT_TRUE(ler_sessao_codex(l).leitura);
    l.casa.reset();
    EXPECT_EQ(ler_sessao_codex(l).motivo, MotivoIa::ausente);
}

TEST_F(CodexTeste, LogMaisRecente) {
    const auto linha = [](int pct) {
        return R"({"type":"token_count","rate_limits":{"primary":{"used_percent":)" + std::to_string(pct) + "}}}\n";
    };
    log("2025/06/01/a.jsonl", linha(1), kLog - 100);
    log("2025/06/02/b.jsonl", linha(2), kLog);
    log("c.jsonl", linha(3), kLog - 50);
    log("1/2/3/4/fundo.jsonl", linha(4), kLog - 10);     // four levels down: seen
    log("1/2/3/4/5/funda.jsonl", linha(5), kLog + 500);  // five: not seen
    // A link to a folder is never entered, whatever it holds.
    fs::create_directories(casa_.raiz / "fora");
    escrever(casa_.raiz / "fora" / "z.jsonl", linha(6));
    datar(casa_.raiz / "fora" / "z.jsonl", kLog + 900);
    fs::create_directory_symlink(casa_.raiz / "fora", sessoes() / "elo");
    auto r = ler();
    ASSERT_TRUE(r.leitura);
    EXPECT_EQ(r.leitura->cincoHoras->pct, 2);
    EXPECT_EQ(r.leitura->lidoEm, kLog * 1000);

    // A later write by a fraction of a second wins; milliseconds come from it.
    auto p = log("2025/06/01/a.jsonl", linha(7), kLog);
    datar(p, kLog, 250000);
    r = ler();
    EXPECT_EQ(r.leitura->cincoHoras->pct, 7);
    EXPECT_EQ(r.leitura->lidoEm, kLog * 1000 + 250);

    // Of equal times the one listed first stays.
    std::optional<SessaoCodex> melhor;
    fs::create_directories(casa_.raiz / "iguais");
    for (const char* n : {"x.jsonl", "y.jsonl", "w.jsonl"}) {
        escrever(casa_.raiz / "iguais" / n, "");
        datar(casa_.raiz / "iguais" / n, kLog);
    }
    sessao_codex_mais_recente(casa_.raiz / "iguais", 0, melhor);
    ASSERT_TRUE(melhor);
    std::string primeiro;
    for (const auto& e : fs::directory_iterator(casa_.raiz / "iguais")) {
        primeiro = e.path().filename();
        break;
    }
    EXPECT_EQ(melhor->caminho.filename(), primeiro);
}

TEST_F(CodexTeste, CaudaDoLog) {
    struct Caso {
        const char* nome;
        std::string texto;
        std::optional<double> cinco, semana;
        std::optional<MotivoIa> motivo;
    } casos[] = {
        {"linha boa", kLinhaBoa + "\n", 12, 40, std::nullopt},
        {"última linha pela metade", kLinhaBoa + "\r\n" + kLinhaBoa.substr(0, 60), 12, 40, std::nullopt},
        {"a mais recente vale",
         kLinhaBoa + "\n" + R"({"type":"token_count","rate_limits":{"primary":{"used_percent":"77.5"}}})", 77.5,
         std::nullopt, std::nullopt},
        {"só menções em texto",
         R"({"type":"message","text":"rate_limits"})"
         "\n"
         R"({"payload":{"type":"token_count","rate_limits":[]}})",
         std::nullopt, std::nullopt, MotivoIa::arquivo_ilegivel},
        {"sem menção", "{\"type\":\"message\"}\n{}\n", std::nullopt, std::nullopt, MotivoIa::sem_sessao},
        {"vazio", "", std::nullopt, std::nullopt, MotivoIa::sem_sessao},
        {"janelas sem percentagem",
         R"({"type":"token_count","rate_limits":{"primary":{"used_percent":null},"secondary":{}}})", std::nullopt,
         std::nullopt, MotivoIa::arquivo_ilegivel},
        {"bytes inválidos antes", "\xff\xfe\n" + kLinhaBoa, 12, 40, std::nullopt},
        // A key given twice is still JSON: the later value counts.
        {"chave repetida",
         R"({"type":"token_count","type":"token_count","rate_limits":{"primary":{"used_percent":3,"used_percent":7}}})",
         7, std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) {
        fs::remove_all(sessoes());
        log("s.jsonl", c.texto);
        auto r = ler();
        EXPECT_TRUE(r.instalado) << c.nome;
        EXPECT_EQ(r.motivo, c.motivo) << c.nome;
        ASSERT_EQ(r.leitura.has_value(), c.cinco || c.semana) << c.nome;
        if (!r.leitura) continue;
        EXPECT_EQ(r.leitura->cincoHoras ? std::optional(r.leitura->cincoHoras->pct) : std::nullopt, c.cinco) << c.nome;
        EXPECT_EQ(r.leitura->semana ? std::optional(r.leitura->semana->pct) : std::nullopt, c.semana) << c.nome;
    }
}

TEST_F(CodexTeste, SoOsUltimos512KiBSaoLidos) {
    // A usable line 1 MiB before the end of a 2 MiB log is outside the tail.
    std::string texto(1024 * 1024, 'x');
    texto += "\n" + kLinhaBoa + "\n";
    texto += std::string(1024 * 1024, 'y');
    log("grande.jsonl", texto);
    EXPECT_EQ(ler().motivo, MotivoIa::sem_sessao);
    // Just inside the tail it is found.
    log("grande.jsonl", std::string(2 * 1024 * 1024, 'x') + "\n" + kLinhaBoa + "\n" + std::string(500000, 'y'));
    EXPECT_TRUE(ler().leitura);
    // A named pipe in place of a log can't hold the call.
    fs::remove(sessoes() / "grande.jsonl");
    ASSERT_EQ(::mkfifo((sessoes() / "cano.jsonl").c_str(), 0600), 0);
    EXPECT_EQ(ler().motivo, MotivoIa::arquivo_ilegivel);
}

TEST(JanelasCodex, Classificacao) {
    const auto linha = [](const std::string& primary, const std::string& secondary) {
        std::string rl;
        if (!primary.empty()) rl += "\"primary\":" + primary;
        if (!secondary.empty()) rl += std::string(rl.empty() ? "" : ",") + "\"secondary\":" + secondary;
        return R"({"type":"token_count","rate_limits":{)" + rl + "}}";
    };
    using J = std::optional<Janela>;
    struct Caso {
        std::string p, s;
        J cinco, semana;
    } casos[] = {
        {R"({"used_percent":12,"window_minutes":300})", R"({"used_percent":40,"window_minutes":10080})", Janela{12, {}},
         Janela{40, {}}},
        {R"({"used_percent":12})", R"({"used_percent":40})", Janela{12, {}}, Janela{40, {}}},
        {R"({"used_percent":12,"window_minutes":10080})", R"({"used_percent":40})", std::nullopt, Janela{40, {}}},
        {R"({"used_percent":1,"window_minutes":"1440"})", "", std::nullopt, Janela{1, {}}},
        {R"({"used_percent":1,"window_minutes":1439})", "", Janela{1, {}}, std::nullopt},
        {R"({"used_percent":1,"window_duration_mins":2000})", "", std::nullopt, Janela{1, {}}},
        // A null window_minutes is present: the other name isn't read, the seconds are.
        {R"({"used_percent":1,"window_minutes":null,"window_duration_mins":2000})", "", Janela{1, {}}, std::nullopt},
        {R"({"used_percent":1,"window_minutes":null,"window_duration_mins":300,"limit_window_seconds":604800})", "",
         std::nullopt, Janela{1, {}}},
        {R"({"used_percent":1,"window_minutes":"x","limit_window_seconds":604800})", "", std::nullopt, Janela{1, {}}},
        {R"({"used_percent":1,"window_minutes":300,"limit_window_seconds":604800})", "", Janela{1, {}}, std::nullopt},
        {R"({"used_percent":1,"window_minutes":"NaN"})", R"({"used_percent":2,"window_minutes":"nan"})", Janela{2, {}},
         std::nullopt},
        {"", R"({"used_percent":5,"limit_window_seconds":18000})", Janela{5, {}}, std::nullopt},
        {R"({"used_percent":1,"resets_in_seconds":3600})", "", Janela{1, kLog + 3600}, std::nullopt},
        {R"({"used_percent":1,"resets_at":"12.9","resets_in_seconds":3600})", "", Janela{1, 12}, std::nullopt},
        {R"({"used_percent":1,"resets_at":true,"resets_in_seconds":"60"})", "", Janela{1, kLog + 60}, std::nullopt},
        {R"({"used_percent":1,"resets_at":"NaN"})", "", Janela{1, 0}, std::nullopt},
        {R"({"used_percent":1,"resets_in_seconds":1e300})", "", Janela{1, std::numeric_limits<std::int64_t>::max()},
         std::nullopt},
    };
    for (const auto& c : casos) {
        auto r = ler_cauda_codex(linha(c.p, c.s), kLog * 1000 + 999);
        ASSERT_TRUE(r.leitura) << c.p << " " << c.s;
        EXPECT_EQ(r.leitura->cincoHoras, c.cinco) << c.p << " " << c.s;
        EXPECT_EQ(r.leitura->semana, c.semana) << c.p << " " << c.s;
        EXPECT_EQ(r.leitura->lidoEm, kLog * 1000 + 999);
    }
}

}  // namespace
}  // namespace trelvo::ia
