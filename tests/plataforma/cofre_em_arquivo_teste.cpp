// The program's keys kept in files when the session has no Secret Service:
// readable by their owner only, never through a link, and the keyring still
// first whenever it takes them.
#include "plataforma/linux/cofre_em_arquivo.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/falsos/cofre_falso.hpp"

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;

mode_t modo(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(CofreEmArquivos, ChaveGuardadaSoParaODono) {
    teste::PastaTemporaria tmp;
    const fs::path pasta = *tmp / "chaves";
    auto c = criar_cofre_em_arquivos(pasta);
    const std::string chave(32, '\x07');
    ASSERT_TRUE(c->gravar("agenda", "agenda-entrar", chave).ok());
    EXPECT_EQ(c->ler("agenda", "agenda-entrar"), chave);
    EXPECT_EQ(modo(pasta / "agenda-agenda-entrar.chave"), 0600u);
    EXPECT_EQ(modo(pasta), 0700u);
    ASSERT_TRUE(c->apagar("agenda", "agenda-entrar").ok());
    EXPECT_FALSE(c->ler("agenda", "agenda-entrar"));
    EXPECT_TRUE(c->apagar("agenda", "agenda-entrar").ok());  // already gone
}

TEST(CofreEmArquivos, ArquivoQueOutrosAlcancamNaoServe) {
    teste::PastaTemporaria tmp;
    const fs::path pasta = *tmp / "chaves";
    auto c = criar_cofre_em_arquivos(pasta);
    ASSERT_TRUE(c->gravar("agenda", "k", "segredo").ok());
    const fs::path arquivo = pasta / "agenda-k.chave";

    struct Caso {
        const char* nome;
        std::function<void()> estragar;
    };
    const fs::path fora = *tmp / "fora";
    teste::escrever_arquivo(fora, "plantada");
    const Caso casos[] = {
        {"legível por todos", [&] { fs::permissions(arquivo, fs::perms(0644)); }},
        {"gravável pelo grupo", [&] { fs::permissions(arquivo, fs::perms(0620)); }},
        {"de outro dono", [&] { ASSERT_EQ(::chown(arquivo.c_str(), 4321, 4321), 0); }},
        {"um link",
         [&] {
             fs::remove(arquivo);
             fs::create_symlink(fora, arquivo);
         }},
        {"uma pasta",
         [&] {
             fs::remove(arquivo);
             fs::create_directory(arquivo);
         }},
    };
    for (const auto& caso : casos) {
        fs::remove_all(arquivo);
        ASSERT_TRUE(c->gravar("agenda", "k", "segredo").ok()) << caso.nome;
        ASSERT_EQ(c->ler("agenda", "k"), "segredo") << caso.nome;
        caso.estragar();
        EXPECT_FALSE(c->ler("agenda", "k")) << caso.nome;
    }
    // A new key replaces what was there, never writing through the link.
    fs::remove_all(arquivo);
    fs::create_symlink(fora, arquivo);
    ASSERT_TRUE(c->gravar("agenda", "k", "nova").ok());
    EXPECT_EQ(teste::ler_arquivo(fora), "plantada");
    EXPECT_EQ(c->ler("agenda", "k"), "nova");
}

TEST(CofreEmArquivos, NomesQueSairiamDaPastaSaoRecusados) {
    teste::PastaTemporaria tmp;
    auto c = criar_cofre_em_arquivos(*tmp / "chaves");
    for (const char* nome : {"../fora", "a/b", "", ".", "a b", "ç"}) {
        EXPECT_FALSE(c->gravar("agenda", nome, "x").ok()) << nome;
        EXPECT_FALSE(c->gravar(nome, "k", "x").ok()) << nome;
        EXPECT_FALSE(c->ler("agenda", nome)) << nome;
    }
    EXPECT_FALSE(fs::exists(*tmp / "fora"));
}

TEST(CofreComReserva, ChaveiroPrimeiroArquivoSoQuandoEleRecusa) {
    teste::PastaTemporaria tmp;
    auto chaveiro = std::make_shared<CofreFalso>();
    auto arquivos = criar_cofre_em_arquivos(*tmp / "chaves");
    auto c = cofre_com_reserva(chaveiro, arquivos, "agenda", "sem chaveiro: chave em arquivo");

    // No keyring: the key goes to the file, said once.
    chaveiro->erro_gravar = "o chaveiro do sistema não está disponível";
    ASSERT_TRUE(c->gravar("agenda", "k", "da-reserva").ok());
    ASSERT_TRUE(c->gravar("agenda", "k", "da-reserva").ok());
    EXPECT_EQ(arquivos->ler("agenda", "k"), "da-reserva");
    EXPECT_EQ(c->ler("agenda", "k"), "da-reserva");
    const std::string log = teste::ler_arquivo(*nucleo::pasta_de_dados() / "trelvo.log");
    EXPECT_EQ(teste::ocorrencias(log, "sem chaveiro: chave em arquivo"), 1u) << log;

    // The keyring back: it takes the key, and the file copy goes.
    chaveiro->erro_gravar.reset();
    ASSERT_TRUE(c->gravar("agenda", "k", "do-chaveiro").ok());
    EXPECT_EQ(chaveiro->valor("agenda", "k"), "do-chaveiro");
    EXPECT_FALSE(arquivos->ler("agenda", "k"));
    EXPECT_EQ(c->ler("agenda", "k"), "do-chaveiro");
}

}  // namespace
}  // namespace trelvo::plataforma
