#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <future>

#include "nucleo/log.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;

TEST(Log, FormataLinhas) {
    struct Caso {
        const char* nivel;
        const char* esperado;
    };
    for (const Caso& c : {Caso{"info", "info"}, Caso{"Aviso", "info"}, Caso{"warn", "info"}, Caso{"", "info"},
                          Caso{"aviso", "aviso"}, Caso{"erro", "erro"}}) {
        EXPECT_EQ(linha_de_log(c.nivel, "config", 7, "x", 0),
                  std::string("{\"t\":\"1970-01-01T00:00:00Z\",\"nivel\":\"") + c.esperado +
                      "\",\"origem\":\"config\",\"pid\":7,\"msg\":\"x\"}");
    }
    EXPECT_EQ(formatar_utc(1741338301), "2025-03-07T09:05:01Z");
    EXPECT_EQ(formatar_utc(-5), "1970-01-01T00:00:00Z");
    EXPECT_EQ(linha_de_log("info", "o", 1, "a\nb\"\x01ç", 0).substr(64), "\"msg\":\"a\\nb\\\"\\u0001ç\"}");
}

// ------------------------------------------------------------ the file

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>
#include <thread>

#include "nucleo/json.hpp"
#include "nucleo/thread.hpp"
#include "pasta_de_teste.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linhas(const fs::path& p) {
    std::vector<std::string> r;
    std::string texto = trelvo::nucleo::teste::ler(p);
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        const auto fim = texto.find('\n', inicio);
        EXPECT_NE(fim, std::string::npos) << "the last line lacks its line feed";
        if (fim == std::string::npos) break;
        r.push_back(texto.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    return r;
}

// Filler of exactly n bytes, in lines.
std::string enchimento(std::size_t n) {
    std::string s;
    while (s.size() + 100 <= n) s += std::string(99, 'x') + "\n";
    s += std::string(n - s.size() - 1, 'y') + "\n";
    return s;
}

}  // namespace

TEST(LogArquivo, CriaAPastaEEscreveLinhasJson) {
    nucleo::teste::PastaDeDados pasta;
    registrar_log("aviso", "config", "linha 1\nlinha 2 \xFF fim");
    registrar_log("Erro", "barra-windows", "ç");
    const auto ls = linhas(pasta.dados() / "trelvo.log");
    ASSERT_EQ(ls.size(), 2u);
    for (const auto& l : ls) {
        auto j = ler_json(l);
        ASSERT_TRUE(j.ok()) << l;
        std::vector<std::string> chaves;
        for (const auto& [k, v] : j->items()) chaves.push_back(k);
        EXPECT_EQ(chaves, (std::vector<std::string>{"t", "nivel", "origem", "pid", "msg"}));
        EXPECT_EQ((*j)["pid"].get<long>(), ::getpid());
        EXPECT_EQ((*j)["t"].get<std::string>().size(), 20u);
    }
    EXPECT_EQ(ler_json(ls[0])->at("msg"), "linha 1\nlinha 2 \xEF\xBF\xBD fim");
    EXPECT_EQ(ler_json(ls[1])->at("nivel"), "info");
}

// Something planted at the log's name: a link to another file of the user's
// is not followed, a pipe doesn't hold the writer; nothing reaches them.
TEST(LogArquivo, OQueEstaNoLugarDoLogNaoRecebeAsLinhas) {
    struct Caso {
        const char* nome;
        std::function<void(const std::filesystem::path& log, const std::filesystem::path& alvo)> plantar;
        bool alvo_existe = true;
    };
    const std::vector<Caso> casos{
        {"link para um arquivo", [](const auto& log, const auto& alvo) { std::filesystem::create_symlink(alvo, log); }},
        {"link pendente",
         [](const auto& log, const auto& alvo) {
             std::filesystem::remove(alvo);
             std::filesystem::create_symlink(alvo, log);
         },
         false},
        {"pipe", [](const auto& log, const auto&) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }},
        {"pasta", [](const auto& log, const auto&) { std::filesystem::create_directory(log); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        nucleo::teste::PastaDeDados pasta;
        std::filesystem::create_directories(pasta.dados());
        const auto log = pasta.dados() / "trelvo.log";
        const auto alvo = pasta.raiz() / "documento-da-vitima";
        nucleo::teste::escrever(alvo, "intacto");
        c.plantar(log, alvo);
        auto escrita = std::async(std::launch::async, [] { registrar_log("aviso", "teste", "linha plantada"); });
        const bool a_tempo = escrita.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!a_tempo) nucleo::teste::ler(log);  // lets a writer blocked on the pipe go, so the test ends
        EXPECT_TRUE(a_tempo);
        escrita.get();
        if (c.alvo_existe) EXPECT_EQ(nucleo::teste::ler(alvo), "intacto");
        else EXPECT_FALSE(std::filesystem::exists(alvo)) << "a dangling link's target was created";
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(log)));
    }
}

TEST(LogArquivo, RotacaoNoLimiteExato) {
    nucleo::teste::PastaDeDados pasta;
    const fs::path log = pasta.dados() / "trelvo.log";
    const fs::path anterior = pasta.dados() / "trelvo.log.1";
    nucleo::teste::escrever(anterior, "geração antiga\n");

    // Exactly 1 MiB: appended to.
    nucleo::teste::escrever(log, enchimento(1048576));
    registrar_log("info", "t", "a");
    EXPECT_EQ(fs::file_size(log), 1048576u + linhas(log).back().size() + 1);
    EXPECT_EQ(nucleo::teste::ler(anterior), "geração antiga\n");

    // One byte more: moved aside first, replacing the older generation.
    nucleo::teste::escrever(log, enchimento(1048577));
    registrar_log("info", "t", "b");
    EXPECT_EQ(nucleo::teste::ler(anterior), enchimento(1048577));
    const auto ls = linhas(log);
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ler_json(ls[0])->at("msg"), "b");
}

TEST(LogArquivo, VariasThreadsEOutroProcessoRodamUmaVezSo) {
    nucleo::teste::PastaDeDados pasta;
    const fs::path log = pasta.dados() / "trelvo.log";
    const fs::path anterior = pasta.dados() / "trelvo.log.1";
    const std::string cheio = enchimento(1048576);
    nucleo::teste::escrever(log, cheio);
    nucleo::teste::escrever(anterior, "geração antiga\n");

    constexpr int kThreads = 4, kPorThread = 300, kDoOutro = 600;
    pid_t filho = 0;
    std::string quantas = std::to_string(kDoOutro);
    char* argv[] = {const_cast<char*>(TRELVO_ESCRITOR_DE_LOG), const_cast<char*>("outro"), quantas.data(), nullptr};
    ASSERT_EQ(::posix_spawn(&filho, TRELVO_ESCRITOR_DE_LOG, nullptr, nullptr, argv, environ), 0);
    GrupoDeThreads escritores;
    for (int t = 0; t < kThreads; ++t)
        ASSERT_TRUE(escritores.iniciar("escritor", "teste", [t] {
            for (int i = 0; i < kPorThread; ++i)
                registrar_log("info", "thread-" + std::to_string(t), std::to_string(i));
        }));
    escritores.parar_e_juntar();
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);

    // The full file was moved aside exactly once, with the one entry that
    // found it at exactly 1 MiB; everything else is whole lines in the new file.
    const std::string velho = nucleo::teste::ler(anterior);
    ASSERT_EQ(velho.substr(0, cheio.size()), cheio);
    const auto ls_velho = linhas(anterior);
    const auto ls_novo = linhas(log);
    std::map<std::string, int> por_origem;
    std::size_t entradas = 0;
    for (const auto* ls : {&ls_velho, &ls_novo}) {
        for (const auto& l : *ls) {
            if (l.empty() || l[0] != '{') continue;  // filler
            auto j = ler_json(l);
            ASSERT_TRUE(j.ok()) << l;
            ++por_origem[(*j)["origem"].get<std::string>()];
            ++entradas;
        }
    }
    EXPECT_EQ(ls_velho.size(), std::size_t(std::count(cheio.begin(), cheio.end(), '\n')) + 1);
    EXPECT_EQ(entradas, std::size_t(kThreads * kPorThread + kDoOutro));
    EXPECT_EQ(por_origem["outro"], kDoOutro);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(por_origem["thread-" + std::to_string(t)], kPorThread);
}

TEST(LogArquivo, RegistroDoFrontEnd) {
    struct Caso {
        std::string area;
        std::string origem;
    };
    const Caso casos[] = {
        {"clima<b>", "widget:climab"},
        {std::string(40, 'a'), "widget:" + std::string(32, 'a')},
        {"<>!?", "widget:"},
        {"", "widget:"},
        {"Ia-Claude_2 ç", "widget:Ia-Claude2"},
    };
    for (const auto& c : casos) EXPECT_EQ("widget:" + filtrar_area_widget(c.area), c.origem) << c.area;

    std::string longa;
    for (int i = 0; i < 600; ++i) longa += "ç";
    EXPECT_EQ(cortar_caracteres(longa, 500).size(), 1000u);
    EXPECT_EQ(cortar_caracteres("abc", 500), "abc");
    EXPECT_EQ(cortar_caracteres("a😀b", 2), "a😀");

    nucleo::teste::PastaDeDados pasta;
    widget_log("clima<b>", "aviso", longa);
    const auto ls = linhas(pasta.dados() / "trelvo.log");
    ASSERT_EQ(ls.size(), 1u);
    auto j = ler_json(ls[0]);
    EXPECT_EQ((*j)["origem"], "widget:climab");
    EXPECT_EQ((*j)["nivel"], "aviso");
    EXPECT_EQ((*j)["msg"].get<std::string>(), cortar_caracteres(longa, 500));
}

TEST(LogArquivo, OutroProcessoEsperaARotacaoEmCurso) {
    // This test plays a writer of another process that holds the log while it
    // rotates it. The child must wait, see that the name now leads to a new
    // file and write there, leaving the generation moved aside intact.
    nucleo::teste::PastaDeDados pasta;
    const fs::path log = pasta.dados() / "trelvo.log";
    const fs::path anterior = pasta.dados() / "trelvo.log.1";
    const std::string cheio = enchimento(1048577);
    nucleo::teste::escrever(log, cheio);
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";

    pid_t filho = 0;
    char* argv[] = {const_cast<char*>(TRELVO_ESCRITOR_DE_LOG), const_cast<char*>("outro"), const_cast<char*>("1"),
                    nullptr};
    ASSERT_EQ(::posix_spawn(&filho, TRELVO_ESCRITOR_DE_LOG, nullptr, nullptr, argv, environ), 0);
    // Wait until the child either waits for the lock or has finished.
    int estado = 0;
    bool terminou = false;
    while (true) {
        std::ifstream travas("/proc/locks");
        ASSERT_TRUE(travas) << "/proc/locks is needed to see the child waiting";
        bool esperando = false;
        for (std::string l; std::getline(travas, l);)
            if (l.find("-> FLOCK") != std::string::npos && l.find(inode) != std::string::npos) esperando = true;
        if (esperando) break;
        if (::waitpid(filho, &estado, WNOHANG) == filho) {
            terminou = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Rotate as a writer would, with our own entry in the new file.
    ASSERT_EQ(::rename(log.c_str(), anterior.c_str()), 0);
    const std::string nossa = linha_de_log("info", "rotacao", 1, "nossa", 0);
    nucleo::teste::escrever(log, nossa + "\n");
    ::close(fd);
    if (!terminou) {
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    }
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);

    EXPECT_EQ(nucleo::teste::ler(anterior), cheio);
    const auto ls = linhas(log);
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0], nossa);
    EXPECT_EQ(ler_json(ls[1])->at("origem"), "outro");
}
