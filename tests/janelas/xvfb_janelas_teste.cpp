// The window list against a real X server with openbox (run under
// com-xvfb): a small X client of another process opens, renames,
// activates, minimises, flashes and closes windows, and the watcher's
// "estado-barra" follows each change; its tool and owned windows and this
// process's own window are never listed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "ferramentas/pasta_temporaria.hpp"
#include "janelas/acoes.hpp"
#include "janelas/cliente_x.hpp"
#include "janelas/icones.hpp"
#include "janelas/vigia.hpp"
#include "plataforma/caminho_do_processo.hpp"
#include "plataforma/linux/aplicativos_xdg.hpp"
#include "plataforma/x11/x11_janelas.hpp"
// Last: Xlib defines None and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace trelvo::janelas {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Eventos {
    std::mutex m;
    std::condition_variable cv;
    std::vector<nucleo::Json> lista;

    void chegou(const nucleo::Json& j) {
        std::lock_guard lk(m);
        lista.push_back(j);
        cv.notify_all();
    }
    std::size_t quantos() {
        std::lock_guard lk(m);
        return lista.size();
    }
    // The first event from `desde` on that satisfies the condition.
    std::optional<nucleo::Json> esperar(const std::function<bool(const nucleo::Json&)>& ok, std::size_t desde = 0,
                                        std::chrono::milliseconds ate = 10s) {
        std::unique_lock lk(m);
        std::optional<nucleo::Json> achado;
        cv.wait_for(lk, ate, [&] {
            for (std::size_t i = desde; i < lista.size(); ++i)
                if (ok(lista[i])) {
                    achado = lista[i];
                    return true;
                }
            return false;
        });
        return achado;
    }
};

const nucleo::Json* janela(const nucleo::Json& estado, nucleo::IdJanela id) {
    for (const auto& j : estado["janelas"])
        if (j["id"] == id) return &j;
    return nullptr;
}

TEST(ListaDeJanelasNoX, SegueUmClienteDeOutroProcesso) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    PastaTemporaria tmp;
    // An installed entry names the client's class and gives its icon.
    fs::create_directories(*tmp / "applications");
    std::ofstream(*tmp / "applications" / "trelvo-teste.desktop")
        << "[Desktop Entry]\nType=Application\nName=Cliente de teste\nExec=" << TRELVO_CLIENTE_X
        << "\nIcon=trelvo-teste\nStartupWMClass=TrelvoTeste\n";
    fs::create_directories(*tmp / "icons" / "hicolor" / "64x64" / "apps");
    std::ofstream(*tmp / "icons" / "hicolor" / "index.theme")
        << "[Icon Theme]\nDirectories=64x64/apps\n[64x64/apps]\nSize=64\nType=Fixed\n";
    {
        const auto url = bitmap_para_png(plataforma::Bitmap{2, 2, std::vector<std::uint8_t>(16, 0xFF)}, false);
        ASSERT_TRUE(url);
        // The PNG bytes back from the URL.
        std::string b64 = url->substr(std::string("data:image/png;base64,").size());
        std::vector<unsigned char> bytes;
        unsigned acc = 0;
        int bits = 0;
        for (char c : b64) {
            const char* tabela = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            const char* p = std::strchr(tabela, c);
            if (!p || c == '\0') break;
            acc = (acc << 6) | static_cast<unsigned>(p - tabela);
            if ((bits += 6) >= 8) bytes.push_back(static_cast<unsigned char>(acc >> (bits -= 8)));
        }
        std::ofstream(*tmp / "icons" / "hicolor" / "64x64" / "apps" / "trelvo-teste.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    plataforma::OpcoesCatalogoXdg op;
    op.pastas = {*tmp / "applications"};
    op.bases_de_icones = {*tmp / "icons"};
    RecursosDoVigia r;
    r.janelas = plataforma::abrir_leitor_de_janelas_x11();
    ASSERT_TRUE(r.janelas);
    r.catalogo = plataforma::criar_catalogo_xdg(op);
    EstadoJanelas estado;
    Eventos eventos;
    VigiaEstadoBarra vigia(estado, std::move(r), [&](const char*, const nucleo::Json& j) { eventos.chegou(j); });

    // A window of this very process: never listed.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    const Window propria = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    const long pid = ::getpid();
    XChangeProperty(d, propria, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XStoreName(d, propria, "Janela do próprio programa");
    XMapWindow(d, propria);
    XSync(d, False);

    vigia.iniciar();
    ASSERT_TRUE(eventos.esperar([](const nucleo::Json&) { return true; })) << "the first scan publishes";

    Cliente cliente;
    const auto exe = fs::canonical(TRELVO_CLIENTE_X).string();
    const auto a = cliente.criar("criar a TrelvoTeste trelvo-teste Primeiro título");
    const auto b = cliente.criar("criar b OutraClasse outra Janela B");
    cliente.criar("ferramenta f Paleta");
    cliente.criar("dona d a Diálogo de A");

    auto e = eventos.esperar([&](const nucleo::Json& j) { return janela(j, a) && janela(j, b); });
    ASSERT_TRUE(e) << "both windows listed";
    {
        const nucleo::Json& ja = *janela(*e, a);
        EXPECT_EQ(ja["titulo"], "Primeiro título");
        EXPECT_EQ(ja["exe"], exe);
        EXPECT_EQ(ja["app"], "trelvo-teste.desktop");
        EXPECT_TRUE(ja["icone"].is_string()) << "the application's icon from the theme";
        const nucleo::Json& jb = *janela(*e, b);
        EXPECT_EQ(jb["app"], "");
        ASSERT_TRUE(jb["icone"].is_string()) << "the window's own icon";
        EXPECT_NE(jb["icone"], ja["icone"]);
        for (const auto& j : (*e)["janelas"]) {
            EXPECT_NE(j["id"], static_cast<nucleo::IdJanela>(propria));
            EXPECT_NE(j["titulo"], "Paleta");
            EXPECT_NE(j["titulo"], "Diálogo de A");
        }
    }
    // Settled: nothing changes, nothing is emitted (a loaded machine may still be
    // delivering the last change's event for a moment).
    eventos.esperar([](const nucleo::Json&) { return false; }, 0, 1000ms);
    const auto parado = eventos.quantos();
    eventos.esperar([](const nucleo::Json&) { return false; }, 0, 1300ms);
    EXPECT_EQ(eventos.quantos(), parado) << "no event without a change";

    auto n = eventos.quantos();
    ASSERT_EQ(cliente.pedir("titulo a Segundo título"), "ok");
    EXPECT_TRUE(eventos.esperar(
        [&](const nucleo::Json& j) { return janela(j, a) && (*janela(j, a))["titulo"] == "Segundo título"; }, n))
        << "renamed";

    n = eventos.quantos();
    ASSERT_EQ(cliente.pedir("ativar a"), "ok");
    EXPECT_TRUE(
        eventos.esperar([&](const nucleo::Json& j) { return janela(j, a) && (*janela(j, a))["ativa"] == true; }, n))
        << "active";

    n = eventos.quantos();
    ASSERT_EQ(cliente.pedir("atencao b 1"), "ok");
    EXPECT_TRUE(
        eventos.esperar([&](const nucleo::Json& j) { return janela(j, b) && (*janela(j, b))["atencao"] == true; }, n))
        << "attention";

    n = eventos.quantos();
    ASSERT_EQ(cliente.pedir("minimizar a"), "ok");
    e = eventos.esperar([&](const nucleo::Json& j) { return janela(j, a) && (*janela(j, a))["ativa"] == false; }, n);
    ASSERT_TRUE(e) << "minimised";
    EXPECT_EQ((*janela(*e, a))["titulo"], "Segundo título") << "still listed";

    n = eventos.quantos();
    ASSERT_EQ(cliente.pedir("ativar b"), "ok");
    EXPECT_TRUE(eventos.esperar(
        [&](const nucleo::Json& j) {
            return janela(j, b) && (*janela(j, b))["ativa"] == true && (*janela(j, b))["atencao"] == false;
        },
        n))
        << "activated: attention over";

    n = eventos.quantos();
    ASSERT_EQ(cliente.pedir("fechar a"), "ok");
    EXPECT_TRUE(eventos.esperar([&](const nucleo::Json& j) { return !janela(j, a) && janela(j, b); }, n)) << "removed";

    vigia.parar();
    XDestroyWindow(d, propria);
    XCloseDisplay(d);
}

// "Fixar na barra" on windows of another process: one whose class an
// installed launcher claims is pinned by that launcher, one without by its
// own command line and class; either way the pin takes its window at the
// watcher's next reading, with no restart.
TEST(ListaDeJanelasNoX, FixaJanelasDeOutroProcesso) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    PastaTemporaria tmp;
    const fs::path apps = *tmp / "applications";
    const fs::path pasta = *tmp / "fixados";
    fs::create_directories(apps);
    std::ostringstream instalada;
    instalada << "[Desktop Entry]\nType=Application\nName=Cliente de teste\nExec=" << TRELVO_CLIENTE_X
              << "\nStartupWMClass=TrelvoTeste\n";
    std::ofstream(apps / "trelvo-teste.desktop") << instalada.str();
    // As the program builds it: installed launchers first, pinned ones last.
    const auto catalogo = [&] {
        plataforma::OpcoesCatalogoXdg op;
        op.pastas = {apps, pasta};
        return plataforma::criar_catalogo_xdg(op);
    };
    RecursosDoVigia r;
    r.janelas = plataforma::abrir_leitor_de_janelas_x11();
    ASSERT_TRUE(r.janelas);
    r.catalogo = catalogo();
    r.pasta_de_fixados = pasta;
    EstadoJanelas estado;
    Eventos eventos;
    VigiaEstadoBarra vigia(estado, std::move(r), [&](const char*, const nucleo::Json& j) { eventos.chegou(j); });
    vigia.iniciar();

    Cliente cliente({"--perfil", "um perfil"});
    const std::string programa = TRELVO_CLIENTE_X;
    const auto a = cliente.criar("criar a TrelvoTeste trelvo-teste Instalado");
    const auto b = cliente.criar("criar b PinoTeste pino-teste Sem lançador");
    const auto e = eventos.esperar([&](const nucleo::Json& j) { return janela(j, a) && janela(j, b); });
    ASSERT_TRUE(e) << "both windows listed";
    EXPECT_EQ((*janela(*e, a))["app"], "trelvo-teste.desktop");
    EXPECT_EQ((*janela(*e, b))["app"], "") << "no launcher claims it yet";

    auto leitor = plataforma::abrir_leitor_de_janelas_x11();
    ASSERT_TRUE(leitor);
    auto cat = catalogo();
    const auto linha = [](std::uint32_t pid) { return plataforma::linha_de_comando_do_processo(pid); };
    struct Caso {
        nucleo::IdJanela id;
        const char* nome;
        std::string arquivo;
        std::string texto;
        std::string app;  // what the window and its pin share afterwards
    };
    const Caso casos[] = {
        {a, "Instalado", "trelvo-teste.desktop", instalada.str(), "trelvo-teste.desktop"},
        {b, "Sem lançador", "pinoteste.desktop",
         "[Desktop Entry]\nType=Application\nName=Sem lançador\nExec=\"" + programa +
             "\" \"--perfil\" \"um perfil\"\nStartupWMClass=PinoTeste\n",
         "pinoteste.desktop"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const auto n = eventos.quantos();
        const auto j = janela_a_fixar(estado.copiar(), c.id, c.nome, *leitor, *cat, linha);
        ASSERT_TRUE(j);
        const auto pino = fixar_janela(*j, pasta, estado.reler_fixados);
        ASSERT_TRUE(pino.ok()) << pino.erro();
        EXPECT_EQ(pino->atalho, (pasta / c.arquivo).string());
        std::ifstream f(pasta / c.arquivo);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), c.texto);
        // The watcher reads the pin and gives the window the pin's identity.
        const auto depois = eventos.esperar(
            [&](const nucleo::Json& x) {
                const nucleo::Json* w = janela(x, c.id);
                if (!w || (*w)["app"] != c.app) return false;
                for (const auto& p : x["fixados"])
                    if (p["atalho"] == pino->atalho) return p["app"] == c.app;
                return false;
            },
            n);
        EXPECT_TRUE(depois) << "the pin and its window share their identity";
    }
    vigia.parar();
}

// Windows destroyed while the list is being read are skipped, never a
// failed scan: many windows come and go under a scanning reader.
TEST(ListaDeJanelasNoX, JanelasDestruidasDuranteALeitura) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    auto leitor = plataforma::abrir_leitor_de_janelas_x11();
    ASSERT_TRUE(leitor);
    Cliente cliente;
    std::vector<nucleo::IdJanela> nossas;
    for (int i = 0; i < 20; ++i)
        nossas.push_back(cliente.criar("criar j" + std::to_string(i) + " Muitas muitas Janela " + std::to_string(i)));
    const auto listadas = [&] {
        const auto ids = leitor->janelas();
        return std::count_if(nossas.begin(), nossas.end(),
                             [&](auto id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
    };
    for (int t = 0; t < 200 && listadas() < 20; ++t) leitor->esperar_mudanca(50ms);
    ASSERT_EQ(listadas(), 20);
    for (int i = 0; i < 20; i += 2) ASSERT_EQ(cliente.pedir("fechar j" + std::to_string(i)), "ok");
    // The ids read before the closes name ten windows that are gone.
    int lidas = 0;
    for (auto id : nossas)
        if (const auto l = leitor->ler(id)) {
            ++lidas;
            EXPECT_TRUE(l->titulo.starts_with("Janela ")) << l->titulo;
        }
    EXPECT_EQ(lidas, 10);
    for (int t = 0; t < 200 && listadas() > 10; ++t) leitor->esperar_mudanca(50ms);
    EXPECT_EQ(listadas(), 10);
}

// A change the reader takes while a scan is reading (after the changed
// window was read) calls for another scan: the watcher sleeps until the
// reader says so, and would otherwise show the old title until the next.
TEST(ListaDeJanelasNoX, MudancaTomadaDuranteALeituraPedeOutraVarredura) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    auto leitor = plataforma::abrir_leitor_de_janelas_x11();
    ASSERT_TRUE(leitor);
    Cliente cliente;
    const auto a = cliente.criar("criar a Leitura leitura Título um");
    const auto b = cliente.criar("criar b Outra outra Janela B");
    const auto varrer = [&] {
        const auto ids = leitor->janelas();
        const bool ambas =
            std::find(ids.begin(), ids.end(), a) != ids.end() && std::find(ids.begin(), ids.end(), b) != ids.end();
        return ambas && leitor->ler(a) && leitor->ler(b);
    };
    // Until both are listed and the desktop has nothing more to say.
    for (int t = 0; t < 200 && !varrer(); ++t) leitor->esperar_mudanca(50ms);
    for (int t = 0; t < 50 && leitor->esperar_mudanca(0ms); ++t) varrer();
    ASSERT_TRUE(varrer());
    ASSERT_FALSE(leitor->esperar_mudanca(0ms));

    // A scan: the list, then a's reading; then a's title changes.
    leitor->janelas();
    ASSERT_EQ(leitor->ler(a)->titulo, "Título um");
    ASSERT_EQ(cliente.pedir("titulo a Título dois"), "ok");
    // The scan goes on: asking the server about b hands over a's notice
    // first, and reading b takes it.
    (void)leitor->icone_da_janela(b, 17);
    ASSERT_TRUE(leitor->ler(b));
    EXPECT_TRUE(leitor->esperar_mudanca(0ms));
    EXPECT_EQ(leitor->ler(a)->titulo, "Título dois");
}

}  // namespace
}  // namespace trelvo::janelas
