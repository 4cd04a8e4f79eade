// Processes on Windows: the detached start, its command line read back by the
// child, waiting on a process handle and the copies of a program file.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "ferramentas/apoio.hpp"
#include "nucleo/ambiente.hpp"
#include "plataforma/processos.hpp"

using namespace trelvo;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path ao_lado(const char* nome) {
    return plataforma::processos_do_sistema().executavel_atual()->parent_path() / nome;
}

bool contem(const std::vector<std::uint32_t>& v, std::uint32_t p) {
    return std::find(v.begin(), v.end(), p) != v.end();
}

bool terminar(std::uint32_t pid) {
    HANDLE h = ::OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (!h) return false;
    const bool ok = ::TerminateProcess(h, 9);
    ::CloseHandle(h);
    return ok;
}

}  // namespace

TEST(ProcessosWindows, IniciaDestacadoEEsperaPeloProcesso) {
    auto& p = plataforma::processos_do_sistema();
    teste::PastaTemporaria tmp;
    const fs::path filho = ao_lado(FILHO_WINDOWS);
    // Arguments that a naive join would split or unquote wrongly.
    const std::vector<std::string> args = {"",          "a b",      "say \"oi\"", "C:\\d\\",
                                           "C:\\d e\\", "x\\\\\"y", "ção 日本",   "--guardiao"};
    const fs::path saida = *tmp / "saída 日本.txt";
    std::vector<std::string> todos{nucleo::utf8_do_caminho(saida)};
    todos.insert(todos.end(), args.begin(), args.end());
    ASSERT_TRUE(p.iniciar_destacado(filho, todos));
    ASSERT_TRUE(teste::esperar_ate([&] { return fs::exists(saida); }, 30s));
    const auto linhas = [&] {
        std::vector<std::string> v;
        std::string l;
        for (char c : teste::ler_arquivo(saida)) {
            if (c == '\n') v.push_back(std::exchange(l, ""));
            else l += c;
        }
        return v;
    }();
    ASSERT_EQ(linhas.size(), args.size() + 1);
    EXPECT_EQ(std::vector<std::string>(linhas.begin() + 1, linhas.end()), args);

    const auto pid = static_cast<std::uint32_t>(std::stoul(linhas[0]));
    EXPECT_TRUE(p.imagem_legivel(pid));
    auto copias = p.processos_do_arquivo(filho);
    ASSERT_TRUE(copias);
    EXPECT_TRUE(contem(*copias, pid));
    auto aberto = p.abrir(pid);
    ASSERT_TRUE(aberto);
    EXPECT_FALSE(aberto->esperar(0ms));
    EXPECT_FALSE(aberto->esperar(50ms));

    ASSERT_TRUE(terminar(pid));
    EXPECT_TRUE(aberto->esperar(30s));
    EXPECT_TRUE(aberto->esperar(std::nullopt));
    EXPECT_FALSE(p.imagem_legivel(pid));
    copias = p.processos_do_arquivo(filho);
    ASSERT_TRUE(copias);
    EXPECT_FALSE(contem(*copias, pid));
}

TEST(ProcessosWindows, NossaIdentidade) {
    auto& p = plataforma::processos_do_sistema();
    EXPECT_EQ(p.pid_atual(), ::GetCurrentProcessId());
    EXPECT_FALSE(p.fora_de_alcance(p.pid_atual()));
    const auto exe = p.executavel_atual();
    ASSERT_TRUE(exe);
    EXPECT_TRUE(fs::is_regular_file(*exe));
    // The same file however its path is spelled.
    std::wstring maiusculas = exe->wstring();
    std::transform(maiusculas.begin(), maiusculas.end(), maiusculas.begin(), ::towupper);
    auto copias = p.processos_do_arquivo(maiusculas);
    ASSERT_TRUE(copias);
    EXPECT_TRUE(contem(*copias, p.pid_atual()));
    copias = p.processos_do_arquivo(exe->parent_path() / "nao-existe.exe");
    ASSERT_TRUE(copias);
    EXPECT_TRUE(copias->empty());
}

TEST(ProcessosWindows, OQueNaoAbreNemInicia) {
    auto& p = plataforma::processos_do_sistema();
    EXPECT_FALSE(p.abrir(0));
    EXPECT_FALSE(p.imagem_legivel(0));
    EXPECT_FALSE(p.fora_de_alcance(0));
    // Far past any process id Windows gives.
    EXPECT_FALSE(p.abrir(0xFFFFFFF1u));
    EXPECT_FALSE(p.imagem_legivel(0xFFFFFFF1u));
    teste::PastaTemporaria tmp;
    EXPECT_FALSE(p.iniciar_destacado(*tmp / "nao-existe.exe", {"x"}));
}
