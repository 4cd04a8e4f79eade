#include <gtest/gtest.h>

#include <fstream>

#include "ferramentas/pasta_temporaria.hpp"
#include "janelas/atalhos_do_app.hpp"
#include "plataforma/falsos/gerenciador_de_arquivos_falso.hpp"
#include "plataforma/falsos/listas_de_documentos_falsas.hpp"
#include "plataforma/texto_unicode.hpp"

namespace trelvo::janelas {
namespace {

namespace fs = std::filesystem;
using plataforma::DocumentoDoApp;
using plataforma::DocumentosDoApp;

std::string min(std::string_view t) { return plataforma::minusculas(t); }

Fixado pino(std::string atalho, std::string alvo, std::string app) {
    return Fixado{.nome = "p", .atalho = std::move(atalho), .alvo = std::move(alvo), .app = std::move(app)};
}
JanelaAberta janela(nucleo::IdJanela id, std::string exe, std::string app) {
    return JanelaAberta{.id = id, .titulo = "t", .exe = std::move(exe), .app = std::move(app)};
}

TEST(AtalhosDoApp, ResolveAChaveSobrePinosEJanelas) {
    const EstadoBarra e{
        .fixados = {pino("shell:AppsFolder\\Org.Gnome.Gedit.desktop", "", "Org.Gnome.Gedit.desktop"),
                    pino("/usr/share/applications/Éditeur.desktop", "/usr/bin/editeur", ""),
                    pino("/home/u/.local/share/trelvo/fixados/tool.desktop", "/opt/tool/tool", "")},
        .janelas = {janela(11, "/usr/bin/gedit", "Org.Gnome.Gedit.desktop"), janela(12, "/opt/tool/tool", ""),
                    janela(13, "/usr/bin/ÅRET", ""), janela(14, "", "ÜBER.desktop"), janela(15, "calc", "Calc")}};
    struct Caso {
        const char* chave;
        std::optional<AppDaChave> esperado;
    } casos[] = {
        // The page's key of a pin: its identity in lower case; the identity is used as the pin stores it.
        {"org.gnome.gedit.desktop", AppDaChave{"Org.Gnome.Gedit.desktop", "/usr/bin/gedit"}},
        // A pin without identity, by its launcher, differing only in case (non-ASCII letters too).
        {"/usr/share/applications/éditeur.desktop", AppDaChave{"Éditeur.desktop", "/usr/bin/editeur"}},
        // A pin's identity from its desktop entry's file name.
        {"/home/u/.local/share/trelvo/fixados/tool.desktop", AppDaChave{"tool.desktop", "/opt/tool/tool"}},
        // Window-only pieces: by executable (Unicode lower case), by application, by id and "janela-" + id.
        {"/usr/bin/året", AppDaChave{"", "/usr/bin/ÅRET"}},
        {"über.desktop", AppDaChave{"ÜBER.desktop", ""}},
        {"janela-12", AppDaChave{"", "/opt/tool/tool"}},
        {"13", AppDaChave{"", "/usr/bin/ÅRET"}},
        // A program named by no absolute path is no program's path.
        {"calc", AppDaChave{"Calc", ""}},
        {"desconhecida", std::nullopt},
        {"janela-99", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(resolver_app_da_chave(e, c.chave, min), c.esperado) << c.chave;
}

TEST(AtalhosDoApp, JuntaRecentesEFrequentesSemRepetirAteOito) {
    auto docs = [](const char* prefixo, int n) {
        std::vector<DocumentoDoApp> r;
        for (int i = 0; i < n; ++i) r.push_back({fs::path("/d") / (prefixo + std::to_string(i)), "n", false});
        return r;
    };
    // Twelve recent: eight taken.
    EXPECT_EQ(juntar_documentos({docs("r", 12), docs("f", 3)}).size(), 8u);
    // A document in both lists comes once, as the recent one; a name differing only in case is another file.
    DocumentosDoApp d{{{"/d/a", "A", false}, {"/d/b", "B", true}},
                      {{"/d/b", "B (freq)", false}, {"/d/B", "B maiúsculo", false}, {"/d//a", "A", false}}};
    const auto j = juntar_documentos(d);
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[1], (DocumentoDoApp{"/d/b", "B", true}));
    EXPECT_EQ(j[2].caminho, "/d/B");
}

class ComandosDeAtalhos : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"a.txt", "b.txt", "c.txt"}) std::ofstream(*pasta / n) << "x";
        fs::create_directory(*pasta / "pasta");
        programa = *pasta / "editor";
        std::ofstream(programa) << "#!/bin/sh\n";
        estado.fixados = {pino("shell:AppsFolder\\editor.desktop", programa.string(), "editor.desktop")};
        estado.janelas = {janela(5, "/usr/bin/outro", "")};
        fontes.estado = [this] { return estado; };
        fontes.documentos = &listas;
        fontes.gerenciador = &gerenciador;
        fontes.minusculas = min;
    }
    DocumentoDoApp doc(const char* nome) { return {*pasta / nome, nome, fs::is_directory(*pasta / nome)}; }

    PastaTemporaria pasta;
    fs::path programa;
    EstadoBarra estado;
    plataforma::ListasDeDocumentosFalsas listas;
    plataforma::GerenciadorDeArquivosFalso gerenciador;
    FontesDeAtalhos fontes;
    CacheDeAtalhos cache;
};

TEST_F(ComandosDeAtalhos, IndicesFicamEstaveisEntreListarEAbrir) {
    listas.documentos = {{doc("a.txt"), doc("pasta")}, {doc("b.txt")}};
    auto primeira = atalhos_do_app(fontes, cache, "editor.desktop", true, false);
    ASSERT_TRUE(primeira);
    EXPECT_EQ(nucleo::Json(*primeira).dump(),
              R"({"itens":[{"indice":0,"nome":"a.txt","tipo":"arquivo"},{"indice":1,"nome":"pasta","tipo":"pasta"},)"
              R"({"indice":2,"nome":"b.txt","tipo":"arquivo"}],"localDisponivel":true})");
    ASSERT_EQ(listas.leituras.size(), 1u);
    EXPECT_EQ(listas.leituras[0], std::make_pair(std::string("editor.desktop"), programa.string()));

    // Without renovar the cache answers; a new document later gets a fresh number, the others keep theirs.
    listas.documentos = {{doc("c.txt"), doc("b.txt"), doc("a.txt")}, {}};
    EXPECT_EQ(atalhos_do_app(fontes, cache, "editor.desktop", false, false)->itens.size(), 3u);
    EXPECT_EQ(listas.leituras.size(), 1u);
    const auto segunda = atalhos_do_app(fontes, cache, "editor.desktop", true, false);
    std::vector<std::uint64_t> indices;
    for (const auto& i : segunda->itens) indices.push_back(i.indice);
    EXPECT_EQ(indices, (std::vector<std::uint64_t>{3, 2, 0}));

    // The folder left the list: its old number is not found any more; b.txt opens by its kept number.
    EXPECT_EQ(abrir_atalho_do_app(fontes, cache, "editor.desktop", 1).erro(), kAtalhoNaoEncontrado);
    ASSERT_TRUE(abrir_atalho_do_app(fontes, cache, "editor.desktop", 2));
    ASSERT_EQ(listas.aberturas.size(), 1u);
    EXPECT_EQ(listas.aberturas[0].caminho, *pasta / "b.txt");
    EXPECT_EQ(listas.aberturas[0].app, "editor.desktop");
    // The cache is by the exact key: another case is another entry.
    EXPECT_EQ(abrir_atalho_do_app(fontes, cache, "Editor.desktop", 2).erro(), kAtalhoNaoEncontrado);
    EXPECT_TRUE(atalhos_do_app(fontes, cache, "Editor.desktop", false, true)->itens.empty());
}

TEST_F(ComandosDeAtalhos, FalhasDaoOTextoCertoENaoMexemNoCache) {
    // somenteCache never reads.
    const auto vazia = atalhos_do_app(fontes, cache, "editor.desktop", true, true);
    EXPECT_TRUE(vazia->itens.empty());
    EXPECT_FALSE(vazia->local_disponivel);
    EXPECT_TRUE(listas.leituras.empty());

    listas.documentos = {{doc("a.txt")}, {}};
    ASSERT_TRUE(atalhos_do_app(fontes, cache, "editor.desktop", true, false));
    listas.falha = "xbel ruim";
    EXPECT_EQ(atalhos_do_app(fontes, cache, "editor.desktop", true, false).erro(), kLeituraFalhou);
    EXPECT_EQ(atalhos_do_app(fontes, cache, "editor.desktop", false, true)->itens.size(), 1u);

    // An unknown key caches an empty list without reading.
    const auto nada = atalhos_do_app(fontes, cache, "ninguem", true, false);
    EXPECT_TRUE(nada->itens.empty());
    EXPECT_FALSE(nada->local_disponivel);

    // A document removed since the listing; an opening the desktop refused.
    fs::remove(*pasta / "a.txt");
    EXPECT_EQ(abrir_atalho_do_app(fontes, cache, "editor.desktop", 0).erro(), kItemNaoExiste);
    std::ofstream(*pasta / "a.txt") << "x";
    listas.resposta_ao_abrir = nucleo::erro("sem aplicativo");
    EXPECT_EQ(abrir_atalho_do_app(fontes, cache, "editor.desktop", 0).erro(), kItemNaoAberto);
}

TEST_F(ComandosDeAtalhos, LocalDoProgramaNoGerenciador) {
    ASSERT_TRUE(abrir_local_do_app(fontes, "EDITOR.DESKTOP"));
    ASSERT_EQ(gerenciador.pedidos.size(), 1u);
    EXPECT_EQ(gerenciador.pedidos[0], programa);

    EXPECT_EQ(abrir_local_do_app(fontes, "ninguem").erro(), kSemLocal);
    estado.janelas.push_back(janela(6, "", "semprograma.desktop"));
    EXPECT_EQ(abrir_local_do_app(fontes, "semprograma.desktop").erro(), kSemLocal);
    gerenciador.resposta = nucleo::erro("sem gerenciador");
    EXPECT_EQ(abrir_local_do_app(fontes, "editor.desktop").erro(), kLocalNaoAberto);
    fs::remove(programa);
    EXPECT_EQ(abrir_local_do_app(fontes, "editor.desktop").erro(), kExecutavelSumiu);
    EXPECT_FALSE(atalhos_do_app(fontes, cache, "editor.desktop", true, false)->local_disponivel);
}

}  // namespace
}  // namespace trelvo::janelas
