// The Trash folders of other volumes (.Trash/$uid and .Trash-$uid on each
// mount's top folder) and a removal that never goes through a link.
#include "sistema/ferramentas/lixeira.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"

namespace trelvo::sistema {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;

const unsigned kEu = ::getuid();

void lixeira_com(const fs::path& raiz, const std::string& nome, std::size_t bytes) {
    teste::escrever_arquivo(raiz / "files" / nome, std::string(bytes, 'x'));
    teste::escrever_arquivo(raiz / "info" / (nome + ".trashinfo"), "[Trash Info]\n");
}

TEST(LixeirasDosVolumes, SoAsPastasDesteUsuarioQueSaoPastasDeVerdade) {
    PastaTemporaria tmp;
    const std::string u = std::to_string(kEu);
    struct Caso {
        const char* nome;
        std::function<void(const fs::path&)> montar;
        std::vector<std::string> esperadas;  // relative to the top folder
    };
    const fs::path fora = *tmp / "fora";
    fs::create_directories(fora / "files");
    const Caso casos[] = {
        {"própria .Trash-uid",
         [&](const fs::path& t) { fs::create_directories(t / (".Trash-" + u)); },
         {".Trash-" + u}},
        {"compartilhada com sticky",
         [&](const fs::path& t) {
             fs::create_directories(t / ".Trash" / u);
             fs::permissions(t / ".Trash", fs::perms(01777));
         },
         {".Trash/" + u}},
        {"compartilhada sem sticky não conta",
         [&](const fs::path& t) {
             fs::create_directories(t / ".Trash" / u);
             fs::permissions(t / ".Trash", fs::perms(0777));
         },
         {}},
        {"as duas",
         [&](const fs::path& t) {
             fs::create_directories(t / ".Trash" / u);
             fs::permissions(t / ".Trash", fs::perms(01777));
             fs::create_directories(t / (".Trash-" + u));
         },
         {".Trash/" + u, ".Trash-" + u}},
        {".Trash-uid que é link não conta",
         [&](const fs::path& t) { fs::create_directory_symlink(fora, t / (".Trash-" + u)); },
         {}},
        {".Trash que é link não conta",
         [&](const fs::path& t) {
             fs::create_directories(fora / u);
             fs::create_directory_symlink(fora, t / ".Trash");
         },
         {}},
        {"de outro dono não conta",
         [&](const fs::path& t) {
             fs::create_directories(t / (".Trash-" + u));
             ASSERT_EQ(::chown((t / (".Trash-" + u)).c_str(), kEu + 1, kEu + 1), 0);
         },
         {}},
        {"de outro usuário não conta", [&](const fs::path& t) { fs::create_directories(t / ".Trash-99999"); }, {}},
    };
    int n = 0;
    for (const auto& c : casos) {
        const fs::path topo = *tmp / ("vol" + std::to_string(n++));
        fs::create_directories(topo);
        c.montar(topo);
        std::vector<fs::path> esperadas;
        for (const auto& e : c.esperadas) esperadas.push_back(topo / e);
        EXPECT_EQ(lixeiras_do_volume(topo, kEu), esperadas) << c.nome;
    }
}

TEST(LixeirasDosVolumes, ContaTodasUmaVezSoEEsvaziaCadaUma) {
    PastaTemporaria tmp;
    const fs::path casa = *tmp / "casa" / "Trash";
    lixeira_com(casa, "a.txt", 100);
    const fs::path pendrive = *tmp / "media" / "pendrive";
    const fs::path dele = pendrive / (".Trash-" + std::to_string(kEu));
    lixeira_com(dele, "foto.jpg", 2000);
    lixeira_com(dele, "doc.pdf", 30);
    // The same volume reached twice (a bind mount) counts once.
    const fs::path outra_vista = *tmp / "outra-vista";
    fs::create_directory_symlink(pendrive, outra_vista);
    const auto todas = lixeiras_do_usuario(casa, {pendrive, outra_vista, *tmp / "sem-lixeira"}, kEu);
    ASSERT_EQ(todas, (std::vector<fs::path>{casa, dele}));
    const auto c = medir_lixeiras(todas);
    EXPECT_EQ(c.itens, 3u);
    EXPECT_EQ(c.bytes, 2130u);
    for (const auto& l : todas) esvaziar_lixeira(l);
    EXPECT_EQ(medir_lixeiras(todas).itens, 0u);
    EXPECT_TRUE(fs::is_empty(dele / "info"));
}

TEST(RemoverSemSeguir, LinkDentroDaPastaSaiSemLevarOQueAponta) {
    PastaTemporaria tmp;
    const fs::path fora = *tmp / "fora";
    teste::escrever_arquivo(fora / "importante.txt", "não apagar");
    const fs::path alvo = *tmp / "lixo";
    teste::escrever_arquivo(alvo / "sub" / "x.bin", "x");
    fs::create_directory_symlink(fora, alvo / "sub" / "atalho-pasta");
    fs::create_symlink(fora / "importante.txt", alvo / "atalho-arquivo");
    std::error_code ec;
    remover_sem_seguir(alvo, ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_FALSE(fs::exists(fs::symlink_status(alvo)));
    EXPECT_EQ(teste::ler_arquivo(fora / "importante.txt"), "não apagar");

    // A link given itself is removed, never what it points at.
    fs::create_directory_symlink(fora, *tmp / "so-link");
    remover_sem_seguir(*tmp / "so-link", ec);
    EXPECT_FALSE(ec);
    EXPECT_TRUE(fs::exists(fora / "importante.txt"));

    // Its folder being a link, nothing is done.
    fs::create_directory_symlink(fora, *tmp / "pai-link");
    remover_sem_seguir(*tmp / "pai-link" / "importante.txt", ec);
    EXPECT_TRUE(ec);
    EXPECT_TRUE(fs::exists(fora / "importante.txt"));
}

TEST(RemoverSemSeguir, PastaFundaDemaisFica) {
    PastaTemporaria tmp;
    const fs::path p = *tmp / "fundo";
    fs::path d = p;
    for (int i = 0; i < 300; ++i) d /= "d";
    fs::create_directories(d);
    std::error_code ec;
    remover_sem_seguir(p, ec);
    EXPECT_TRUE(ec);
    EXPECT_TRUE(fs::exists(p));
}

}  // namespace
}  // namespace trelvo::sistema
