// Folder notices through inotify on a temporary tree: what counts (entries
// of a watched folder or of a folder inside it, the way to a folder not made
// yet) and what does not (other entries of that way, reading).
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plataforma/avisos_de_pastas.hpp"

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;

struct AvisosDePastasInotify : ::testing::Test {
    fs::path raiz;
    void SetUp() override {
        raiz = fs::path(::testing::TempDir()) / ("avisos-de-pastas-" + std::to_string(::getpid()));
        fs::remove_all(raiz);
        fs::create_directories(raiz);
    }
    void TearDown() override { fs::remove_all(raiz); }

    // inotify queues a notice inside the call that caused it: what the
    // descriptor holds right after an operation is all it will hold.
    static bool legivel(const AvisosDePastas& a) {
        pollfd p{a.descritor(), POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    static void escrever(const fs::path& p, const std::string& texto = "x") { std::ofstream(p) << texto; }
};

TEST_F(AvisosDePastasInotify, ContaAsEntradasDasPastasEDoCaminhoAteUmaQueAindaNaoExiste) {
    const fs::path fixados = raiz / "dados" / "fixados";
    const fs::path apps = raiz / "apps";
    fs::create_directories(fixados);
    fs::create_directories(apps / "sub");
    escrever(apps / "um.desktop");
    const fs::path futura = raiz / "casa" / "local" / "applications";
    fs::create_directories(raiz / "casa");
    const auto a = vigiar_pastas({fixados, apps, futura});
    ASSERT_TRUE(a);
    EXPECT_FALSE(legivel(*a));
    EXPECT_FALSE(a->tomar());

    struct Caso {
        const char* nome;
        std::function<void()> fazer;
        bool conta;
    };
    const Caso casos[] = {
        {"ler um lançador", [&] { std::ifstream(apps / "um.desktop").get(); }, false},
        {"listar a pasta", [&] { (void)fs::directory_iterator(apps); }, false},
        {"arquivo novo", [&] { escrever(fixados / "a.desktop"); }, true},
        {"arquivo reescrito", [&] { escrever(fixados / "a.desktop", "y"); }, true},
        {"renomeado", [&] { fs::rename(fixados / "a.desktop", fixados / "b.desktop"); }, true},
        {"apagado", [&] { fs::remove(fixados / "b.desktop"); }, true},
        {"numa pasta de dentro", [&] { escrever(apps / "sub" / "dois.desktop"); }, true},
        {"pasta nova dentro", [&] { fs::create_directory(apps / "nova"); }, true},
        {"na pasta nova, vigiada desde o aviso", [&] { escrever(apps / "nova" / "tres.desktop"); }, true},
        {"outra entrada no caminho", [&] { escrever(raiz / "casa" / "outro"); }, false},
        {"outra entrada ao lado dos dados", [&] { escrever(raiz / "dados" / "config.json"); }, false},
        {"o caminho avança", [&] { fs::create_directory(raiz / "casa" / "local"); }, true},
        {"a pasta aparece", [&] { fs::create_directory(futura); }, true},
        {"entrada na pasta que apareceu", [&] { escrever(futura / "quatro.desktop"); }, true},
        {"a pasta vigiada some", [&] { fs::remove_all(fixados); }, true},
        {"e volta, pelo caminho", [&] { fs::create_directory(fixados); }, true},
        {"e conta de novo", [&] { escrever(fixados / "c.desktop"); }, true},
    };
    for (const auto& c : casos) {
        c.fazer();
        EXPECT_EQ(a->tomar(), c.conta) << c.nome;
        // Everything was taken.
        EXPECT_FALSE(legivel(*a)) << c.nome;
        EXPECT_FALSE(a->tomar()) << c.nome;
    }
}

}  // namespace
}  // namespace trelvo::plataforma
