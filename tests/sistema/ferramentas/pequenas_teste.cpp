// Keep-awake, camera consent, the Trash and recent items over fakes and
// small fixture folders.
#include <gtest/gtest.h>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/falsos/ferramentas_falsas.hpp"
#include "sistema/ferramentas/pequenas.hpp"

namespace trelvo::sistema {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ManterAcordado, LigaDesligaESoltaAoSair) {
    plataforma::InibidorFalso inibidor;
    ManterAcordado m(inibidor);
    EXPECT_FALSE(m.pedir(std::nullopt));
    EXPECT_FALSE(m.iniciado());  // reading starts nothing

    EXPECT_FALSE(m.pedir(false));  // starts the worker, which has nothing to apply
    EXPECT_TRUE(m.iniciado());
    m.esperar_aplicado();
    EXPECT_EQ(inibidor.vezes_segurou(), 0);
    EXPECT_EQ(inibidor.vezes_soltou(), 0);

    EXPECT_TRUE(m.pedir(true));
    m.esperar_aplicado();
    EXPECT_TRUE(inibidor.segurando());
    EXPECT_TRUE(m.pedir(std::nullopt));
    EXPECT_FALSE(m.pedir(false));
    m.esperar_aplicado();
    EXPECT_FALSE(inibidor.segurando());

    // A refused hold leaves the flag as asked; exit releases whatever is held.
    inibidor.recusar("sem logind");
    EXPECT_TRUE(m.pedir(true));
    m.esperar_aplicado();
    EXPECT_FALSE(inibidor.segurando());
    inibidor.recusar(std::nullopt);
    m.pedir(false);
    m.pedir(true);
    m.esperar_aplicado();
    ASSERT_TRUE(inibidor.segurando());
    m.parar();
    EXPECT_FALSE(inibidor.segurando());
    EXPECT_TRUE(m.pedir(true));  // after exit only the flag changes
    EXPECT_FALSE(inibidor.segurando());
}

TEST(ManterAcordado, VariosInibidoresSeguramSeAlgumSegura) {
    // The desktop's service and X's blanking: either one keeps the machine awake.
    const struct {
        std::optional<std::string> falha_servico, falha_x;
        bool segura;
    } casos[] = {
        {std::nullopt, std::nullopt, true},
        {"sem serviço de proteção de tela", std::nullopt, true},
        {std::nullopt, "sem display", true},
        {"sem serviço de proteção de tela", "sem display", false},
    };
    for (const auto& c : casos) {
        auto servico = std::make_shared<plataforma::InibidorFalso>();
        auto x = std::make_shared<plataforma::InibidorFalso>();
        servico->recusar(c.falha_servico);
        x->recusar(c.falha_x);
        InibidoresJuntos juntos({servico, x});
        const nucleo::Status s = juntos.segurar();
        EXPECT_EQ(s.ok(), c.segura);
        if (!c.segura) {
            EXPECT_EQ(s.erro(), "sem serviço de proteção de tela; sem display");
        }
        EXPECT_EQ(servico->segurando(), !c.falha_servico);
        EXPECT_EQ(x->segurando(), !c.falha_x);
        juntos.soltar();
        EXPECT_FALSE(servico->segurando());
        EXPECT_FALSE(x->segurando());
    }
}

TEST(Camera, LeOConsentimento) {
    const std::pair<std::optional<std::string>, std::optional<bool>> casos[] = {
        {"Allow", true},
        {"allow", true},
        {"ALLOW", true},
        {"Deny", false},
        {"", false},
        {"qualquer", false},
        {std::nullopt, std::nullopt},
        {"allow-allow-allow", std::nullopt},
    };
    for (const auto& [valor, esperado] : casos) {
        plataforma::RegistroCameraFalso r;
        r.valor = valor;
        EXPECT_EQ(ler_consentimento_camera(r), esperado) << valor.value_or("(nada)");
    }
    plataforma::RegistroCameraFalso r;
    EXPECT_EQ(comando_camera(r, true)->dump(), "true");
    EXPECT_EQ(r.valor, "Allow");
    EXPECT_EQ(comando_camera(r, false)->dump(), "false");
    EXPECT_EQ(r.valor, "Deny");
    r.recusa_gravar = true;
    auto falhou = comando_camera(r, true);
    ASSERT_FALSE(falhou);
    EXPECT_EQ(falhou.erro(), "O sistema não deixou mudar a câmera.");
    EXPECT_EQ(r.valor, "Deny");
    plataforma::RegistroCameraAusente ausente;
    EXPECT_EQ(comando_camera(ausente, std::nullopt)->dump(), "null");
}

// A Trash with a file, a folder of two files, and a link to a file outside.
struct Lixeira {
    PastaTemporaria pasta;
    fs::path raiz() const { return *pasta / "Trash"; }
    fs::path fora() const { return *pasta / "fora.txt"; }
    Lixeira() {
        teste::escrever_arquivo(raiz() / "files" / "a.txt", std::string(1000, 'a'));
        teste::escrever_arquivo(raiz() / "files" / "pasta" / "b.bin", std::string(2000, 'b'));
        teste::escrever_arquivo(raiz() / "files" / "pasta" / "sub" / "c.bin", std::string(30, 'c'));
        teste::escrever_arquivo(fora(), std::string(5000, 'x'));
        fs::create_symlink(fora(), raiz() / "files" / "link");
        for (const char* n : {"a.txt", "pasta", "link"})
            teste::escrever_arquivo(raiz() / "info" / (std::string(n) + ".trashinfo"), "[Trash Info]\n");
    }
};

TEST(Lixeira, MedeEsvaziaSemSeguirAtalhos) {
    Lixeira l;
    auto c = medir_lixeira(l.raiz());
    EXPECT_EQ(c.itens, 3u);
    EXPECT_EQ(c.bytes, 3030u);  // the link's target is not in the Trash

    esvaziar_lixeira(l.raiz());
    c = medir_lixeira(l.raiz());
    EXPECT_EQ(c.itens, 0u);
    EXPECT_EQ(c.bytes, 0u);
    EXPECT_TRUE(fs::is_empty(l.raiz() / "info"));
    EXPECT_EQ(teste::ler_arquivo(l.fora()).size(), 5000u);
    EXPECT_EQ(medir_lixeira(*l.pasta / "nenhuma").itens, 0u);
}

TEST(Lixeira, ItemQueNaoSaiFicaComSuaInformacao) {
    Lixeira l;
    esvaziar_lixeira(l.raiz(), [](const fs::path& p, std::error_code& ec) {
        if (p.filename() == "pasta") ec = std::make_error_code(std::errc::permission_denied);
        else fs::remove_all(p, ec);
    });
    const auto c = medir_lixeira(l.raiz());
    EXPECT_EQ(c.itens, 1u);
    EXPECT_EQ(c.bytes, 2030u);
    EXPECT_TRUE(fs::exists(l.raiz() / "info" / "pasta.trashinfo"));
    EXPECT_FALSE(fs::exists(l.raiz() / "info" / "a.txt.trashinfo"));
}

TEST(Lixeira, PastaQueEAtalhoNaoEEsvaziada) {
    Lixeira l;
    const auto outra = *l.pasta / "outra";
    fs::create_directory(outra);
    teste::escrever_arquivo(outra / "files" / "importante", "x");
    fs::remove_all(l.raiz() / "files");
    fs::create_directory_symlink(outra / "files", l.raiz() / "files");
    esvaziar_lixeira(l.raiz());
    EXPECT_TRUE(fs::exists(outra / "files" / "importante"));
}

// Files of the desktop's recently-used list as its reader gives them.
plataforma::ArquivoRecente arquivo(const fs::path& pasta, const std::string& nome, std::int64_t quando) {
    teste::escrever_arquivo(pasta / nome, "x");
    return {pasta / nome, nome, quando};
}

TEST(Recentes, OsDozeMaisNovosUmPorNome) {
    PastaTemporaria tmp;
    std::vector<plataforma::ArquivoRecente> arquivos;
    for (int i = 0; i < 20; ++i) arquivos.push_back(arquivo(*tmp, "doc" + std::to_string(i) + ".odt", 1000 + i));
    arquivos.push_back(arquivo(*tmp, "Notas.txt", 5000));
    // The same name in another folder: only its newest file stands for it.
    arquivos.push_back(arquivo(*tmp / "outra", "Notas.txt", 4000));
    // Names abrir_recente refuses are not offered.
    arquivos.push_back(arquivo(*tmp, "a:b.txt", 6000));
    arquivos.push_back(arquivo(*tmp, "x..y", 6000));
    const auto itens = listar_recentes(arquivos);
    ASSERT_EQ(itens.size(), 12u);
    EXPECT_EQ(itens[0].nome, "Notas.txt");
    EXPECT_EQ(itens[0].quando, 5000);
    EXPECT_EQ(itens[1].nome, "doc19.odt");
    EXPECT_EQ(itens[11].nome, "doc9.odt");
    EXPECT_EQ(nucleo::Json(std::vector<ItemRecente>{{"Notas", 5}}).dump(), R"([{"nome":"Notas","quando":5}])");
    EXPECT_TRUE(listar_recentes({}).empty());
}

TEST(Recentes, AbreSoUmArquivoDaListaComNomeSimples) {
    PastaTemporaria tmp;
    std::vector<plataforma::ArquivoRecente> arquivos{arquivo(*tmp, "Velho.txt", 1)};
    for (int i = 0; i < 12; ++i)
        arquivos.push_back(arquivo(*tmp, "novo" + std::to_string(i), 100 + i));  // Velho falls off the list
    arquivos.push_back(arquivo(*tmp, "apagado.txt", 500));
    fs::remove(*tmp / "apagado.txt");
    std::vector<fs::path> abertos;
    const auto abrir = [&](const fs::path& p) {
        abertos.push_back(p);
        return nucleo::Status::sucesso();
    };
    const std::pair<std::string, std::string> casos[] = {
        {"../segredo", "nome inválido"},
        {"a/b", "nome inválido"},
        {"a\\b", "nome inválido"},
        {"C:x", "nome inválido"},
        {"a..b", "nome inválido"},
        {std::string("a\0b", 3), "nome inválido"},
        {"a\nb", "nome inválido"},
        {"", "nome inválido"},
        {"Velho.txt", "não está mais nos recentes"},
        {"apagado.txt", "não está mais nos recentes"},
        {"sumiu", "não está mais nos recentes"},
    };
    for (const auto& [nome, texto] : casos) {
        const nucleo::Status s = abrir_recente(arquivos, nome, abrir);
        ASSERT_FALSE(s) << nome;
        EXPECT_EQ(s.erro(), texto) << nome;
    }
    EXPECT_EQ(abrir_recente(std::nullopt, "novo1", abrir).erro(), "sem pasta");
    EXPECT_TRUE(abertos.empty());
    EXPECT_TRUE(abrir_recente(arquivos, "novo3", abrir));
    EXPECT_EQ(abertos, std::vector<fs::path>{*tmp / "novo3"});
}

TEST(Teclado, IdiomaDoLayout) {
    EXPECT_EQ(idioma_do_layout("br"), "pt-BR");
    EXPECT_EQ(idioma_do_layout("us"), "en-US");
    EXPECT_EQ(idioma_do_layout("xyz"), "xyz");
    EXPECT_EQ(idioma_do_layout(""), "");
}

}  // namespace
}  // namespace trelvo::sistema
