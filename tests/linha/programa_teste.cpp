// Runs the built trelvo-linha as Claude Code does: a status JSON on standard
// input, the environment of the user, the output read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/json.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::linha {
namespace {

namespace fs = std::filesystem;

struct Execucao {
    std::string saida;
    std::string erro;
    int codigo = -1;
};

std::string ler(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Whether the process ends (or is left a zombie to be reaped) within 20 s.
bool processo_acaba(pid_t pid) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limite) {
        std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
        std::string linha;
        if (!std::getline(f, linha)) return true;
        const auto fecha = linha.rfind(')');
        if (fecha != std::string::npos && fecha + 2 < linha.size() && linha[fecha + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void escrever(const fs::path& p, std::string_view texto) {
    std::ofstream f(p, std::ios::binary);
    f << texto;
}

class ProgramaLinha : public ::testing::Test {
protected:
    void SetUp() override {
        raiz_ = *pasta_;
        casa_ = raiz_ / "casa";
        ponto_ = casa_ / ".trelvo";
        fs::create_directories(casa_);
    }

    // Starts the program with the given environment, input from a file and
    // output to files; answers its pid.
    // Without entrada, standard input is closed.
    pid_t iniciar(const std::vector<std::string>& ambiente, std::optional<std::string_view> entrada,
                  const std::string& nome) {
        posix_spawn_file_actions_t a;
        posix_spawn_file_actions_init(&a);
        if (entrada) {
            escrever(raiz_ / (nome + ".in"), *entrada);
            posix_spawn_file_actions_addopen(&a, 0, (raiz_ / (nome + ".in")).c_str(), O_RDONLY, 0);
        } else {
            posix_spawn_file_actions_addclose(&a, 0);
        }
        posix_spawn_file_actions_addopen(&a, 1, (raiz_ / (nome + ".out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&a, 2, (raiz_ / (nome + ".err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&a, raiz_.c_str());
        std::vector<char*> env;
        for (const auto& e : ambiente) env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        char* argv[] = {programa_.data(), nullptr};
        pid_t pid = -1;
        int r = ::posix_spawn(&pid, programa_.c_str(), &a, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy(&a);
        EXPECT_EQ(r, 0);
        return pid;
    }

    Execucao terminar(pid_t pid, const std::string& nome) {
        int estado = 0;
        ::waitpid(pid, &estado, 0);
        Execucao e;
        e.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
        e.saida = ler(raiz_ / (nome + ".out"));
        e.erro = ler(raiz_ / (nome + ".err"));
        return e;
    }

    Execucao rodar(const std::vector<std::string>& ambiente, std::optional<std::string_view> entrada) {
        return terminar(iniciar(ambiente, entrada, "run"), "run");
    }

    std::vector<std::string> ambiente_com_bash() const {
        return {"HOME=" + casa_.string(), "PATH=/usr/bin:/bin", "CLAUDE_CODE_GIT_BASH_PATH=/bin/bash"};
    }

    void comando_anterior(std::string_view comando) {
        fs::create_directories(ponto_);
        escrever(ponto_ / "linha-anterior.json",
                 nucleo::json_compacto(nucleo::Json{{"type", "command"}, {"command", comando}}));
    }

    static std::int64_t agora_ms() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    PastaTemporaria pasta_;
    fs::path raiz_, casa_, ponto_;
    std::string programa_ = TRELVO_LINHA_PROGRAMA;
};

const std::string kStatus =
    R"({"session_id":"abc","model":{"id":"claude","display_name":"Opus"},"rate_limits":{"five_hour":)"
    R"({"used_percentage":23.5,"resets_at":1750003600},"seven_day":{"used_percentage":"61","resets_at":"1750500000"},)"
    R"("novo":[1,2.5,{"x":null}]},"cost":{"total_cost_usd":0.25}})"
    "\n";

TEST_F(ProgramaLinha, ComoOClaudeCodeRoda) {
    comando_anterior("cat; echo 'vai para o nada' >&2; exit 1");
    const auto antes = agora_ms();
    auto e = rodar(ambiente_com_bash(), kStatus);
    const auto depois = agora_ms();
    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(e.saida, kStatus);
    EXPECT_EQ(e.erro, "");

    const std::string gravado = ler(ponto_ / "claude.json");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(gravado, m, std::regex(R"(\{"lidoEm":(\d+),(.*))"))) << gravado;
    const auto lido = std::stoll(m[1].str());
    EXPECT_GE(lido, antes);
    EXPECT_LE(lido, depois);
    EXPECT_EQ(m[2].str(),
              R"("entrada":{"rate_limits":{"five_hour":{"used_percentage":23.5,"resets_at":1750003600},)"
              R"("seven_day":{"used_percentage":"61","resets_at":"1750500000"},"novo":[1,2.5,{"x":null}]}}})");
    // Only the two files remain: no temporary is left behind.
    std::set<std::string> nomes;
    for (const auto& a : fs::directory_iterator(ponto_)) nomes.insert(a.path().filename().string());
    EXPECT_EQ(nomes, (std::set<std::string>{"claude.json", "linha-anterior.json"}));
}

TEST_F(ProgramaLinha, SemCasaNadaAcontece) {
    comando_anterior("touch marca; printf saiu");
    auto e = rodar({"PATH=/usr/bin:/bin", "CLAUDE_CODE_GIT_BASH_PATH=/bin/bash"}, kStatus);
    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(e.saida, "");
    EXPECT_EQ(e.erro, "");
    EXPECT_FALSE(fs::exists(ponto_ / "claude.json"));
    EXPECT_FALSE(fs::exists(raiz_ / "marca"));
}

TEST_F(ProgramaLinha, UserprofileAntesDeHome) {
    const fs::path perfil = raiz_ / "perfil";
    fs::create_directories(perfil / ".trelvo");
    escrever(perfil / ".trelvo" / "linha-anterior.json", R"({"command":"printf perfil"})");
    comando_anterior("printf casa");
    auto env = ambiente_com_bash();
    env.push_back("USERPROFILE=" + perfil.string());
    auto e = rodar(env, kStatus);
    EXPECT_EQ(e.saida, "perfil");
    EXPECT_TRUE(fs::exists(perfil / ".trelvo" / "claude.json"));
    EXPECT_FALSE(fs::exists(ponto_ / "claude.json"));
}

TEST_F(ProgramaLinha, EntradasSemLeituraPassamAdiante) {
    comando_anterior("cat");
    struct Caso {
        const char* nome;
        std::string entrada;
    } casos[] = {
        {"texto depois", kStatus + "x"},
        {"marca de ordem", "\xEF\xBB\xBF" + kStatus},
        {"sem janela", R"({"rate_limits":{"five_hour":{"used_percentage":"abc"}}})"},
        {"vazia", ""},
        {"binaria", std::string("\0\xff\x01{", 4)},
    };
    for (const auto& c : casos) {
        auto e = rodar(ambiente_com_bash(), c.entrada);
        EXPECT_EQ(e.codigo, 0) << c.nome;
        EXPECT_EQ(e.saida, c.entrada) << c.nome;
        EXPECT_EQ(e.erro, "") << c.nome;
        EXPECT_FALSE(fs::exists(ponto_ / "claude.json")) << c.nome;
    }
}

// Past the limit the input would be cut mid-JSON: it is refused whole, in the
// user's language, and the previous command gets none of it.
TEST_F(ProgramaLinha, EntradaAlemDoLimiteRecusada) {
    comando_anterior("touch " + (raiz_ / "rodou").string() + "; printf 'bytes: '; wc -c | tr -d ' '");
    const std::string pt =
        "Trelvo: entrada da linha de status maior que 1 MiB recusada; nada foi repassado ao comando anterior.";
    const std::string en =
        "Trelvo: status line input larger than 1 MiB refused; nothing was passed on to the previous command.";
    const fs::path dados = raiz_ / "dados";
    fs::create_directories(dados / "Trelvo");
    struct Caso {
        const char* nome;
        std::size_t tamanho;
        std::vector<std::string> ambiente;
        const char* config;  // the bar's config.json, when given
        std::string saida, erro;
    } casos[] = {
        {"no limite passa", 1'048'576, {"LANG=pt_BR.UTF-8"}, nullptr, "bytes: 1048576\n", ""},
        {"um byte a mais, pt", 1'048'577, {"LANG=pt_BR.UTF-8"}, nullptr, pt, pt + "\n"},
        {"muito mais, en", 3'000'000, {"LANG=en_US.UTF-8"}, nullptr, en, en + "\n"},
        {"sem idioma no ambiente", 1'048'577, {}, nullptr, en, en + "\n"},
        {"LANGUAGE antes de LANG", 1'048'577, {"LANGUAGE=pt_BR:en", "LANG=en_US.UTF-8"}, nullptr, pt, pt + "\n"},
        {"a barra em ingles", 1'048'577, {"LANG=pt_BR.UTF-8"}, R"({"idioma":"en"})", en, en + "\n"},
        {"a barra no sistema", 1'048'577, {"LANG=pt_BR.UTF-8"}, R"({"idioma":"sistema"})", pt, pt + "\n"},
        {"config ilegivel", 1'048'577, {"LANG=pt_BR.UTF-8"}, "{idioma", pt, pt + "\n"},
    };
    for (const auto& c : casos) {
        fs::remove(raiz_ / "rodou");
        fs::remove(dados / "Trelvo" / "config.json");
        if (c.config) escrever(dados / "Trelvo" / "config.json", c.config);
        // A status JSON with a reading at its head, padded past the limit.
        std::string entrada = R"({"rate_limits":{"five_hour":{"used_percentage":5}},"x":")";
        entrada.resize(c.tamanho - 2, 'a');
        entrada += "\"}";
        auto ambiente = ambiente_com_bash();
        ambiente.push_back("XDG_DATA_HOME=" + dados.string());
        ambiente.insert(ambiente.end(), c.ambiente.begin(), c.ambiente.end());
        auto e = rodar(ambiente, entrada);
        EXPECT_EQ(e.codigo, 0) << c.nome;
        EXPECT_EQ(e.saida, c.saida) << c.nome;
        EXPECT_EQ(e.erro, c.erro) << c.nome;
        const bool passou = c.erro.empty();
        EXPECT_EQ(fs::exists(raiz_ / "rodou"), passou) << c.nome;
        EXPECT_EQ(fs::exists(ponto_ / "claude.json"), passou) << c.nome;
        fs::remove(ponto_ / "claude.json");
    }
}

TEST_F(ProgramaLinha, EntradaFechadaContaComoVazia) {
    comando_anterior("printf 'bytes: '; wc -c | tr -d ' '");
    auto e = rodar(ambiente_com_bash(), std::nullopt);
    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(e.saida, "bytes: 0\n");
    EXPECT_EQ(e.erro, "");
}

TEST_F(ProgramaLinha, ComandoAnteriorInutilizavelNaoImprimeNada) {
    fs::create_directories(ponto_);
    for (std::string arquivo :
         {std::string("\xEF\xBB\xBF{\"command\":\"printf x\"}"), std::string(R"({"command":null})"),
          std::string(R"({"command":"printf x"} {})"), std::string("[]")}) {
        escrever(ponto_ / "linha-anterior.json", arquivo);
        fs::remove(ponto_ / "claude.json");
        auto e = rodar(ambiente_com_bash(), kStatus);
        EXPECT_EQ(e.codigo, 0) << arquivo;
        EXPECT_EQ(e.saida, "") << arquivo;
        // The reading is recorded all the same.
        EXPECT_TRUE(fs::exists(ponto_ / "claude.json")) << arquivo;
    }
}

TEST_F(ProgramaLinha, SemGitBashUsaPowershell) {
    // A stand-in that checks its arguments and runs the command.
    const fs::path bin = raiz_ / "bin";
    fs::create_directories(bin);
    escrever(bin / "powershell.exe",
             "#!/bin/sh\n"
             "[ \"$1\" = -NoProfile ] && [ \"$2\" = -Command ] && [ $# -eq 3 ] || exit 9\n"
             "exec /bin/sh -c \"$3\"\n");
    fs::permissions(bin / "powershell.exe", fs::perms::owner_all);
    comando_anterior("printf 'ps:'; cat");
    fs::create_directories(raiz_ / "pasta-do-bash");
    for (auto env : std::vector<std::vector<std::string>>{
             {"HOME=" + casa_.string(), "PATH=/nao/existe:" + bin.string() + ":/usr/bin:/bin"},
             {"HOME=" + casa_.string(), "PATH=" + bin.string() + ":/usr/bin:/bin",
              "CLAUDE_CODE_GIT_BASH_PATH=" + (raiz_ / "pasta-do-bash").string(), "ProgramFiles=/usr",
              "LOCALAPPDATA=" + raiz_.string()},
         }) {
        auto e = rodar(env, "oi");
        EXPECT_EQ(e.saida, "ps:oi");
        EXPECT_EQ(e.codigo, 0);
    }
    // Neither is found: the system's shell runs it.
    auto e = rodar({"HOME=" + casa_.string(), "PATH=/usr/bin:/bin"}, "oi");
    EXPECT_EQ(e.saida, "ps:oi");
    EXPECT_EQ(e.erro, "");
    EXPECT_EQ(e.codigo, 0);
}

TEST_F(ProgramaLinha, PowershellDaPastaDoProgramaAntesDoPath) {
    // A copy of the program with its own stand-in beside it.
    const fs::path pasta = raiz_ / "instalado";
    const fs::path bin = raiz_ / "bin";
    fs::create_directories(pasta);
    fs::create_directories(bin);
    fs::copy_file(TRELVO_LINHA_PROGRAMA, pasta / "trelvo-linha");
    for (const auto& [dir, nome] : {std::pair{pasta, "pasta"}, std::pair{bin, "path"}}) {
        escrever(dir / "powershell.exe", std::string("#!/bin/sh\nprintf ") + nome + "\n");
        fs::permissions(dir / "powershell.exe", fs::perms::owner_all);
    }
    comando_anterior("ignorado");
    programa_ = (pasta / "trelvo-linha").string();
    auto e = rodar({"HOME=" + casa_.string(), "PATH=" + bin.string()}, "{}");
    EXPECT_EQ(e.saida, "pasta");
    fs::remove(pasta / "powershell.exe");
    e = rodar({"HOME=" + casa_.string(), "PATH=" + bin.string()}, "{}");
    EXPECT_EQ(e.saida, "path");
}

TEST_F(ProgramaLinha, EcoGrandeSemTravar) {
    comando_anterior("cat");
    std::string grande = R"({"rate_limits":{"five_hour":{"used_percentage":5}},"preenchimento":")";
    while (grande.size() < 220 * 1024) grande += "0123456789abcdef";
    grande += "\"}";
    auto e = rodar(ambiente_com_bash(), grande);
    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(e.saida.size(), grande.size());
    EXPECT_TRUE(e.saida == grande);
    EXPECT_TRUE(fs::exists(ponto_ / "claude.json"));
}

// A caller that gives up on a slow status line ends the run with a signal:
// the previous command and what it started go with it.
TEST_F(ProgramaLinha, EncerradaPorSinalLevaOComandoAnterior) {
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        const fs::path marca = raiz_ / ("filho-" + std::to_string(sinal));
        comando_anterior("sleep 301 & echo $! > '" + marca.string() + ".2'; echo $$ > '" + marca.string() +
                         "'; exec sleep 300");
        const pid_t pid = iniciar(ambiente_com_bash(), kStatus, "sinal");
        pid_t filhos[2] = {0, 0};
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limite) {
            const std::string a = ler(marca), b = ler(marca.string() + ".2");
            if (!a.empty() && a.back() == '\n' && !b.empty() && b.back() == '\n') {
                filhos[0] = std::stoi(a);
                filhos[1] = std::stoi(b);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GT(filhos[0], 0) << sinal << ": o comando anterior não começou";
        ::kill(pid, sinal);
        int estado = 0;
        ::waitpid(pid, &estado, 0);
        EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == sinal) << sinal;
        for (pid_t f : filhos) {
            EXPECT_TRUE(processo_acaba(f)) << sinal << ": " << f << " ficou rodando";
            ::kill(f, SIGKILL);
        }
    }
}

// Runs killed at any moment of their write, and one killed writer's file
// planted for certain: the next run that ends clears every one of them.
TEST_F(ProgramaLinha, ExecucoesMortasNaoDeixamTemporarios) {
    fs::create_directories(ponto_);
    const pid_t morto = ::fork();
    if (morto == 0) ::_exit(0);
    ::waitpid(morto, nullptr, 0);
    escrever(ponto_ / ("claude." + std::to_string(morto) + "-0.tmp"), "meio escrito");
    const std::string grande =
        R"({"rate_limits":{"five_hour":{"used_percentage":1}},"preenchimento":")" + std::string(900000, 'a') + "\"}";
    for (int i = 0; i < 30; ++i) {
        const pid_t pid = iniciar({"HOME=" + casa_.string()}, grande, "morta");
        std::this_thread::sleep_for(std::chrono::microseconds(300 * i));  // spreads the kills over the run
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(rodar({"HOME=" + casa_.string()}, kStatus).codigo, 0);
    std::set<std::string> nomes;
    for (const auto& a : fs::directory_iterator(ponto_)) nomes.insert(a.path().filename().string());
    EXPECT_EQ(nomes, std::set<std::string>{"claude.json"});
}

TEST_F(ProgramaLinha, VinteExecucoesSobrepostas) {
    fs::create_directories(ponto_);
    std::atomic<bool> fim{false};
    std::atomic<int> leituras{0}, invalidas{0};
    std::string ultima_invalida;
    trelvo::nucleo::Trabalhador leitor("leitor", "teste");
    ASSERT_TRUE(leitor.iniciar([&] {
        while (!fim) {
            std::ifstream f(ponto_ / "claude.json", std::ios::binary);
            if (!f) continue;
            std::string t(std::istreambuf_iterator<char>(f), {});
            ++leituras;
            if (!nucleo::ler_json(t)) {
                ++invalidas;
                ultima_invalida = t;
            }
        }
    }));
    std::vector<std::pair<pid_t, std::string>> execucoes;
    for (int i = 0; i < 20; ++i) {
        std::string entrada = R"({"rate_limits":{"five_hour":{"used_percentage":)" + std::to_string(i) +
                              R"(},"preenchimento":")" + std::string(150000 + i * 997, 'a' + i) + "\"}}";
        std::string nome = "run" + std::to_string(i);
        execucoes.emplace_back(iniciar({"HOME=" + casa_.string()}, entrada, nome), nome);
    }
    for (auto& [pid, nome] : execucoes) EXPECT_EQ(terminar(pid, nome).codigo, 0);
    fim = true;
    leitor.parar();
    EXPECT_EQ(invalidas.load(), 0) << ultima_invalida.substr(0, 200);
    auto final = nucleo::ler_json(ler(ponto_ / "claude.json"));
    ASSERT_TRUE(final);
    EXPECT_TRUE((*final)["entrada"]["rate_limits"]["five_hour"]["used_percentage"].is_number());
    EXPECT_EQ(std::distance(fs::directory_iterator(ponto_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace trelvo::linha
