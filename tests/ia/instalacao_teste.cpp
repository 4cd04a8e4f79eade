// Installing and removing the status-line program against a fixture home:
// the settings Claude Code keeps, the user's previous status line, files
// that can't be read, and the installed copy run the way Claude Code runs it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <optional>

#include "ia/claude_local.hpp"
#include "ia/fixture_ia.hpp"
#include "ia/instalacao.hpp"
#include "ia/uso.hpp"
#include "nucleo/relogio.hpp"
#include "nucleo/sistema.hpp"

namespace trelvo::ia {
namespace {

namespace fs = std::filesystem;
using teste::escrever;
using teste::ler;

const std::string kInstalada = R"({"type": "command", "command": "~/.trelvo/trelvo-linha"})";

std::string bonito(std::string_view compacto) { return nucleo::json_bonito(*nucleo::ler_json(compacto)); }

class InstalacaoTeste : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(casa_.claude); }

    LocaisInstalacao locais() const {
        LocaisInstalacao l;
        l.lugares = casa_.lugares();
        // The built program stands beside this (pretend) executable.
        l.executavel = fs::path(TRELVO_LINHA_PROGRAMA).parent_path() / "trelvo";
        return l;
    }
    fs::path settings() const { return casa_.claude / "settings.json"; }
    fs::path copia() const { return casa_.ponto / "trelvo-linha"; }

    teste::CasaFixture casa_;
};

TEST_F(InstalacaoTeste, SemSettingsCriaSoALinha) {
    ASSERT_TRUE(ia_claude_ligar(locais()));
    EXPECT_EQ(
        ler(settings()),
        "{\n  \"statusLine\": {\n    \"type\": \"command\",\n    \"command\": \"~/.trelvo/trelvo-linha\"\n  }\n}");
    EXPECT_FALSE(fs::exists(casa_.ponto / "linha-anterior.json"));
    EXPECT_FALSE(fs::exists(casa_.ponto / "settings.json.antes"));
    EXPECT_EQ(ler(copia()), ler(TRELVO_LINHA_PROGRAMA));
    EXPECT_TRUE((fs::status(copia()).permissions() & fs::perms::owner_exec) != fs::perms::none);
    // Nothing half-done is left beside the files.
    for (const auto& e : fs::directory_iterator(casa_.ponto)) EXPECT_EQ(e.path().filename(), "trelvo-linha");
    for (const auto& e : fs::directory_iterator(casa_.claude)) EXPECT_EQ(e.path().filename(), "settings.json");
}

// The dot folder will hold the user's previous status-line command: theirs
// alone, whether the installation makes it or an older version left it open.
TEST_F(InstalacaoTeste, PastaDoPontoSoDoUsuario) {
    struct Caso {
        const char* nome;
        std::optional<fs::perms> antes;  // the folder before, if any
    } casos[] = {
        {"nova", std::nullopt},
        {"aberta por uma versão antiga", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec},
    };
    for (const auto& c : casos) {
        fs::remove_all(casa_.ponto);
        if (c.antes) {
            fs::create_directories(casa_.ponto);
            fs::permissions(casa_.ponto, *c.antes);
        }
        ASSERT_TRUE(ia_claude_ligar(locais())) << c.nome;
        EXPECT_EQ(fs::status(casa_.ponto).permissions() & fs::perms::all, fs::perms::owner_all) << c.nome;
        ASSERT_TRUE(ia_claude_desligar(locais())) << c.nome;
    }
}

TEST_F(InstalacaoTeste, LigarDuasVezesEDesligarDevolveALinhaDoUsuario) {
    const std::string original =
        R"({"model":"opus","statusLine":{"type":"command","command":"echo antes","padding":2},"env":{"A":"1"}})";
    escrever(settings(), original);
    ::chmod(settings().c_str(), 0600);
    ASSERT_TRUE(ia_claude_ligar(locais()));
    EXPECT_EQ(ler(casa_.ponto / "linha-anterior.json"), R"({"type":"command","command":"echo antes","padding":2})");
    EXPECT_EQ(ler(casa_.ponto / "settings.json.antes"), original);
    EXPECT_EQ(
        ler(settings()),
        bonito(
            R"({"model":"opus","statusLine":{"type":"command","command":"~/.trelvo/trelvo-linha","padding":2},"env":{"A":"1"}})"));
    EXPECT_EQ(fs::status(settings()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // Again: the first record and backup stay, the equal copy isn't rewritten.
    struct stat antes {};
    ::stat(copia().c_str(), &antes);
    escrever(casa_.claude / "outra.json", "");
    ASSERT_TRUE(ia_claude_ligar(locais()));
    struct stat depois {};
    ::stat(copia().c_str(), &depois);
    EXPECT_EQ(antes.st_ino, depois.st_ino);
    EXPECT_EQ(ler(casa_.ponto / "linha-anterior.json"), R"({"type":"command","command":"echo antes","padding":2})");
    EXPECT_EQ(ler(casa_.ponto / "settings.json.antes"), original);

    escrever(casa_.ponto / "claude.json", "{}");
    ASSERT_TRUE(ia_claude_desligar(locais()));
    EXPECT_EQ(ler(settings()), bonito(original));
    EXPECT_FALSE(fs::exists(casa_.ponto / "linha-anterior.json"));
    EXPECT_FALSE(fs::exists(casa_.ponto / "claude.json"));
    // The copy and the backup are never removed.
    EXPECT_TRUE(fs::exists(copia()));
    EXPECT_TRUE(fs::exists(casa_.ponto / "settings.json.antes"));
}

TEST_F(InstalacaoTeste, DesligarSemRegistroEComLinhaAlheia) {
    // Ours without a record: removed, and the last member takes its place.
    escrever(settings(), R"({"a":1,"statusLine":)" + kInstalada + R"(,"b":2,"c":3})");
    ASSERT_TRUE(ia_claude_desligar(locais()));
    EXPECT_EQ(ler(settings()), bonito(R"({"a":1,"c":3,"b":2})"));

    escrever(settings(), R"({"a":1,"statusLine":)" + kInstalada + "}");
    ASSERT_TRUE(ia_claude_desligar(locais()));
    EXPECT_EQ(ler(settings()), bonito(R"({"a":1})"));

    // Someone else's: same content, re-indented; our files still go.
    escrever(settings(), R"({"statusLine":{"type":"command","command":"echo dele"},"z":[1,2]})");
    escrever(casa_.ponto / "linha-anterior.json", R"({"command":"velho"})");
    escrever(casa_.ponto / "claude.json", "{}");
    ASSERT_TRUE(ia_claude_desligar(locais()));
    EXPECT_EQ(ler(settings()), bonito(R"({"statusLine":{"type":"command","command":"echo dele"},"z":[1,2]})"));
    EXPECT_FALSE(fs::exists(casa_.ponto / "linha-anterior.json"));
    EXPECT_FALSE(fs::exists(casa_.ponto / "claude.json"));
}

TEST_F(InstalacaoTeste, RegistroExistenteFicaQuandoOSettingsNaoTemLinha) {
    // A record is there and the settings have no status line (the user took
    // ours out by hand): turning on again keeps the record, and turning off
    // gives the user's line back.
    const std::string registro = R"({"type":"command","command":"echo velho"})";
    escrever(casa_.ponto / "linha-anterior.json", registro);
    escrever(settings(), R"({"a":1})");
    ASSERT_TRUE(ia_claude_ligar(locais()));
    EXPECT_EQ(ler(casa_.ponto / "linha-anterior.json"), registro);
    ASSERT_TRUE(ia_claude_desligar(locais()));
    EXPECT_EQ(ler(settings()), bonito(R"({"a":1,"statusLine":{"type":"command","command":"echo velho"}})"));
}

TEST_F(InstalacaoTeste, SettingsIlegiveisFicamIntactos) {
    struct Caso {
        const char* nome;
        std::optional<std::string> texto;  // none: a folder in the file's place
        std::string erro;
    } casos[] = {
        {"erro de sintaxe", std::string(R"({"model": "opus",})"),
         "O settings.json do Claude Code tem um erro de formato. Corrija e tente de novo."},
        {"não é objeto", std::string("[1]"), "O settings.json do Claude Code não está no formato esperado."},
        {"ilegível", std::nullopt, "Não foi possível ler o settings.json do Claude Code: não é um arquivo comum"},
    };
    for (const auto& c : casos) {
        fs::remove_all(settings());
        fs::remove_all(casa_.ponto);
        if (c.texto) escrever(settings(), *c.texto);
        else fs::create_directories(settings());
        for (auto comando : {ia_claude_ligar, ia_claude_desligar}) {
            auto s = comando(locais());
            ASSERT_FALSE(s) << c.nome;
            EXPECT_EQ(s.erro(), c.erro) << c.nome;
            if (c.texto) EXPECT_EQ(ler(settings()), *c.texto) << c.nome;
            else EXPECT_TRUE(fs::is_directory(settings())) << c.nome;
            EXPECT_FALSE(fs::exists(casa_.ponto)) << c.nome << ": nothing copied or backed up";
        }
    }
    // Leading byte-order marks (any number) and a blank file are fine.
    fs::remove_all(settings());
    escrever(settings(), "\xEF\xBB\xBF\xEF\xBB\xBF{\"a\":true}");
    EXPECT_EQ(ler_settings_claude(settings())->dump(), R"({"a":true})");
    escrever(settings(), " \n\t");
    EXPECT_EQ(ler_settings_claude(settings())->dump(), "{}");
}

TEST_F(InstalacaoTeste, ErrosDeLugar) {
    auto l = locais();
    l.executavel = casa_.raiz / "sem-linha" / "trelvo";
    EXPECT_EQ(ia_claude_ligar(l).erro(), "trelvo-linha não está ao lado do app.");
    EXPECT_FALSE(fs::exists(settings()));

    l = locais();
    l.executavel = nucleo::erro("sem caminho");
    EXPECT_EQ(ia_claude_ligar(l).erro(), "sem caminho");

    l = locais();
    fs::remove_all(casa_.claude);
    EXPECT_EQ(ia_claude_ligar(l).erro(), nucleo::kClaudeAusente);
    EXPECT_EQ(ia_claude_desligar(l).erro(), nucleo::kClaudeAusente);

    l.lugares.casa.reset();
    EXPECT_EQ(ia_claude_ligar(l).erro(), "Pasta do usuário não encontrada.");
    // With CLAUDE_CONFIG_DIR but no home, the copy has nowhere to go.
    l.lugares.config_claude = casa_.raiz / "claude-config";
    fs::create_directories(*l.lugares.config_claude);
    EXPECT_EQ(ia_claude_ligar(l).erro(), "Pasta do usuário não encontrada.");
    EXPECT_FALSE(fs::exists(*l.lugares.config_claude / "settings.json"));
}

TEST_F(InstalacaoTeste, SettingsPorLinkContinuamNoLugar) {
    const fs::path real = casa_.raiz / "dotfiles" / "claude-settings.json";
    escrever(real, R"({"theme":"dark"})");
    fs::create_symlink(real, settings());
    ASSERT_TRUE(ia_claude_ligar(locais()));
    EXPECT_TRUE(fs::is_symlink(settings()));
    EXPECT_TRUE(linha_e_nossa(*ler_settings_claude(real)));
}

TEST_F(InstalacaoTeste, AtualizacaoNaPartida) {
    // Not ours: nothing is copied.
    atualizar_linha_instalada(locais());
    EXPECT_FALSE(fs::exists(copia()));

    escrever(settings(), R"({"statusLine":)" + kInstalada + "}");
    escrever(copia(), "versão antiga");
    atualizar_linha_instalada(locais());
    EXPECT_EQ(ler(copia()), ler(TRELVO_LINHA_PROGRAMA));
    struct stat antes {};
    ::stat(copia().c_str(), &antes);
    atualizar_linha_instalada(locais());
    struct stat depois {};
    ::stat(copia().c_str(), &depois);
    EXPECT_EQ(antes.st_ino, depois.st_ino);
}

TEST(DescreverResultado, FormaDoLog) {
    EXPECT_EQ(descrever_resultado("ligar no Claude Code: ", nucleo::Status::sucesso()), "ligar no Claude Code: Ok(())");
    EXPECT_EQ(descrever_resultado("desligar do Claude Code: ", nucleo::Status(nucleo::erro("a \"b\" c\\d"))),
              R"(desligar do Claude Code: Err("a \"b\" c\\d"))");
}

// Runs a command line the way Claude Code runs its status line: through the
// shell, with the status JSON on standard input.
std::string rodar_como_claude_code(const std::string& comando, const fs::path& casa, const fs::path& pasta,
                                   std::string_view entrada) {
    escrever(pasta / "entrada", entrada);
    posix_spawn_file_actions_t a;
    posix_spawn_file_actions_init(&a);
    posix_spawn_file_actions_addopen(&a, 0, (pasta / "entrada").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&a, 1, (pasta / "saida").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string home = "HOME=" + casa.string();
    char* env[] = {const_cast<char*>(home.c_str()), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(comando.c_str()), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, "/bin/sh", &a, nullptr, argv, env), 0);
    posix_spawn_file_actions_destroy(&a);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    return ler(pasta / "saida");
}

TEST_F(InstalacaoTeste, ClaudeCodeRodaACopiaInstalada) {
    escrever(settings(), R"({"statusLine":{"type":"command","command":"printf 'linha: '; cat | wc -c"}})");
    ASSERT_TRUE(ia_claude_ligar(locais()));
    const auto comando = ler_settings_claude(settings())->at("statusLine").at("command").get<std::string>();

    const std::string status =
        R"({"session_id":"s","rate_limits":{"five_hour":{"used_percentage":23.5,"resets_at":1748740000},"seven_day":{"used_percentage":61}}})";
    const auto saida = rodar_como_claude_code(comando, casa_.casa, *casa_.raiz, status);
    // The user's own line still shows, fed with the same input.
    EXPECT_EQ(saida, "linha: " + std::to_string(status.size()) + "\n");

    // The bar reads what the copy recorded: no sign-in file, so the status
    // line stands in.
    DependenciasUsoIa d;
    d.em_uso = [](std::string_view) { return true; };
    d.lugares = [this] { return casa_.lugares(); };
    nucleo::RelogioFalso relogio;
    d.relogio = &relogio;
    ServicoUsoIa uso(d);
    auto u = uso.coletar_uso_ia(ServicoIa::claude, false, false).uso;
    EXPECT_TRUE(u.claudeLigado);
    EXPECT_TRUE(u.claudeSemCredencial);
    ASSERT_TRUE(u.claude);
    EXPECT_EQ(u.claude->cincoHoras, (Janela{23.5, 1748740000}));
    EXPECT_EQ(u.claude->semana, (Janela{61, std::nullopt}));
    EXPECT_GT(u.claude->lidoEm, 0);

    // Removed again: Claude Code runs the user's line directly.
    ASSERT_TRUE(ia_claude_desligar(locais()));
    EXPECT_EQ(ler_settings_claude(settings())->at("statusLine").at("command"), "printf 'linha: '; cat | wc -c");
    EXPECT_FALSE(fs::exists(casa_.ponto / "claude.json"));
}

}  // namespace
}  // namespace trelvo::ia
