// The whole program on the headless shell with "Start when I log in" on:
// at start an autostart entry whose program is gone (a moved copy, a
// package removed) is written again for the running program, one naming a
// program that exists is left alone, and none is created where there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "aplicacao/autostart.hpp"
#include "app/montagem.hpp"
#include "casca/falsa.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"

namespace fs = std::filesystem;

namespace {

trelvo::app::PecasDaPartida programa_na_casca_falsa() {
    return trelvo::app::montar_programa(
        [](trelvo::casca::Construcao c) -> trelvo::nucleo::Resultado<std::shared_ptr<trelvo::casca::Aplicacao>> {
            auto a = trelvo::casca::AplicacaoFalsa::criar(std::move(c));
            if (!a) return trelvo::nucleo::erro(a.erro());
            return std::shared_ptr<trelvo::casca::Aplicacao>(*a);
        },
        []() -> trelvo::nucleo::Resultado<trelvo::casca::Contexto> {
            trelvo::casca::Contexto c;
            c.info = {"Velunor", "0.9.0", "teste"};
            trelvo::casca::OpcoesJanela principal;
            principal.rotulo = "main";
            c.janelas.push_back(principal);
            return c;
        },
        {});
}

}  // namespace

namespace {

struct Caso {
    const char* nome;
    std::optional<std::string> antes;   // the program the entry names at start; none: no entry
    std::optional<std::string> depois;  // the program it names after start ("" for this one); none: no entry
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

}  // namespace

// One case per process: the program's state is made once per process.
class InicioComASessao : public ::testing::TestWithParam<Caso> {};

TEST_P(InicioComASessao, NaPartida) {
    const Caso& c = GetParam();
    teste::PastaTemporaria casa;
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(v);
    ::setenv("LOCALAPPDATA", casa->c_str(), 1);
    ::setenv("HOME", (*casa / "casa").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (*casa / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (*casa / "dados").c_str(), 1);
    teste::escrever_arquivo(*casa / "Trelvo" / "config.json", R"({"iniciarComWindows": true})");
    // A program that exists, other than this one.
    teste::escrever_arquivo(*casa / "outra copia" / "trelvo", "");
    const auto caminho = [&](const std::string& nome) {
        if (nome.empty()) return fs::read_symlink("/proc/self/exe");
        return nome.front() == '/' ? fs::path(nome) : *casa / nome;
    };
    const fs::path entrada = *casa / "config" / "autostart" / "trelvo.desktop";
    if (c.antes) teste::escrever_arquivo(entrada, trelvo::aplicacao::entrada_de_autostart(caminho(*c.antes)));

    trelvo::app::PecasDaPartida p = programa_na_casca_falsa();
    teste::depois_de_configurar(p, [](trelvo::casca::Aplicacao& app) { app.sair(0); });
    ASSERT_EQ(trelvo::app::partida_normal(p), 0);
    if (c.depois) EXPECT_EQ(teste::ler_arquivo(entrada), trelvo::aplicacao::entrada_de_autostart(caminho(*c.depois)));
    else EXPECT_FALSE(fs::exists(entrada));
}

INSTANTIATE_TEST_SUITE_P(Casos, InicioComASessao,
                         ::testing::Values(Caso{"ProgramaSumiu", "/opt/que sumiu/trelvo", ""},
                                           Caso{"ProgramaExiste", "outra copia/trelvo", "outra copia/trelvo"},
                                           Caso{"SemEntrada", std::nullopt, std::nullopt}),
                         [](const auto& i) { return std::string(i.param.nome); });
