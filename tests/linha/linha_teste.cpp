#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ferramentas/pasta_temporaria.hpp"
#include "linha.hpp"
#include "processo.hpp"

namespace trelvo::linha {
namespace {

namespace fs = std::filesystem;

void escrever(const fs::path& p, std::string_view texto) {
    std::ofstream f(p, std::ios::binary);
    f << texto;
}

TEST(DecisaoDeGravar, Tabela) {
    struct Caso {
        const char* nome;
        std::string entrada;
        bool grava;
    } casos[] = {
        {"texto 42", R"({"rate_limits":{"five_hour":{"used_percentage":"42"}}})", true},
        {"numero", R"({"rate_limits":{"five_hour":{"used_percentage":42.5,"resets_at":"x"}}})", true},
        {"so semana", R"({"rate_limits":{"seven_day":{"used_percentage":3}}})", true},
        {"uma boa basta",
         R"({"rate_limits":{"five_hour":{"used_percentage":"abc"},"seven_day":{"used_percentage":1}}})", true},
        {"linha no fim", "{\"rate_limits\":{\"five_hour\":{\"used_percentage\":1}}}\r\n \t", true},
        {"abc", R"({"rate_limits":{"five_hour":{"used_percentage":"abc"}}})", false},
        {"nulo", R"({"rate_limits":{"five_hour":{"used_percentage":null}}})", false},
        {"ausente", R"({"rate_limits":{"five_hour":{"resets_at":1}}})", false},
        {"bool", R"({"rate_limits":{"five_hour":{"used_percentage":true}}})", false},
        {"rate_limits texto", R"({"rate_limits":"{\"five_hour\":{\"used_percentage\":1}}"})", false},
        {"rate_limits lista", R"({"rate_limits":[{"used_percentage":1}]})", false},
        {"sem rate_limits", R"({"model":{"id":"x"}})", false},
        {"texto depois", "{\"rate_limits\":{\"five_hour\":{\"used_percentage\":1}}} x", false},
        {"dois valores", "{\"rate_limits\":{\"five_hour\":{\"used_percentage\":1}}}{}", false},
        {"marca de ordem", "\xEF\xBB\xBF{\"rate_limits\":{\"five_hour\":{\"used_percentage\":1}}}", false},
        {"vazia", "", false},
        {"lista no topo", R"([{"rate_limits":{"five_hour":{"used_percentage":1}}}])", false},
        {"cortada", R"({"rate_limits":{"five_hour":{"used_percentage":1})", false},
    };
    for (const auto& c : casos) EXPECT_EQ(limites_para_gravar(c.entrada).has_value(), c.grava) << c.nome;
}

TEST(ConteudoClaudeJson, CopiaRateLimitsNaOrdemEInteiros) {
    const std::string entrada =
        R"({"session_id":"s","rate_limits":{"seven_day":{"used_percentage":12,"resets_at":1750000000},)"
        R"("five_hour":{"resets_at":"1e3","used_percentage":"7.5"},"extra":[1,-2,0.1,{"z":null,"a":true}],)"
        R"("big":12345678901234567890,"txt":"ção\n\"q\""},"model":{}})";
    auto limites = limites_para_gravar(entrada);
    ASSERT_TRUE(limites);
    EXPECT_EQ(
        conteudo_claude_json(1700000000123, *limites),
        R"({"lidoEm":1700000000123,"entrada":{"rate_limits":{"seven_day":{"used_percentage":12,"resets_at":1750000000},)"
        R"("five_hour":{"resets_at":"1e3","used_percentage":"7.5"},"extra":[1,-2,0.1,{"z":null,"a":true}],)"
        R"("big":12345678901234567890,"txt":"ção\n\"q\""}}})");
}

TEST(ComandoAnterior, Tabela) {
    struct Caso {
        std::string texto;
        std::optional<std::string> comando;
    } casos[] = {
        {R"({"type":"command","command":"echo oi","padding":0})", "echo oi"},
        {"{\"command\":\"\"}\n", ""},
        {"\xEF\xBB\xBF{\"command\":\"echo oi\"}", std::nullopt},
        {R"({"command":null})", std::nullopt},
        {R"({"command":["echo"]})", std::nullopt},
        {R"({"type":"command"})", std::nullopt},
        {R"(["echo"])", std::nullopt},
        {R"({"command":"echo"} lixo)", std::nullopt},
        {"{\"command\":\"\xFF\"}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(comando_anterior(c.texto), c.comando) << c.texto;
}

TEST(CandidatosDeShell, OrdemEJuncao) {
    std::map<std::string, std::string> amb = {
        {"CLAUDE_CODE_GIT_BASH_PATH", "D:\\git\\bash.exe"},
        {"ProgramFiles", "C:\\Program Files"},
        {"ProgramFiles(x86)", "C:\\Program Files (x86)\\"},
        {"LOCALAPPDATA", "C:/Users/u/AppData/Local/"},
    };
    auto ler = [&](const char* n) -> std::optional<std::string> {
        auto it = amb.find(n);
        if (it == amb.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(candidatos_de_shell(ler), (std::vector<std::string>{
                                            "D:\\git\\bash.exe",
                                            "C:\\Program Files\\Git\\bin\\bash.exe",
                                            "C:\\Program Files (x86)\\Git\\bin\\bash.exe",
                                            "C:/Users/u/AppData/Local/Programs\\Git\\bin\\bash.exe",
                                        }));
    amb.erase("CLAUDE_CODE_GIT_BASH_PATH");
    amb.erase("ProgramFiles(x86)");
    EXPECT_EQ(candidatos_de_shell(ler), (std::vector<std::string>{
                                            "C:\\Program Files\\Git\\bin\\bash.exe",
                                            "C:/Users/u/AppData/Local/Programs\\Git\\bin\\bash.exe",
                                        }));
    amb.clear();
    EXPECT_TRUE(candidatos_de_shell(ler).empty());
}

TEST(EscolherFilho, PrimeiroArquivoOuPowershell) {
    const std::vector<std::string> candidatos = {"/pasta", "/nao/existe", "/bin/bash-b", "/bin/bash-c"};
    auto arquivos = [](std::vector<std::string> existem) {
        return
            [existem](const std::string& c) { return std::find(existem.begin(), existem.end(), c) != existem.end(); };
    };
    auto ps = [] { return std::optional<std::string>("/x/powershell.exe"); };
    EXPECT_EQ(escolher_filho(candidatos, "cmd", arquivos({"/bin/bash-b", "/bin/bash-c"}), ps),
              (Filho{"/bin/bash-b", {"-c", "cmd"}}));
    EXPECT_EQ(escolher_filho(candidatos, "cmd", arquivos({}), ps),
              (Filho{"/x/powershell.exe", {"-NoProfile", "-Command", "cmd"}}));
    EXPECT_FALSE(escolher_filho(candidatos, "cmd", arquivos({}), [] { return std::optional<std::string>(); }));

    // Real files: a folder named by the first candidate does not count.
    PastaTemporaria t;
    fs::create_directory(*t / "pasta");
    escrever(*t / "bash", "");
    const std::vector<std::string> reais = {(*t / "pasta").string(), (*t / "ausente").string(), (*t / "bash").string()};
    EXPECT_EQ(escolher_filho(reais, "x", e_arquivo, ps)->programa, (*t / "bash").string());
#if !defined(_WIN32)
    fs::create_symlink(*t / "bash", *t / "atalho");
    EXPECT_TRUE(e_arquivo((*t / "atalho").string()));
#endif
    EXPECT_FALSE(e_arquivo((*t / "pasta").string()));
    EXPECT_FALSE(e_arquivo(""));

    fs::create_directory(*t / "p1");
    fs::create_directory(*t / "p2");
    fs::create_directory(*t / "p1" / "powershell.exe");
    escrever(*t / "p2" / "powershell.exe", "");
    EXPECT_EQ(localizar_programa("powershell.exe", {(*t / "p1").string(), (*t / "p2").string()}, e_arquivo),
              (*t / "p2" / "powershell.exe").string());
    EXPECT_FALSE(localizar_programa("powershell.exe", {(*t / "p1").string()}, e_arquivo));
}

TEST(SepararPath, SeparadorDoSistema) {
    struct Caso {
        const char* path;
        bool windows;
        std::vector<std::string> pastas;
    } casos[] = {
        {"/usr/bin:/bin", false, {"/usr/bin", "/bin"}},
        {"::/a::", false, {"/a"}},
        {"", false, {}},
        // A drive letter's colon never splits a Windows entry, wherever it stands.
        {"C:\\ps;C:\\windows", true, {"C:\\ps", "C:\\windows"}},
        {"C:\\windows;C:\\ps", true, {"C:\\windows", "C:\\ps"}},
        {";C:\\a;;D:\\b;", true, {"C:\\a", "D:\\b"}},
        {"\"C:\\a;b\";C:\\c", true, {"C:\\a;b", "C:\\c"}},
        {"\"C:\\Program Files\\x\"\\bin", true, {"C:\\Program Files\\x\\bin"}},
    };
    for (const auto& c : casos) EXPECT_EQ(separar_path(c.path, c.windows), c.pastas) << c.path;
    // The build's own default.
    EXPECT_EQ(separar_path(kWindows ? "C:\\ps;C:\\windows" : "/ps:/windows").size(), 2u);
}

TEST(ShellDoSistema, CmdNoWindowsShNosOutros) {
    struct Caso {
        std::map<std::string, std::string> ambiente;
        bool windows;
        Filho filho;
    } casos[] = {
        {{{"COMSPEC", "C:\\x\\cmd.exe"}}, false, {"/bin/sh", {"-c", "eco"}}},
        {{{"COMSPEC", "D:\\W\\system32\\cmd.exe"}, {"SystemRoot", "C:\\Windows"}},
         true,
         {"D:\\W\\system32\\cmd.exe", {"/d", "/s", "/c", "eco"}, Citacao::Cmd}},
        {{{"COMSPEC", ""}, {"SystemRoot", "E:\\Win"}},
         true,
         {"E:\\Win\\System32\\cmd.exe", {"/d", "/s", "/c", "eco"}, Citacao::Cmd}},
        {{}, true, {"C:\\Windows\\System32\\cmd.exe", {"/d", "/s", "/c", "eco"}, Citacao::Cmd}},
    };
    for (const auto& c : casos) {
        auto ler = [&](const char* n) -> std::optional<std::string> {
            auto it = c.ambiente.find(n);
            if (it == c.ambiente.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(shell_do_sistema("eco", ler, c.windows), c.filho) << c.filho.programa;
    }
}

TEST(UsarPortugues, ConfigDaBarraDepoisAmbiente) {
    struct Caso {
        std::optional<std::string> config;
        std::map<std::string, std::string> ambiente;
        bool portugues;
    } casos[] = {
        {std::nullopt, {}, false},
        {std::nullopt, {{"LANG", "pt_BR.UTF-8"}}, true},
        {std::nullopt, {{"LANG", "pt"}}, true},
        {std::nullopt, {{"LANG", "C"}}, false},
        {std::nullopt, {{"LANG", "ptx_XX"}}, false},
        {std::nullopt, {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "pt_BR.UTF-8"}}, false},
        {std::nullopt, {{"LC_MESSAGES", "pt_PT.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, true},
        {std::nullopt, {{"LANGUAGE", ":en"}, {"LANG", "pt_BR.UTF-8"}}, true},
        {std::string(R"({"idioma":"pt-BR"})"), {{"LANG", "en_US.UTF-8"}}, true},
        {std::string("\xEF\xBB\xBF{\"idioma\":\"en\"}"), {{"LANG", "pt_BR.UTF-8"}}, false},
        {std::string(R"({"idioma":"sistema"})"), {{"LANG", "pt_BR.UTF-8"}}, true},
        {std::string(R"({"idioma":7})"), {{"LANG", "pt_BR.UTF-8"}}, true},
        {std::string("não é json"), {{"LANG", "en_US.UTF-8"}}, false},
    };
    for (const auto& c : casos) {
        auto variavel = [&](const char* nome) -> std::optional<std::string> {
            auto it = c.ambiente.find(nome);
            if (it == c.ambiente.end()) return std::nullopt;
            return it->second;
        };
        const auto config = c.config ? std::optional<std::string_view>(*c.config) : std::nullopt;
        EXPECT_EQ(usar_portugues(config, variavel), c.portugues) << c.config.value_or("-") << " " << c.ambiente.size();
    }
}

#if !defined(_WIN32)
TEST(LerAteOLimite, ParaNoLimiteEEmErro) {
    PastaTemporaria t;
    std::string grande(1'500'000, 'a');
    for (std::size_t i = 0; i < grande.size(); i += 997) grande[i] = static_cast<char>('b' + i % 20);
    escrever(*t / "entrada", grande);
    int fd = ::open((*t / "entrada").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ler_ate_o_limite(fd, kLimiteEntrada), grande.substr(0, kLimiteEntrada));
    // Bytes past the limit stay unread.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(kLimiteEntrada));
    ::close(fd);
    EXPECT_EQ(ler_ate_o_limite(-1, kLimiteEntrada), "");
}

TEST(ExecutarComEntrada, AlimentaELeAoMesmoTempo) {
    std::string entrada(300 * 1024, 'x');
    for (std::size_t i = 0; i < entrada.size(); i += 101) entrada[i] = '\n';
    struct Caso {
        const char* nome;
        std::vector<std::string> args;
        std::string entrada;
        std::optional<std::string> saida;
    } casos[] = {
        {"eco grande", {"-c", "cat"}, entrada, entrada},
        {"eco dobrado", {"-c", "cat; printf fim"}, entrada, entrada + "fim"},
        {"sai sem ler", {"-c", "printf cedo; exit 3"}, entrada, "cedo"},
        {"entrada vazia", {"-c", "wc -c | tr -d ' '"}, "", "0\n"},
        {"erro descartado", {"-c", "echo erro >&2; printf ok; exit 1"}, "x", "ok"},
    };
    for (const auto& c : casos) EXPECT_EQ(executar_com_entrada("/bin/sh", c.args, c.entrada), c.saida) << c.nome;
    EXPECT_FALSE(executar_com_entrada("/nao/existe/sh", {"-c", "true"}, "x"));

    // A child that closes its output first still gets the whole input.
    PastaTemporaria t;
    const auto contagem = *t / "contagem";
    EXPECT_EQ(
        executar_com_entrada("/bin/sh", {"-c", "exec >&-; printf x >&2; wc -c > '" + contagem.string() + "'"}, entrada),
        "");
    std::ifstream f(contagem);
    std::size_t n = 0;
    f >> n;
    EXPECT_EQ(n, entrada.size());
}

// A child that writes more than a status line could ever show, or never
// stops: the run keeps the first kLimiteSaida bytes and ends.
TEST(ExecutarComEntrada, SaidaCortadaNoLimite) {
    const std::string eco(1000, 'x');
    struct Caso {
        const char* nome;
        std::string comando;
        std::string entrada;   // echoed first
        std::string repetido;  // what fills the rest of the output
    } casos[] = {
        {"maior que o limite", "head -c 3000000 /dev/zero | tr '\\0' a", "", "a"},
        {"sem fim", "yes", "", "y\n"},
        {"sem fim depois do eco", "cat; yes", eco, "y\n"},
    };
    for (const auto& c : casos) {
        auto saida = executar_com_entrada("/bin/sh", {"-c", c.comando}, c.entrada);
        ASSERT_TRUE(saida) << c.nome;
        ASSERT_EQ(saida->size(), kLimiteSaida) << c.nome;
        EXPECT_EQ(saida->substr(0, c.entrada.size()), c.entrada) << c.nome;
        std::size_t fora = 0;
        for (std::size_t i = c.entrada.size(); i < saida->size(); ++i)
            if ((*saida)[i] != c.repetido[(i - c.entrada.size()) % c.repetido.size()]) ++fora;
        EXPECT_EQ(fora, 0u) << c.nome;
    }
}
#endif

}  // namespace
}  // namespace trelvo::linha
