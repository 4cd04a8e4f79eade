// The pins step: the "Favorites" value's records, the items they name, the
// pinned folder's launchers, their order and the merge without repeats.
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
using Bytes = std::vector<std::uint8_t>;

// An identifier list: items of a 2-byte size counting itself, then a 0 size.
Bytes lista_de_ids(std::initializer_list<Bytes> itens, bool terminada = true) {
    Bytes b;
    for (const auto& i : itens) {
        const auto cb = static_cast<std::uint16_t>(i.size() + 2);
        b.push_back(cb & 0xFF);
        b.push_back(cb >> 8);
        b.insert(b.end(), i.begin(), i.end());
    }
    if (terminada) b.insert(b.end(), {0, 0});
    return b;
}

// A record: a marker, the 32-bit length (the list's own unless given) and the list.
Bytes registro_de(const Bytes& lista, std::optional<std::uint32_t> n = std::nullopt, std::uint8_t marca = 0x14) {
    const std::uint32_t tamanho = n.value_or(static_cast<std::uint32_t>(lista.size()));
    Bytes b = {marca, static_cast<std::uint8_t>(tamanho), static_cast<std::uint8_t>(tamanho >> 8),
               static_cast<std::uint8_t>(tamanho >> 16), static_cast<std::uint8_t>(tamanho >> 24)};
    b.insert(b.end(), lista.begin(), lista.end());
    return b;
}

Bytes juntar(std::initializer_list<Bytes> partes) {
    Bytes b;
    for (const auto& p : partes) b.insert(b.end(), p.begin(), p.end());
    return b;
}

const Bytes kA = lista_de_ids({{'a', 'p', 'p'}});
const Bytes kB = lista_de_ids({{1, 2, 3}, {4}});

TEST(PercursoDosFavoritos, Tabela) {
    using Fim = PercursoDeFavoritos::Fim;
    struct Caso {
        const char* nome;
        Bytes dados;
        std::variant<std::pair<std::size_t, Fim>, std::string> esperado;
    };
    const Caso casos[] = {
        {"só o marcador", {0xFF}, std::pair{0u, Fim::marca_no_inicio}},
        {"vazio", {}, std::string(kFormatoInesperado)},
        {"curto sem marcador", {0x00, 0x01}, std::string(kFormatoInesperado)},
        {"curto com marcador", {0xFF, 0x00, 0x00}, std::pair{0u, Fim::marca_no_inicio}},
        {"marcador e lixo", {0xFF, 1, 2, 3, 4, 5, 6}, std::pair{0u, Fim::marca_no_inicio}},
        {"um registro e o fim", juntar({registro_de(kA), {0xFF}}), std::pair{1u, Fim::marca_depois}},
        {"dois registros", juntar({registro_de(kA), registro_de(kB), {0xFF}}), std::pair{2u, Fim::marca_depois}},
        {"marcadores de qualquer valor",
         juntar({registro_de(kA, std::nullopt, 0x00), registro_de(kB, std::nullopt, 0xFE), {0xFF}}),
         std::pair{2u, Fim::marca_depois}},
        {"registro sem marcador", registro_de(kA), std::pair{1u, Fim::sem_marca}},
        {"resto curto sem marcador", juntar({registro_de(kA), {0x00, 0x00}}), std::pair{1u, Fim::sem_marca}},
        {"resto curto com marcador", juntar({registro_de(kA), {0xFF, 0x00}}), std::pair{1u, Fim::marca_depois}},
        {"tamanho além do fim", juntar({registro_de(kA, kA.size() + 1)}), std::string(kFormatoInesperado)},
        // 32-bit arithmetic would wrap p + 5 + n round to a small value.
        {"tamanho enorme", juntar({registro_de(kA, 0xFFFFFFFFu), {0xFF}}), std::string(kFormatoInesperado)},
        {"tamanho que passa depois de um bom", juntar({registro_de(kA), registro_de(kB, 4000), {0xFF}}),
         std::string(kFormatoInesperado)},
        {"item de tamanho 1", juntar({registro_de({1, 0, 0, 0}), {0xFF}}), std::string(kItemIlegivel)},
        {"lista sem o zero final", juntar({registro_de(lista_de_ids({{7, 7}}, false)), {0xFF}}),
         std::string(kItemIlegivel)},
        {"item que passa da lista", juntar({registro_de({9, 0, 1, 2}), {0xFF}}), std::string(kItemIlegivel)},
        {"lista de um byte", juntar({registro_de({0}), {0xFF}}), std::string(kItemIlegivel)},
        {"lista vazia", juntar({registro_de({}), {0xFF}}), std::string(kItemIlegivel)},
        {"bom e depois danificado", juntar({registro_de(kA), registro_de({1, 0, 0, 0}), {0xFF}}),
         std::string(kItemIlegivel)},
    };
    for (const auto& c : casos) {
        const auto r = percorrer_favoritos(c.dados);
        if (const auto* status = std::get_if<std::string>(&c.esperado)) {
            ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.nome;
            EXPECT_EQ(std::get<std::string>(r), *status) << c.nome;
            continue;
        }
        const auto [n, fim] = std::get<std::pair<std::size_t, Fim>>(c.esperado);
        ASSERT_TRUE(std::holds_alternative<PercursoDeFavoritos>(r)) << c.nome << ": " << std::get<std::string>(r);
        EXPECT_EQ(std::get<PercursoDeFavoritos>(r).listas.size(), n) << c.nome;
        EXPECT_EQ(std::get<PercursoDeFavoritos>(r).fim, fim) << c.nome;
    }
    // The lists are views into the value.
    const Bytes dados = juntar({registro_de(kA), registro_de(kB), {0xFF}});
    const auto r = std::get<PercursoDeFavoritos>(percorrer_favoritos(dados));
    EXPECT_EQ(Bytes(r.listas[1].begin(), r.listas[1].end()), kB);
}

struct Favoritos : ::testing::Test {
    RegistroFavoritosFalso registro;
    ItensDoShellFalsos itens;
    CatalogoFalso catalogo;
    CacheDeIcones icones;
    PastaTemporaria pasta;

    std::variant<std::vector<Fixado>, std::string> ler() { return ler_favoritos(registro, itens, catalogo, icones); }
};

TEST_F(Favoritos, FalhasDoValorETiposDeRegistro) {
    struct Caso {
        std::variant<Bytes, FalhaDoValor> valor;
        std::variant<std::size_t, std::string> esperado;  // items, or the status
    };
    itens.itens[kA] = ItemDoShell{std::nullopt, "Calc_8wekyb3d8bbwe!App", "Calculadora"};
    const Bytes desconhecido = lista_de_ids({{9, 9, 9}});
    const Bytes pasta_sem_arquivo = lista_de_ids({{8}});
    itens.itens[pasta_sem_arquivo] = ItemDoShell{pasta->string(), std::nullopt, std::nullopt};
    const Caso casos[] = {
        {FalhaDoValor::ausente, std::string("ausente")},
        {FalhaDoValor::tipo_inesperado, std::string("formato inesperado")},
        {FalhaDoValor::ilegivel, std::string("item ilegível")},
        {Bytes{}, std::string("formato inesperado")},
        {Bytes{0xFF}, std::size_t{0}},
        {juntar({registro_de(kA), {0xFF}}), std::size_t{1}},
        // Records naming nothing usable are skipped; with nothing left the
        // value counts as unreadable.
        {juntar({registro_de(desconhecido), registro_de(pasta_sem_arquivo), {0xFF}}), std::string("item ilegível")},
        {juntar({registro_de(desconhecido), registro_de(kA), {0xFF}}), std::size_t{1}},
        {juntar({registro_de(desconhecido), {0x01, 0x00}}), std::string("formato inesperado")},
    };
    for (const auto& c : casos) {
        registro.valor = std::visit([](const auto& v) { return std::variant<Bytes, FalhaDoValor>(v); }, c.valor);
        const auto r = ler();
        if (const auto* s = std::get_if<std::string>(&c.esperado)) {
            ASSERT_TRUE(std::holds_alternative<std::string>(r));
            EXPECT_EQ(std::get<std::string>(r), *s);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::vector<Fixado>>(r)) << std::get<std::string>(r);
            EXPECT_EQ(std::get<std::vector<Fixado>>(r).size(), std::get<std::size_t>(c.esperado));
        }
    }
}

TEST_F(Favoritos, AppEmPacoteEAtalhoDeArquivo) {
    const auto lnk = *pasta / "Editor.lnk";
    std::ofstream(lnk) << "x";
    const Bytes de_arquivo = lista_de_ids({{5, 5}});
    const Bytes sem_nome = lista_de_ids({{6}});
    itens.itens[kA] = ItemDoShell{std::nullopt, "Calc!App", "Calculadora"};
    itens.itens[sem_nome] = ItemDoShell{std::nullopt, "Sem!Nome", std::nullopt};
    itens.itens[de_arquivo] = ItemDoShell{lnk.string(), std::nullopt, std::nullopt};
    itens.icones["Calc!App"] = bitmap_liso(1, 1, 0, 0, 0, 255);
    catalogo.atalhos["Editor.lnk"] = AtalhoLido{"", "C:\\Apps\\editor.exe", "Editor.App"};
    catalogo.icones_de_arquivo["C:\\Apps\\editor.exe"] = bitmap_liso(1, 1, 9, 9, 9, 255);
    registro.valor = juntar({registro_de(kA), registro_de(de_arquivo), registro_de(sem_nome), {0xFF}});
    const auto r = std::get<std::vector<Fixado>>(ler());
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].nome, "Calculadora");
    EXPECT_EQ(r[0].atalho, "shell:AppsFolder\\Calc!App");
    EXPECT_EQ(r[0].alvo, "");
    EXPECT_EQ(r[0].app, "Calc!App");
    EXPECT_TRUE(r[0].icone);
    EXPECT_EQ(r[1].nome, "Editor");
    EXPECT_EQ(r[1].atalho, lnk.string());
    EXPECT_EQ(r[1].alvo, "C:\\Apps\\editor.exe");
    EXPECT_EQ(r[1].app, "Editor.App");
    EXPECT_EQ(r[1].icone, icones.obter("C:\\Apps\\editor.exe", [] { return Icone(); }))
        << "an executable target gives the icon";
    EXPECT_EQ(r[2].nome, "Sem!Nome") << "no display name: the identity";
    EXPECT_FALSE(r[2].icone);

    // The same application later seen as a window reuses the pin's icon.
    catalogo.icones_de_app["Calc!App"] = bitmap_liso(3, 3, 1, 1, 1, 255);
    const auto& i = icones.obter("shell:AppsFolder\\Calc!App", [&] { return icone_do_app(catalogo, "Calc!App"); });
    EXPECT_EQ(i, r[0].icone);
    EXPECT_EQ(catalogo.pedidos["app:Calc!App"], 0);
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
    RegistroFavoritosFalso registro;
    ItensDoShellFalsos itens;
    FavoritosDoDesktopFalsos desktop;
    desktop.ids = std::vector<std::string>{"term.desktop", "sumiu.desktop", "files.desktop"};
    FontesDeFixados f{&registro, &itens, &desktop, &catalogo, *pasta};
    CacheDeIcones icones;
    PassoDeFixados passo;
    std::vector<std::string> nomes;
    for (const auto& x : passo.ler_fixados(f, icones)) nomes.push_back(x.nome + "|" + x.atalho);
    EXPECT_EQ(nomes, (std::vector<std::string>{"term.desktop|shell:AppsFolder\\term.desktop",
                                               "Arquivos|shell:AppsFolder\\files.desktop",
                                               "Zeta|" + (*pasta / "zeta.lnk").string()}));
    EXPECT_EQ(registro.leituras, 0) << "with the desktop's own list the registry value is not read";
}

TEST(PassoDeFixados, StatusDosFavoritosRegistradoUmaVez) {
    CatalogoFalso catalogo;
    RegistroFavoritosFalso registro;
    ItensDoShellFalsos itens;
    FontesDeFixados f{&registro, &itens, nullptr, &catalogo, std::nullopt};
    CacheDeIcones icones;
    PassoDeFixados passo([] { return std::string("Debian GNU/Linux 12 (bookworm), desktop XFCE"); });
    const std::string ausente =
        "plano de reserva pela pasta de fixados (ausente), Debian GNU/Linux 12 (bookworm), desktop XFCE";
    const std::string ilegivel =
        "plano de reserva pela pasta de fixados (item ilegível), Debian GNU/Linux 12 (bookworm), desktop XFCE";
    registro.valor = FalhaDoValor::ausente;
    passo.ler_fixados(f, icones);
    passo.ler_fixados(f, icones);
    EXPECT_EQ(teste::ocorrencias(ler_log(), ausente), 1u);
    registro.valor = Bytes{0xFF};  // read fine: nothing logged, nothing forgotten
    passo.ler_fixados(f, icones);
    registro.valor = FalhaDoValor::ausente;
    passo.ler_fixados(f, icones);
    EXPECT_EQ(teste::ocorrencias(ler_log(), ausente), 1u);
    registro.valor = FalhaDoValor::ilegivel;
    passo.ler_fixados(f, icones);
    registro.valor = FalhaDoValor::ausente;
    passo.ler_fixados(f, icones);
    const std::string log = ler_log();
    EXPECT_EQ(teste::ocorrencias(log, ilegivel), 1u);
    EXPECT_EQ(teste::ocorrencias(log, ausente), 2u);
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
