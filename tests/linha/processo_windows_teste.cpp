// The child process on Windows: its input fed while its output is read, its
// command line as cmd.exe and the C runtime read it.
#include <gtest/gtest.h>

#include <string>

#include "processo.hpp"

namespace trelvo::linha {
namespace {

TEST(ExecutarComEntradaWindows, AlimentaELeAoMesmoTempo) {
    // More than a pipe holds, with the bytes text mode would change.
    std::string entrada(300 * 1024, 'x');
    for (std::size_t i = 0; i < entrada.size(); i += 101) entrada.replace(i, 3, "\r\n\x1A");
    struct Caso {
        const char* nome;
        std::vector<std::string> args;
        std::string entrada;
        std::string saida;
    } casos[] = {
        {"eco grande", {"-c", "a b"}, entrada, "[-c][a b]" + entrada},
        {"entrada vazia", {"-c", ""}, "", "[-c][]"},
        {"aspas", {"-c", "say \"oi\" C:\\d\\"}, "x", "[-c][say \"oi\" C:\\d\\]x"},
    };
    for (const auto& c : casos) EXPECT_EQ(executar_com_entrada(TRELVO_ECO, c.args, c.entrada), c.saida) << c.nome;
    EXPECT_FALSE(executar_com_entrada("C:\\nao\\existe.exe", {"-c", "x"}, "x"));
}

TEST(ExecutarComEntradaWindows, CmdRecebeOComandoComoEscrito) {
    // The output of echo reaches us, with cmd's own line end.
    EXPECT_EQ(executar_com_entrada("C:\\windows\\system32\\cmd.exe", {"/d", "/s", "/c", "echo \"a  b\"& echo c"}, "",
                                   Citacao::Cmd),
              "\"a  b\"\r\nc\r\n");
}

}  // namespace
}  // namespace trelvo::linha
