// The pins step: the desktop's favourites, the pinned folder's launchers,
// their order and the merge without repeats.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "janelas/fixados.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/falsos/janelas_falsas.hpp"

namespace trelvo::janelas {
namespace {

using namespace plataforma;
struct Favoritos : ::testing::Test {
    CatalogoFalso catalogo;
    CacheDeIcones icones;
    PastaTemporaria pasta;
};

TEST_F(Favoritos, AppDoDesktopEAtalhoDeArquivo) {
    const auto lnk = *pasta / "Editor.lnk";
    std::ofstream(lnk) << "x";
    catalogo.aplicativos["calc.desktop"] = Aplicativo{"calc.desktop", "Calculadora", "/usr/bin/calc"};
    catalogo.aplicativos["sem-nome.desktop"] = Aplicativo{"sem-nome.desktop", "", "/usr/bin/sem-nome"};
    catalogo.icones_de_app["calc.desktop"] = bitmap_liso(1, 1, 0, 0, 0, 255);
    catalogo.atalhos["Editor.lnk"] = AtalhoLido{"", "C:\\Apps\\editor.exe", "Editor.App"};
    catalogo.icones_de_arquivo["C:\\Apps\\editor.exe"] = bitmap_liso(1, 1, 9, 9, 9, 255);
    FavoritosDoDesktopFalsos desktop;
    desktop.ids = std::vector<std::string>{"calc.desktop", "sem-nome.desktop"};
    FontesDeFixados f{&desktop, &catalogo, *pasta};
    PassoDeFixados passo([] { return std::string("sistema de teste"); });
    const auto r = passo.ler_fixados(f, icones);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].nome, "Calculadora");
    EXPECT_EQ(r[0].atalho, "shell:AppsFolder\\calc.desktop");
    EXPECT_EQ(r[0].alvo, "/usr/bin/calc");
    EXPECT_EQ(r[0].app, "calc.desktop");
    EXPECT_TRUE(r[0].icone);
    EXPECT_EQ(r[1].nome, "sem-nome.desktop") << "no display name: the identity";
    EXPECT_FALSE(r[1].icone);
    EXPECT_EQ(r[2].nome, "Editor");
    EXPECT_EQ(r[2].atalho, lnk.string());
    EXPECT_EQ(r[2].alvo, "C:\\Apps\\editor.exe");
    EXPECT_EQ(r[2].app, "Editor.App");
    EXPECT_EQ(r[2].icone, icones.obter("C:\\Apps\\editor.exe", [] { return Icone(); }))
        << "an executable target gives the icon";

    // The same application later seen as a window reuses the pin's icon.
    const int pedidos = catalogo.pedidos["app:calc.desktop"];
    const auto& i =
        icones.obter("shell:AppsFolder\\calc.desktop", [&] { return icone_do_app(catalogo, "calc.desktop"); });
    EXPECT_EQ(i, r[0].icone);
    EXPECT_EQ(catalogo.pedidos["app:calc.desktop"], pedidos);
}

TEST_F(Favoritos, AtalhoIlegivelTemNomeEIconeProprio) {
    CacheDeIcones c;
    catalogo.icones_de_arquivo["/pins/Jogo.lnk"] = bitmap_liso(1, 1, 1, 1, 1, 255);
    const Fixado f = resolver_atalho("/pins/Jogo.lnk", catalogo, c);
    EXPECT_EQ(f.nome, "Jogo");
    EXPECT_EQ(f.atalho, "/pins/Jogo.lnk");
    EXPECT_EQ(f.alvo, "");
    EXPECT_EQ(f.app, "");
    EXPECT_TRUE(f.icone);
    EXPECT_EQ(resolver_atalho("/pins/.oculto", catalogo, c).nome, ".oculto");
    EXPECT_EQ(resolver_atalho("/pins/a.b.lnk", catalogo, c).nome, "a.b");

    // A target that is not a program: the launcher's own icon.
    catalogo.atalhos["Doc.lnk"] = AtalhoLido{"", "/docs/x.pdf", ""};
    resolver_atalho("/pins/Doc.lnk", catalogo, c);
    EXPECT_EQ(catalogo.pedidos["arquivo:/pins/Doc.lnk"], 1);
    EXPECT_EQ(catalogo.pedidos["arquivo:/docs/x.pdf"], 0);
}

Fixado fx(std::string nome, std::string atalho, std::string alvo, std::string app) {
    return Fixado{std::move(nome), std::move(atalho), std::move(alvo), std::move(app), std::nullopt};
}

TEST(MesclaDeFixados, Tabela) {
    struct Caso {
        const char* nome;
        std::vector<Fixado> favoritos;
        std::vector<Fixado> atalhos;
        std::vector<std::string> nomes;
    };
    const Caso casos[] = {
        {"sem favoritos, atalhos como vieram",
         {},
         {fx("A", "/p/a.lnk", "/x", ""), fx("B", "/p/b.lnk", "/x", "")},
         {"A", "B"}},
        {"mesmo atalho sem caixa", {fx("F", "C:\\P\\A.LNK", "", "")}, {fx("A", "c:\\p\\a.lnk", "", "")}, {"F"}},
        {"mesmo app", {fx("F", "shell:AppsFolder\\x", "", "Calc")}, {fx("A", "/p/a.lnk", "/y", "calc")}, {"F"}},
        {"apps diferentes, mesmo alvo",
         {fx("F", "", "/bin/x", "um")},
         {fx("A", "/p/a.lnk", "/BIN/X", "outro")},
         {"F", "A"}},
        {"um sem app, mesmo alvo", {fx("F", "", "/bin/x", "um")}, {fx("A", "/p/a.lnk", "/BIN/X", "")}, {"F"}},
        {"alvo vazio não casa", {fx("F", "", "", "")}, {fx("A", "/p/a.lnk", "", "")}, {"F", "A"}},
        {"atalho vazio não casa", {fx("F", "", "/a", "")}, {fx("A", "", "/b", "")}, {"F", "A"}},
        {"atalhos repetidos entre si depois de favoritos",
         {fx("F", "", "/f", "")},
         {fx("A", "/p/a.lnk", "/x", ""), fx("B", "/p/b.lnk", "/x", "")},
         {"F", "A"}},
        {"diferentes", {fx("F", "/p/f.lnk", "/f", "f")}, {fx("A", "/p/a.lnk", "/a", "a")}, {"F", "A"}},
    };
    for (const auto& c : casos) {
        std::vector<std::string> nomes;
        for (const auto& f : mesclar_fixados(c.favoritos, c.atalhos)) nomes.push_back(f.nome);
        EXPECT_EQ(nomes, c.nomes) << c.nome;
    }
}

TEST(AppEntreOsFixados, Tabela) {
    struct Caso {
        const char* nome;
        std::string app;  // what the window's own identity names
        std::string classe, instancia, id_aplicativo;
        std::string esperado;
    };
    // The pins: a desktop entry dropped on the bar, an installed one with its class, one whose
    // class is said in another case than its windows', and another application's.
    std::vector<Fixado> fixados = {
        fx("GTK Demo", "/fixados/gtk3-demo.desktop", "/usr/bin/gtk3-demo", "gtk3-demo.desktop"),
        fx("Navegador", "", "/usr/bin/nav", "org.exemplo.Navegador.desktop"),
        fx("Chat", "", "/usr/bin/chat", "chat.desktop"), fx("Editor", "", "/usr/bin/editor", "editor.desktop")};
    fixados[1].classe = "NavegadorWeb";
    fixados[2].classe = "chatapp";
    const Caso casos[] = {
        {"toolkit id of no pin, WM_CLASS instance is the pin's entry name", "org.gtk.Demo.desktop", "Gtk3-demo",
         "gtk3-demo", "org.gtk.Demo", "gtk3-demo.desktop"},
        {"WM_CLASS class is the entry name, ignoring case", "", "Gtk3-Demo", "demo", "", "gtk3-demo.desktop"},
        {"Wayland app id is the entry name", "Gtk3-demo.desktop", "Gtk3-demo", "Gtk3-demo", "Gtk3-demo",
         "gtk3-demo.desktop"},
        {"StartupWMClass is the WM_CLASS class", "navegador-bin.desktop", "NavegadorWeb", "navegador-bin", "",
         "org.exemplo.Navegador.desktop"},
        {"StartupWMClass is the WM_CLASS instance", "", "Outra", "NavegadorWeb", "", "org.exemplo.Navegador.desktop"},
        {"StartupWMClass ignoring case", "", "ChatApp", "chatapp-bin", "", "chat.desktop"},
        {"StartupWMClass is the Wayland app id", "NavegadorWeb.desktop", "NavegadorWeb", "NavegadorWeb", "NavegadorWeb",
         "org.exemplo.Navegador.desktop"},
        {"its own application pinned: kept", "editor.desktop", "gtk3-demo", "gtk3-demo", "", "editor.desktop"},
        {"its own application pinned in another case: the pin's", "Editor.Desktop", "gtk3-demo", "gtk3-demo", "",
         "editor.desktop"},
        {"no pin matches: its own", "org.outro.App.desktop", "Outro", "outro", "org.outro.App",
         "org.outro.App.desktop"},
        {"no identity at all", "", "", "", "", ""},
        {"a part of the name is not the name", "", "gtk3", "gtk3-demo-extra", "", ""},
    };
    for (const auto& c : casos) {
        LeituraJanela l;
        l.classe = c.classe;
        l.instancia = c.instancia;
        l.id_aplicativo = c.id_aplicativo;
        EXPECT_EQ(app_entre_os_fixados(fixados, l, c.app), c.esperado) << c.nome;
    }
    // StartupWMClass comes before an entry's name, whichever pin comes first.
    std::vector<Fixado> dois = {fx("A", "", "", "navegadorweb.desktop"), fixados[1]};
    LeituraJanela l;
    l.classe = "NavegadorWeb";
    EXPECT_EQ(app_entre_os_fixados(dois, l, ""), "org.exemplo.Navegador.desktop");
    EXPECT_EQ(app_entre_os_fixados({}, l, "x.desktop"), "x.desktop") << "no pins";
}

TEST(OrdemDosAtalhos, PorNomeSemCaixaEstavel) {
    std::vector<Fixado> v = {fx("b", "1", "", ""), fx("Écran", "2", "", ""), fx("A", "3", "", ""),
                             fx("a", "4", "", ""), fx("écran", "5", "", ""), fx("ab", "6", "", "")};
    ordenar_atalhos(v);
    std::vector<std::string> atalhos;
    for (const auto& f : v) atalhos.push_back(f.atalho);
    EXPECT_EQ(atalhos, (std::vector<std::string>{"3", "4", "6", "1", "2", "5"}));
}

std::string ler_log() {
    std::ifstream f(*nucleo::pasta_de_dados() / "trelvo.log");
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(PassoDeFixados, FavoritosDaAreaDeTrabalhoDepoisOsDaPastaSemRepetir) {
    PastaTemporaria pasta;
    std::ofstream(*pasta / "zeta.lnk") << "x";
    std::ofstream(*pasta / "Arquivos.lnk") << "x";
    std::ofstream(*pasta / "leia.txt") << "x";
    std::filesystem::create_directory(*pasta / "sub.lnk");
    CatalogoFalso catalogo;
    catalogo.aplicativos["files.desktop"] = Aplicativo{"files.desktop", "Arquivos", "/usr/bin/files"};
    catalogo.aplicativos["term.desktop"] = Aplicativo{"term.desktop", "", "/usr/bin/term"};
    catalogo.atalhos["Arquivos.lnk"] = AtalhoLido{"Arquivos", "/usr/bin/files", "files.desktop"};
    catalogo.atalhos["zeta.lnk"] = AtalhoLido{"Zeta", "/usr/bin/zeta", "zeta.desktop"};
    FavoritosDoDesktopFalsos desktop;
    desktop.ids = std::vector<std::string>{"term.desktop", "sumiu.desktop", "files.desktop"};
    FontesDeFixados f{&desktop, &catalogo, *pasta};
    CacheDeIcones icones;
    PassoDeFixados passo;
    std::vector<std::string> nomes;
    for (const auto& x : passo.ler_fixados(f, icones)) nomes.push_back(x.nome + "|" + x.atalho);
    EXPECT_EQ(nomes, (std::vector<std::string>{"term.desktop|shell:AppsFolder\\term.desktop",
                                               "Arquivos|shell:AppsFolder\\files.desktop",
                                               "Zeta|" + (*pasta / "zeta.lnk").string()}));
}

// A desktop that keeps no list of its own (no reader, or one that finds none): the pins come from
// the folder alone, said once at "aviso" however often they are read, and nothing is said while
// the desktop's list is there.
TEST(PassoDeFixados, SoDaPastaDitoUmaVez) {
    CatalogoFalso catalogo;
    CacheDeIcones icones;
    const auto dito = [](const std::string& sistema) {
        return "plano de reserva pela pasta de fixados (ausente), " + sistema;
    };
    {
        FontesDeFixados f{nullptr, &catalogo, std::nullopt};
        PassoDeFixados passo([] { return std::string("Debian GNU/Linux 12 (bookworm), desktop XFCE"); });
        passo.ler_fixados(f, icones);
        passo.ler_fixados(f, icones);
        EXPECT_EQ(teste::ocorrencias(ler_log(), dito("Debian GNU/Linux 12 (bookworm), desktop XFCE")), 1u);
    }
    FavoritosDoDesktopFalsos desktop;
    FontesDeFixados f{&desktop, &catalogo, std::nullopt};
    PassoDeFixados passo([] { return std::string("Fedora Linux 40, desktop GNOME"); });
    desktop.ids = std::vector<std::string>{};
    passo.ler_fixados(f, icones);
    EXPECT_EQ(teste::ocorrencias(ler_log(), dito("Fedora Linux 40, desktop GNOME")), 0u);
    desktop.ids = std::nullopt;
    passo.ler_fixados(f, icones);
    desktop.ids = std::vector<std::string>{};
    passo.ler_fixados(f, icones);
    desktop.ids = std::nullopt;
    passo.ler_fixados(f, icones);
    const std::string log = ler_log();
    EXPECT_EQ(teste::ocorrencias(log, dito("Fedora Linux 40, desktop GNOME")), 1u);
    EXPECT_EQ(desktop.leituras, 4);
    EXPECT_NE(log.find("\"nivel\":\"aviso\",\"origem\":\"fixados\""), std::string::npos) << log;
}

TEST(PassoDeFixados, SistemaDescritoPelaDistribuicaoEPeloDesktop) {
    using plataforma::Desktop;
    struct Caso {
        plataforma::DadosDoSistema so;
        Desktop desktop;
        const char* esperado;
    };
    const Caso casos[] = {
        {{"Debian GNU/Linux 12 (bookworm)", "12", "Linux 6.1.0", "x86_64"},
         Desktop::xfce,
         "Debian GNU/Linux 12 (bookworm), desktop XFCE"},
        {{"Fedora Linux 40", std::nullopt, std::nullopt, std::nullopt}, Desktop::kde, "Fedora Linux 40, desktop KDE"},
        {{}, Desktop::outro, "distribuição desconhecida, desktop outro"},
        {{"", std::nullopt, std::nullopt, std::nullopt}, Desktop::gnome, "distribuição desconhecida, desktop GNOME"},
    };
    for (const auto& c : casos) EXPECT_EQ(descrever_sistema(c.so, c.desktop), c.esperado);
    // This machine's own: never the words of another system.
    const auto aqui = descrever_sistema();
    EXPECT_NE(aqui.find(", desktop "), std::string::npos) << aqui;
    EXPECT_EQ(aqui.find("Windows"), std::string::npos) << aqui;
}

}  // namespace
}  // namespace trelvo::janelas
