// The environment, paths and error texts as every system gives them: the
// Windows build runs this suite too.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "nucleo/ambiente.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::nucleo {
namespace {

namespace fs = std::filesystem;

// Sets (or, with none, removes) a variable for the test's length, in the
// system's own form: wide on Windows.
class Variavel {
public:
    Variavel(const char* nome, std::optional<std::string> valor) : nome_(nome), antes_(variavel_do_ambiente(nome)) {
        definir(valor);
    }
    ~Variavel() { definir(antes_); }
    Variavel(const Variavel&) = delete;
    Variavel& operator=(const Variavel&) = delete;

private:
    void definir(const std::optional<std::string>& valor) {
#if defined(_WIN32)
        const std::wstring nome = caminho_de_utf8(nome_).wstring();
        ::_wputenv_s(nome.c_str(), valor ? caminho_de_utf8(*valor).wstring().c_str() : L"");
#else
        if (valor) ::setenv(nome_.c_str(), valor->c_str(), 1);
        else ::unsetenv(nome_.c_str());
#endif
    }
    std::string nome_;
    std::optional<std::string> antes_;
};

#if defined(_WIN32)
constexpr const char* kCasa = "C:\\u\\日本";
constexpr const char* kDados = "C:\\u\\日本\\AppData\\Local";
#else
constexpr const char* kCasa = "/u/日本";
constexpr const char* kDados = "/u/日本/.local/share";
#endif

TEST(Ambiente, ValoresForaDaPaginaDeCodigoChegamInteiros) {
    {
        Variavel v("TRELVO_TESTE_AMBIENTE", "ção ü 日本 😀");
        EXPECT_EQ(variavel_do_ambiente("TRELVO_TESTE_AMBIENTE"), "ção ü 日本 😀");
    }
    EXPECT_EQ(variavel_do_ambiente("TRELVO_TESTE_AMBIENTE"), std::nullopt);

    // The user's folders keep every character, so the files land in them.
    Variavel perfil("USERPROFILE", kCasa), dados("LOCALAPPDATA", kDados);
    EXPECT_EQ(utf8_do_caminho(*pasta_do_usuario()), kCasa);
    EXPECT_EQ(utf8_do_caminho(*pasta_ponto()),
              std::string(kCasa) + (fs::path::preferred_separator == '\\' ? "\\" : "/") + ".trelvo");
    EXPECT_EQ(*pasta_de_dados(), caminho_de_utf8(kDados) / "Trelvo");
#if defined(_WIN32)
    EXPECT_EQ(pasta_ponto()->wstring(), L"C:\\u\\日本\\.trelvo");
#endif
}

TEST(Ambiente, CaminhoDeUtf8IdaEVolta) {
    for (std::string texto : {"", "C:\\Program Files\\x", "/casa/joão/日本/😀"})
        EXPECT_EQ(utf8_do_caminho(caminho_de_utf8(texto)), texto) << texto;
#if defined(_WIN32)
    // Windows names are UTF-16: a broken sequence can't be carried.
    EXPECT_EQ(utf8_do_caminho(caminho_de_utf8("a\xFF"
                                              "b")),
              "a\xEF\xBF\xBD"
              "b");
#else
    // Linux names are bytes: every one is kept.
    EXPECT_EQ(utf8_do_caminho(caminho_de_utf8("a\xFF"
                                              "b")),
              "a\xFF"
              "b");
#endif
}

TEST(TextoDoErro, ValoresDeErrnoComoALibCOsDescreve) {
    // On Windows the same numbers are other Win32 errors (17: "cannot move
    // the file to a different disk drive").
    for (int codigo : {ENOENT, EEXIST, EACCES, ENOSPC, EINVAL})
        EXPECT_EQ(texto_do_erro(codigo), std::strerror(codigo)) << codigo;
}

}  // namespace
}  // namespace trelvo::nucleo
