#include <gtest/gtest.h>

#include "comando_windows.hpp"

namespace trelvo::linha {
namespace {

TEST(ComandoWindows, CitacaoDeArgumentos) {
    struct Caso {
        const char* arg;
        const char* esperado;
    } casos[] = {
        {"-c", "-c"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"a\tb", "\"a\tb\""},
        {"say \"oi\"", "\"say \\\"oi\\\"\""},
        {"C:\\pasta\\", "C:\\pasta\\"},
        {"C:\\minha pasta\\", "\"C:\\minha pasta\\\\\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"a\\\\b", "a\\\\b"},
        {"%PATH%&|<>^", "%PATH%&|<>^"},
    };
    for (const auto& c : casos) EXPECT_EQ(citar_argumento_windows(c.arg), c.esperado) << c.arg;
}

TEST(ComandoWindows, LinhaCompletaVoltaAosMesmosArgumentos) {
    const std::vector<std::vector<std::string>> listas = {
        {"C:\\Program Files\\Git\\bin\\bash.exe", "-c", "cat; exit 1"},
        {"powershell", "-NoProfile", "-Command", "Write-Output \"a b\"; echo 'x'"},
        {"C:\\bash.exe", "-c", ""},
        {"C:\\bash.exe", "-c", "echo \"C:\\dir\\\\\" \\\"q\\\" end\\"},
        {"C:\\bash.exe", "-c", "\\\\\\\"", "  ", "\"\"", "a\"b\"c", "trailing\\\\"},
        {"C:\\bash.exe", "-c", "linha1\nlinha2\t\"tab\""},
        {"C:\\bash.exe", "ção \"ü\" 漢字"},
    };
    for (const auto& l : listas) {
        std::vector<std::string> args(l.begin() + 1, l.end());
        auto linha = linha_de_comando_windows(l[0], args);
        ASSERT_TRUE(linha);
        EXPECT_EQ(separar_linha_de_comando_windows(*linha), l) << *linha;
    }
    EXPECT_EQ(*linha_de_comando_windows("C:\\x.exe", {"-c", "a b"}), "\"C:\\x.exe\" -c \"a b\"");
    EXPECT_FALSE(linha_de_comando_windows("a\"b.exe", {}));
    // cmd.exe /s /c drops the outer quotes and runs the rest as written: no
    // backslash escapes, which it would keep.
    EXPECT_EQ(*linha_de_comando_windows("C:\\cmd.exe", {"/d", "/s", "/c", "echo \"a b\" & type x\\"}, Citacao::Cmd),
              "\"C:\\cmd.exe\" /d /s /c \"echo \"a b\" & type x\\\"");
}

TEST(ComandoWindows, SeparacaoComoOCRuntime) {
    struct Caso {
        const char* linha;
        std::vector<std::string> esperado;
    } casos[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"\"C:\\a b\\p.exe\" x", {"C:\\a b\\p.exe", "x"}},
        {"p \"a\"\"b\"", {"p", "a\"b"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p   \t a  ", {"p", "a"}},
        {"p \"\"", {"p", ""}},
    };
    for (const auto& c : casos) EXPECT_EQ(separar_linha_de_comando_windows(c.linha), c.esperado) << c.linha;
}

}  // namespace
}  // namespace trelvo::linha
