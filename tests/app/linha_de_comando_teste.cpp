// The three programs answer --help and --version the usual way: on standard
// output, in the locale's language, with status 0 and before touching any
// file. Run on the build's programs, or on an installed copy's bin folder
// when TRELVO_INSTALADO names it (tests/pacote/instalar-e-rodar).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "ferramentas/apoio.hpp"
#include "nucleo/versao.hpp"

namespace fs = std::filesystem;

namespace {

std::string programa(const std::string& nome) {
    if (const char* pasta = std::getenv("TRELVO_INSTALADO")) return (fs::path(pasta) / nome).string();
    const std::map<std::string, std::string> da_build{
        {"trelvo", TRELVO_EXE}, {"trelvo-linha", TRELVO_LINHA_EXE}, {"trelvo-guardiao", TRELVO_GUARDIAO_EXE}};
    return da_build.at(nome);
}

// A command's whole standard output and its exit status, with env added.
std::pair<std::string, int> rodar(const std::string& exe, const char* opcao,
                                  const std::map<std::string, std::string>& env) {
    std::string comando = "env";
    for (const auto& [k, v] : env) comando += " '" + k + "=" + v + "'";
    comando += " '" + exe + "' " + opcao + " </dev/null; echo \"[$?]\"";
    std::string saida = teste::saida_de(comando);
    const auto marca = saida.rfind('[');
    if (marca == std::string::npos) return {saida, -1};
    const int codigo = std::atoi(saida.c_str() + marca + 1);
    saida.erase(marca);
    return {saida, codigo};
}

}  // namespace

TEST(LinhaDeComando, AjudaEVersaoDosTresProgramas) {
    struct Caso {
        const char* programa;
        const char* lingua;
        const char* inicio;
    } casos[] = {
        {"trelvo", "C.UTF-8", "Usage: trelvo "},
        {"trelvo", "pt_BR.UTF-8", "Uso: trelvo "},
        {"trelvo-linha", "C.UTF-8", "Usage: trelvo-linha "},
        {"trelvo-linha", "pt_BR.UTF-8", "Uso: trelvo-linha "},
        {"trelvo-guardiao", "C.UTF-8", "Usage: trelvo-guardiao "},
        {"trelvo-guardiao", "pt_BR.UTF-8", "Uso: trelvo-guardiao "},
    };
    teste::PastaTemporaria tmp;
    auto env = teste::pastas_do_usuario(*tmp);
    env["LANGUAGE"] = "";
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.programa) + " " + c.lingua);
        env["LC_ALL"] = c.lingua;
        const std::string exe = programa(c.programa);
        const auto [ajuda, codigo_ajuda] = rodar(exe, "--help", env);
        EXPECT_EQ(codigo_ajuda, 0);
        EXPECT_TRUE(ajuda.starts_with(c.inicio)) << ajuda;
        const auto [versao, codigo_versao] = rodar(exe, "--version", env);
        EXPECT_EQ(codigo_versao, 0);
        EXPECT_EQ(versao, std::string(c.programa) + " " + std::string(trelvo::nucleo::kVersao) + "\n");
    }
    // Asking changed nothing on disk: no data folder was made.
    EXPECT_FALSE(fs::exists(*tmp / "Trelvo"));
    EXPECT_FALSE(fs::exists(*tmp / "casa" / ".trelvo"));
}
