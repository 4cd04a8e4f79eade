// Installed applications on a fixture tree: desktop entries, the index and
// its class matching, the icon theme lookup and the catalogue built on them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "ferramentas/apoio.hpp"
#include "ferramentas/de_base64.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "janelas/icones.hpp"
#include "plataforma/linux/aplicativos_xdg.hpp"
#include "plataforma/linux/entradas_desktop.hpp"
#include "plataforma/linux/png.hpp"
#include "plataforma/linux/tema_de_icones.hpp"

namespace trelvo::plataforma {
namespace {

namespace fs = std::filesystem;

void executavel(const fs::path& p) {
    teste::escrever_arquivo(p, "#!/bin/sh\n");
    ::chmod(p.c_str(), 0755);
}

// A square PNG of one colour.
void png(const fs::path& p, int lado, std::uint8_t vermelho = 200) {
    Bitmap b;
    b.largura = b.altura = lado;
    for (int i = 0; i < lado * lado; ++i) b.bgra.insert(b.bgra.end(), {0, 0, vermelho, 255});
    const auto url = janelas::bitmap_para_png(b, false);
    ASSERT_TRUE(url);
    const auto bytes =
        teste::de_base64(std::string_view(*url).substr(std::string_view("data:image/png;base64,").size()));
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(EntradaDesktop, GrupoChavesEscapesENomeNoIdioma) {
    const std::string texto =
        "# comentário\n"
        "[Outra]\nName=Errado\n"
        "[Desktop Entry]\n"
        "Type = Application\n"
        "Name=Text Editor\n"
        "Name[pt]=Editor\n"
        "Name[pt_BR]=Editor de Texto\n"
        "Name[sr@latin]=Uređivač\n"
        "Exec=editor\\sx %F\n"
        "Exec=segundo\n"
        "Icon=ed\\\\itor\n"
        "StartupWMClass=EdMain\r\n"
        "NoDisplay=true\n"
        "[Desktop Action nova]\nName=Nova janela\nExec=outro\n";
    struct Caso {
        std::vector<std::string> idiomas;
        const char* nome;
    };
    const Caso casos[] = {
        {{"pt_BR.UTF-8"}, "Editor de Texto"},
        {{"pt_PT.UTF-8"}, "Editor"},
        {{"C"}, "Text Editor"},
        {{}, "Text Editor"},
        {{"sr_RS@latin"}, "Uređivač"},
        {{"de", "pt_BR"}, "Editor de Texto"},
    };
    for (const auto& c : casos) {
        const auto e = ler_entrada_desktop(texto, c.idiomas);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->nome, c.nome);
    }
    const auto e = *ler_entrada_desktop(texto, {});
    EXPECT_EQ(e.tipo, "Application");
    EXPECT_EQ(e.exec, "editor x %F") << "the first of a repeated key; \\s is a space";
    EXPECT_EQ(e.icone, "ed\\itor");
    EXPECT_EQ(e.startup_wm_class, "EdMain");
    EXPECT_TRUE(e.sem_exibicao);
    EXPECT_FALSE(e.oculta);
    EXPECT_FALSE(ler_entrada_desktop("[Outra]\nName=x\n", {}));
    EXPECT_FALSE(ler_entrada_desktop("", {}));
}

TEST(EntradaDesktop, ProgramaDoExec) {
    const std::pair<const char*, const char*> casos[] = {
        {"firefox %u", "firefox"},
        {"\"/opt/Meu App/app\" --x %U", "/opt/Meu App/app"},
        {"\"/opt/a\\\"b\" x", "/opt/a\"b"},
        {"env GDK_BACKEND=x11 LANG=C prog --a", "prog"},
        {"env /usr/bin/prog", "/usr/bin/prog"},
        {"  espaço", "espaço"},
        {"", ""},
    };
    for (const auto& [exec, programa] : casos) EXPECT_EQ(programa_do_exec(exec), programa) << exec;
}

struct Arvore : ::testing::Test {
    PastaTemporaria tmp;
    fs::path usuario, sistema, bin;
    std::string path_antigo;

    void SetUp() override {
        usuario = *tmp / "usuario" / "applications";
        sistema = *tmp / "sistema" / "applications";
        bin = *tmp / "bin";
        executavel(bin / "editor");
        executavel(bin / "xterm");
        executavel(bin / "solto");
        const char* p = std::getenv("PATH");
        path_antigo = p ? p : "";
        ::setenv("PATH", bin.c_str(), 1);
        teste::escrever_arquivo(usuario / "editor.desktop",
                                "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\nIcon=editor\n"
                                "StartupWMClass=EditorMain\n");
        teste::escrever_arquivo(usuario / "fantasma.desktop", "[Desktop Entry]\nHidden=true\n");
        teste::escrever_arquivo(
            usuario / "kde" / "konsole.desktop",
            "[Desktop Entry]\nType=Application\nName=Konsole\nExec=konsole\nIcon=utilities-terminal\n");
        teste::escrever_arquivo(sistema / "editor.desktop",
                                "[Desktop Entry]\nType=Application\nName=Outro\nExec=outro\n");
        teste::escrever_arquivo(sistema / "fantasma.desktop",
                                "[Desktop Entry]\nType=Application\nName=Fantasma\nExec=x\n");
        teste::escrever_arquivo(
            sistema / "debian-xterm.desktop",
            "[Desktop Entry]\nType=Application\nName=XTerm\nTryExec=xterm\nExec=xterm\nIcon=xterm-color\n");
        teste::escrever_arquivo(sistema / "XTerm.desktop",
                                "[Desktop Entry]\nType=Application\nName=Outro XTerm\nExec=nada\n");
        teste::escrever_arquivo(sistema / "site.desktop",
                                "[Desktop Entry]\nType=Link\nName=Site\nURL=https://x\nStartupWMClass=Web\n");
        teste::escrever_arquivo(sistema / "leia.txt", "[Desktop Entry]\nName=Não é entrada\n");
    }
    void TearDown() override { ::setenv("PATH", path_antigo.c_str(), 1); }

    IndiceDeAplicativos indice() {
        IndiceDeAplicativos i({usuario, sistema, *tmp / "nao-existe"}, {});
        i.renovar();
        return i;
    }
};

TEST_F(Arvore, IndicePrecedenciaOcultasESubpastas) {
    auto i = indice();
    ASSERT_TRUE(i.por_id("editor.desktop"));
    EXPECT_EQ(i.por_id("editor.desktop")->nome, "Editor") << "the user's folder first";
    EXPECT_FALSE(i.por_id("fantasma.desktop")) << "Hidden hides the id from later folders";
    ASSERT_TRUE(i.por_id("kde-konsole.desktop"));
    EXPECT_FALSE(i.por_id("leia.txt"));
    EXPECT_EQ(i.programa_de(*i.por_id("editor.desktop")), fs::canonical(bin / "editor").string());
    EXPECT_EQ(i.programa_de(*i.por_id("kde-konsole.desktop")), "") << "not on PATH";
    EXPECT_EQ(i.id_do_programa(fs::canonical(bin / "xterm").string()), "debian-xterm.desktop");
    EXPECT_EQ(i.id_do_programa(fs::canonical(bin / "solto").string()), "");
}

TEST_F(Arvore, AppDaClasseDaJanela) {
    auto i = indice();
    struct Caso {
        const char* classe;
        const char* instancia;
        const char* id;
    };
    const Caso casos[] = {
        {"EditorMain", "editor", "editor.desktop"},  // StartupWMClass
        {"Outra", "EditorMain", "editor.desktop"},   // ... or the instance
        {"editormain", "", "editor.desktop"},        // ignoring case after the exact ones
        {"XTerm", "xterm", "XTerm.desktop"},         // the entry's name
        {"Konsole", "konsole", ""},                  // "kde-konsole" is not its name
        {"Web", "web", ""},                          // links are not applications
        {"Nada", "nada", ""},
        {"", "", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(i.id_da_classe(c.classe, c.instancia), c.id) << c.classe;
}

TEST_F(Arvore, RenovarLeDeNovoSoQuandoUmaPastaMudou) {
    auto i = indice();
    EXPECT_FALSE(i.por_id("novo.desktop"));
    teste::escrever_arquivo(sistema / "novo.desktop", "[Desktop Entry]\nType=Application\nName=Novo\nExec=x\n");
    i.renovar();
    ASSERT_TRUE(i.por_id("novo.desktop"));
    fs::remove(sistema / "novo.desktop");
    i.renovar();
    EXPECT_FALSE(i.por_id("novo.desktop"));
}

struct Temas : ::testing::Test {
    PastaTemporaria tmp;
    fs::path base, pixmaps;
    void SetUp() override {
        base = *tmp / "icons";
        pixmaps = *tmp / "pixmaps";
        teste::escrever_arquivo(
            base / "Meu" / "index.theme",
            "[Icon Theme]\nName=Meu\nInherits=Pai\nDirectories=48x48/apps,64x64/apps,scalable/apps,64x64@2/apps\n"
            "[48x48/apps]\nSize=48\nType=Fixed\n[64x64/apps]\nSize=64\nType=Fixed\n"
            "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n"
            "[64x64@2/apps]\nSize=64\nScale=2\nType=Fixed\n");
        teste::escrever_arquivo(base / "Pai" / "index.theme",
                                "[Icon Theme]\nName=Pai\nInherits=Meu\nDirectories=apps/32\n[apps/32]\nSize=32\n");
        teste::escrever_arquivo(base / "hicolor" / "index.theme",
                                "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps,128x128/apps\n"
                                "[32x32/apps]\nSize=32\nType=Threshold\n[128x128/apps]\nSize=128\nType=Threshold\n");
        png(base / "Meu" / "48x48" / "apps" / "editor.png", 48);
        png(base / "Meu" / "64x64" / "apps" / "editor.png", 64);
        png(base / "Meu" / "48x48" / "apps" / "perto.png", 48);
        png(base / "Meu" / "64x64@2" / "apps" / "perto.png", 128);
        teste::escrever_arquivo(base / "Meu" / "scalable" / "apps" / "vetor.svg", "<svg/>");
        png(base / "Pai" / "apps" / "32" / "herdado.png", 32);
        png(base / "hicolor" / "32x32" / "apps" / "xterm-color.png", 32);
        png(base / "hicolor" / "128x128" / "apps" / "xterm-color.png", 128);
        png(pixmaps / "antigo.png", 40);
    }
    TemaDeIcones tema(std::string nome = "Meu") { return TemaDeIcones({*tmp / "vazio", base}, {pixmaps}, nome); }
};

TEST_F(Temas, ProcuraNoTemaPaisHicolorEPixmaps) {
    auto t = tema();
    const auto rel = [&](std::optional<fs::path> p) { return p ? fs::relative(*p, *tmp).string() : std::string("-"); };
    EXPECT_EQ(rel(t.procurar("editor", 64)), "icons/Meu/64x64/apps/editor.png");
    EXPECT_EQ(rel(t.procurar("editor", 48)), "icons/Meu/48x48/apps/editor.png");
    EXPECT_EQ(rel(t.procurar("editor.png", 64)), "icons/Meu/64x64/apps/editor.png") << "a name with its extension";
    EXPECT_EQ(rel(t.procurar("perto", 64)), "icons/Meu/48x48/apps/perto.png") << "closest; scaled folders don't count";
    EXPECT_EQ(rel(t.procurar("herdado", 64)), "icons/Pai/apps/32/herdado.png") << "parents, even in a loop";
    EXPECT_EQ(rel(t.procurar("xterm-color", 64)), "icons/hicolor/32x32/apps/xterm-color.png");
    EXPECT_EQ(rel(t.procurar("xterm-color", 120)), "icons/hicolor/128x128/apps/xterm-color.png");
    EXPECT_EQ(rel(t.procurar("antigo", 64)), "pixmaps/antigo.png");
    EXPECT_EQ(rel(t.procurar("vetor", 64)), "icons/Meu/scalable/apps/vetor.svg");
    EXPECT_EQ(rel(t.procurar("nada", 64)), "-");
    EXPECT_EQ(rel(t.procurar("../Meu/64x64/apps/editor", 64)), "-");
    EXPECT_EQ(rel(t.procurar((base / "Meu" / "48x48" / "apps" / "editor.png").string(), 64)),
              "icons/Meu/48x48/apps/editor.png");
    EXPECT_EQ(rel(tema("Inexistente").procurar("xterm-color", 64)), "icons/hicolor/32x32/apps/xterm-color.png");
}

// The Start menu's list where the session has no launcher: what a user can run here, by name; never a
// hidden or undisplayed entry, a link, one meant for another desktop, nor one whose program is missing.
TEST_F(Arvore, InstaladosDoMenu) {
    teste::escrever_arquivo(sistema / "escondido.desktop",
                            "[Desktop Entry]\nType=Application\nName=Escondido\nExec=editor\nNoDisplay=true\n");
    teste::escrever_arquivo(sistema / "abc.desktop", "[Desktop Entry]\nType=Application\nName=abc\nExec=solto %U\n");
    teste::escrever_arquivo(
        sistema / "so-gnome.desktop",
        "[Desktop Entry]\nType=Application\nName=Só no GNOME\nExec=editor\nOnlyShowIn=GNOME;Unity;\n");
    teste::escrever_arquivo(
        sistema / "menos-openbox.desktop",
        "[Desktop Entry]\nType=Application\nName=Fora do Openbox\nExec=editor\nNotShowIn=Openbox;\n");
    teste::escrever_arquivo(sistema / "so-openbox.desktop",
                            "[Desktop Entry]\nType=Application\nName=Painel\nExec=editor\nOnlyShowIn=LXDE;Openbox;\n");
    teste::escrever_arquivo(sistema / "longo.desktop",
                            "[Desktop Entry]\nType=Application\nName=" + std::string(300, 'z') + "\xff\nExec=editor\n");
    OpcoesCatalogoXdg op;
    op.pastas = {usuario, sistema};
    op.desktops = {"Openbox"};
    auto c = criar_catalogo_xdg(op);
    std::vector<std::pair<std::string, std::string>> vistos;
    for (const auto& a : c->instalados()) vistos.emplace_back(a.id, a.nome);
    // A name of any length or bytes still fits a menu item, as valid text.
    const std::string longo = std::string(200, 'z') + "…";
    EXPECT_EQ(vistos, (std::vector<std::pair<std::string, std::string>>{{"abc.desktop", "abc"},
                                                                        {"editor.desktop", "Editor"},
                                                                        {"so-openbox.desktop", "Painel"},
                                                                        {"debian-xterm.desktop", "XTerm"},
                                                                        {"longo.desktop", longo}}));
    EXPECT_EQ(c->instalados().at(1).executavel, fs::canonical(bin / "editor").string());
    EXPECT_EQ(c->instalados().at(1).arquivo, usuario / "editor.desktop");
}

// A folder linked into itself, thousands of entries: the reading stops at its bounds and the menu's list
// at its own.
TEST_F(Arvore, LeituraLimitadaDaArvore) {
    fs::create_directory_symlink(usuario, usuario / "laco");
    for (std::size_t n = 0; n < kMaximoDeEntradasLidas + 50; ++n)
        teste::escrever_arquivo(sistema / "muitos" / ("app" + std::to_string(n) + ".desktop"),
                                "[Desktop Entry]\nType=Application\nName=App " + std::to_string(n) + "\nExec=editor\n");
    IndiceDeAplicativos i({usuario, sistema}, {});
    i.renovar();
    std::size_t lacos = 0, muitos = 0;
    for (const auto& e : i.entradas()) {
        std::size_t n = 0;
        for (auto p = e.id.find("laco-"); p != std::string::npos; p = e.id.find("laco-", p + 1)) ++n;
        lacos = std::max(lacos, n);
        if (e.id.starts_with("muitos-")) ++muitos;
    }
    EXPECT_EQ(lacos, static_cast<std::size_t>(kMaximaProfundidade - 1));
    EXPECT_LT(muitos, kMaximoDeEntradasLidas);
    EXPECT_GT(muitos, 0u);
    OpcoesCatalogoXdg op;
    op.pastas = {usuario, sistema};
    EXPECT_EQ(criar_catalogo_xdg(op)->instalados().size(), kMaximoDeInstalados);
}

TEST_F(Arvore, CatalogoDasEntradas) {
    const fs::path icones = *tmp / "icons";
    teste::escrever_arquivo(icones / "hicolor" / "index.theme",
                            "[Icon Theme]\nDirectories=64x64/apps\n[64x64/apps]\nSize=64\nType=Fixed\n");
    png(icones / "hicolor" / "64x64" / "apps" / "editor.png", 64, 10);
    png(icones / "hicolor" / "64x64" / "apps" / "xterm-color.png", 64, 20);
    png(icones / "hicolor" / "64x64" / "apps" / "application-x-executable.png", 64, 30);
    png(icones / "hicolor" / "64x64" / "apps" / "text-x-generic.png", 64, 40);
    const fs::path fixados = *tmp / "fixados";
    teste::escrever_arquivo(fixados / "meu-editor.desktop",
                            "[Desktop Entry]\nType=Application\nName=Meu editor\nName[pt_BR]=Meu Editor\nExec=editor "
                            "--x\nIcon=xterm-color\n");
    teste::escrever_arquivo(fixados / "quebrado.desktop", "sem grupo\n");
    teste::escrever_arquivo(
        fixados / "sem-icone.desktop",
        "[Desktop Entry]\nType=Application\nName=Sem ícone\nExec=xterm\nStartupWMClass=SemIconeMain\n");

    OpcoesCatalogoXdg op;
    op.pastas = {usuario, sistema, fixados};
    op.idiomas = {"pt_BR.UTF-8"};
    op.bases_de_icones = {icones};
    op.tema_de_icones = "hicolor";
    auto c = criar_catalogo_xdg(op);
    const auto vermelho = [](const std::optional<Bitmap>& b) { return b ? b->bgra.at(2) : -1; };

    LeituraJanela j;
    j.id_aplicativo = "org.exemplo.App";
    j.classe = "EditorMain";
    EXPECT_EQ(c->app_da_janela(j), "org.exemplo.App.desktop") << "the toolkit's id first";
    j.id_aplicativo = "não é um id";
    EXPECT_EQ(c->app_da_janela(j), "editor.desktop");
    j = {};
    j.classe = "Meu-Editor";
    EXPECT_EQ(c->app_da_janela(j), "meu-editor.desktop") << "pinned launchers name windows too";

    const auto a = c->aplicativo("debian-xterm.desktop");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->nome, "XTerm");
    EXPECT_EQ(a->executavel, fs::canonical(bin / "xterm").string());
    EXPECT_FALSE(c->aplicativo("nada.desktop"));

    const auto l = c->ler_atalho(fixados / "meu-editor.desktop");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->nome, "Meu Editor");
    EXPECT_EQ(l->alvo, fs::canonical(bin / "editor").string());
    EXPECT_EQ(l->app, "meu-editor.desktop");
    EXPECT_EQ(l->classe, "");
    EXPECT_EQ(c->ler_atalho(fixados / "sem-icone.desktop")->classe, "SemIconeMain") << "what its windows join it by";
    EXPECT_EQ(c->aplicativo("editor.desktop")->classe, "EditorMain");
    EXPECT_FALSE(c->ler_atalho(fixados / "quebrado.desktop"));
    EXPECT_FALSE(c->ler_atalho(fixados / "nao-existe.desktop"));
    EXPECT_EQ(c->extensao_de_atalho(), "desktop");

    EXPECT_EQ(vermelho(c->icone_do_app("editor.desktop", 64)), 10);
    EXPECT_EQ(c->icone_do_app("editor.desktop", 64)->largura, 64);
    EXPECT_EQ(vermelho(c->icone_do_app("kde-konsole.desktop", 64)), -1) << "no such icon";
    EXPECT_EQ(vermelho(c->icone_do_arquivo((fixados / "meu-editor.desktop").string(), 64)), 20) << "the entry's icon";
    EXPECT_EQ(vermelho(c->icone_do_arquivo((fixados / "sem-icone.desktop").string(), 64)), 20)
        << "without an icon of its own: its program's";
    EXPECT_EQ(vermelho(c->icone_do_arquivo((fixados / "quebrado.desktop").string(), 64)), 30);
    EXPECT_EQ(vermelho(c->icone_do_arquivo((bin / "xterm").string(), 64)), 20) << "the program's entry";
    EXPECT_EQ(vermelho(c->icone_do_arquivo((bin / "solto").string(), 64)), 30) << "an executable";
    EXPECT_EQ(vermelho(c->icone_do_arquivo((sistema / "leia.txt").string(), 64)), 40) << "another file";
    EXPECT_EQ(vermelho(c->icone_do_arquivo((*tmp / "nada").string(), 64)), -1);
}

TEST(Png, RecusaOQueNaoEPngOuEGrandeDemais) {
    const std::vector<std::uint8_t> lixo = {1, 2, 3};
    EXPECT_FALSE(ler_png(lixo));
    EXPECT_FALSE(ler_arquivo_png("/nao/existe.png"));
    PastaTemporaria tmp;
    png(*tmp / "grande.png", static_cast<int>(kMaiorLadoDePng) + 1);
    EXPECT_FALSE(ler_arquivo_png(*tmp / "grande.png"));
    png(*tmp / "ok.png", 3, 77);
    const auto b = ler_arquivo_png(*tmp / "ok.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->largura, 3);
    EXPECT_EQ(b->bgra.at(2), 77);
}

}  // namespace
}  // namespace trelvo::plataforma
