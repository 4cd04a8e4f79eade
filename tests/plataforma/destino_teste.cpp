#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/abrir_destino.hpp"

namespace trelvo::plataforma {
namespace {

using T = PlanoAbertura::Tipo;

// How a script of the test ends, and whether the call then succeeds.
struct FimDoScript {
    const char* nome;
    const char* fim;
    bool sucesso;
};

// Runs `abrir` once per case with `script` written anew: it records its first argument and ends as
// the case says. Each call must hand the script `destino` and succeed or fail as the case expects;
// the case still running is told to stop before the next one.
template <typename Abrir>
void rodar_casos_do_script(const std::filesystem::path& script, std::span<const FimDoScript> casos,
                           const std::string& destino, Abrir abrir) {
    const auto pedido = script.parent_path() / "pedido";
    const auto parar = script.string() + ".parar";
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::filesystem::remove(pedido);
        std::filesystem::remove(parar);
        {
            std::ofstream f(script, std::ios::trunc);
            f << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << pedido.string() << "\"\n" << c.fim << "\n";
        }
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const nucleo::Status s = abrir();
        EXPECT_EQ(s.ok(), c.sucesso);
        if (!c.sucesso) {
            EXPECT_EQ(s.erro(), "o sistema não abriu o destino");
        }
        std::ifstream lido(pedido);
        std::stringstream t;
        t << lido.rdbuf();
        EXPECT_EQ(t.str(), destino);
        std::ofstream(parar).put('\n');
    }
}

TEST(AbrirDestino, Plano) {
    struct C {
        std::string destino;
        std::optional<std::string> parametros;
        std::optional<T> tipo;
        std::vector<std::string> argumentos;
    };
    const std::vector<C> casos{
        {"https://exemplo.test/a?b=1", std::nullopt, T::uri, {}},
        {"mailto:suporte@exemplo.test", std::nullopt, T::uri, {}},
        {"/home/u/diagnostico-1.json", std::nullopt, T::caminho, {}},
        {"C:\\Users\\u", std::nullopt, T::caminho, {}},
        {"relativo/arquivo.txt", std::nullopt, T::caminho, {}},
        {"https://exemplo.test", std::string(""), T::uri, {}},
        // Parameters are split, never handed to a shell: "$HOME" and ";" stay text.
        {"/usr/bin/programa",
         std::string("--a \"dois termos\" $HOME;rm"),
         T::programa,
         {"--a", "dois termos", "$HOME;rm"}},
        {"", std::nullopt, std::nullopt, {}},
        {"/usr/bin/programa", std::string("\"sem fim"), std::nullopt, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino);
        auto p = planejar_abertura(c.destino, c.parametros);
        if (!c.tipo) {
            EXPECT_FALSE(p.has_value());
            continue;
        }
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->tipo, *c.tipo);
        EXPECT_EQ(p->alvo, c.destino);
        EXPECT_EQ(p->argumentos, c.argumentos);
    }
}

TEST(AbrirDestino, OpcaoNaoViraArgumentoDoAbridor) {
    auto p = planejar_abertura("--help", std::nullopt);
    ASSERT_TRUE(p);
    auto argv = argv_xdg_open(*p);
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "xdg-open");
    EXPECT_NE(argv[1].front(), '-');
    EXPECT_EQ(argv_xdg_open(*planejar_abertura("https://a.test", std::nullopt))[1], "https://a.test");
}

TEST(AbrirDestino, FalhaDaUmTextoSo) {
    auto s = abrir_destino("");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.erro(), "o sistema não abriu o destino");
    // A program that does not exist is a failure, with the same text.
    auto r = abrir_destino("/nao/existe/programa-trelvo", std::string_view("x"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erro(), "o sistema não abriu o destino");
}

// An address nothing on the machine handles goes to the desktop's opener, an
// xdg-open written here: its failure, even after it started, is the call's
// failure; one that ends well or keeps running (it runs the handler itself)
// is a success.
TEST(AbrirDestino, OResultadoDoAbridorEhOResultado) {
    const FimDoScript casos[] = {
        {"sem manipulador", "exit 3", false},
        // Trying browsers first, as xdg-open does when nothing handles the address.
        {"sem manipulador depois de um tempo", "sleep 0.5; exit 3", false},
        {"acao falhou", "exit 4", false},
        {"abriu", "exit 0", true},
        {"morto por sinal", "kill -TERM $$", false},
        // Still running after the watch: until told to stop or its folder is gone, bounded.
        {"segue rodando",
         "i=0; while [ ! -e \"$0.parar\" ] && [ -e \"$0\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done", true},
    };
    PastaTemporaria pasta;
    const std::string path_antigo = ::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (pasta->string() + ":" + path_antigo).c_str(), 1);
    // A short watch: the case still running is a success once it is over.
    rodar_casos_do_script(*pasta / "xdg-open", casos, "trelvo-sem-dono:algo", [] {
        return abrir_destino_vigiado("trelvo-sem-dono:algo", std::nullopt, std::chrono::milliseconds(2000));
    });
    ::setenv("PATH", path_antigo.c_str(), 1);
}

// An address the desktop has a handler for goes to that handler: one that
// dies at once opened nothing, and the call says so; one that ends well or
// keeps running opened it.
TEST(AbrirDestino, OManipuladorQueMorreLogoEhFalha) {
    const FimDoScript casos[] = {
        {"falhou", "exit 3", false},
        {"morto por sinal", "kill -KILL $$", false},
        {"abriu e passou a outra instancia", "exit 0", true},
        // Still running after the watch: until told to stop or its folder is gone, bounded.
        {"segue rodando",
         "i=0; while [ ! -e \"$0.parar\" ] && [ -e \"$0\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done", true},
    };
    PastaTemporaria pasta;
    // Each case runs in a process of its own, so GIO reads these folders first.
    ::setenv("XDG_DATA_HOME", (*pasta / "dados").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (*pasta / "sistema").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (*pasta / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (*pasta / "sistema").c_str(), 1);
    std::filesystem::create_directories(*pasta / "dados/applications");
    std::filesystem::create_directories(*pasta / "config");
    const auto manipulador = *pasta / "manipulador";
    std::ofstream(*pasta / "dados/applications/trelvo-manipulador.desktop")
        << "[Desktop Entry]\nType=Application\nName=Manipulador\nExec=" << manipulador.string()
        << " %u\nMimeType=x-scheme-handler/trelvo-teste;\n";
    std::ofstream(*pasta / "config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/trelvo-teste=trelvo-manipulador.desktop\n";
    // No xdg-open to fall back on: the handler alone decides.
    const std::string path_antigo = ::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin";
    std::filesystem::create_directories(*pasta / "sem-abridor");
    {
        std::ofstream f(*pasta / "sem-abridor/xdg-open");
        f << "#!/bin/sh\nexit 0\n";
    }
    std::filesystem::permissions(*pasta / "sem-abridor/xdg-open", std::filesystem::perms::owner_all);
    ::setenv("PATH", ((*pasta / "sem-abridor").string() + ":" + path_antigo).c_str(), 1);
    rodar_casos_do_script(manipulador, casos, "trelvo-teste:algo", [] { return abrir_destino("trelvo-teste:algo"); });
    ::setenv("PATH", path_antigo.c_str(), 1);
}

// A program started with parameters that fails at once is a failure too.
TEST(AbrirDestino, ProgramaQueFalhaLogo) {
    EXPECT_FALSE(abrir_destino("/bin/sh", std::string_view("-c 'exit 2'")).ok());
    EXPECT_TRUE(abrir_destino("/bin/sh", std::string_view("-c 'exit 0'")).ok());
}

}  // namespace
}  // namespace trelvo::plataforma
