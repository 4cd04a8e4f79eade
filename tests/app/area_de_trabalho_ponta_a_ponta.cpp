// The running bar on a Linux desktop (run by com-xvfb with each window manager, inside
// dbus-run-session): a tray host's StatusNotifierWatcher on the session bus sees the tray item,
// and the item's menu, clicked as a host clicks it, opens the settings and quits; with the
// settings as they come, Super+1 typed on the keyboard (xdotool) reaches the bar's first piece,
// a pinned launcher, which starts its program. A real left click on the Start button opens the
// bar's own menu where the session has no launcher, and asks the desktop's launcher (a shell on
// the session bus) where one is there. One program per process: each case runs on its own.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "casca/sni.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/bandeja_de_teste.hpp"
#include "ferramentas/barramento_de_teste.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

using teste::config_visivel;
using teste::janela_visivel;

// A host's calls to the item, and its menu's ids by label.
class Host : public teste_dbus::HostSni {
public:
    using HostSni::HostSni;
    // The id of the first item whose label is one of these; none when absent.
    std::optional<int> id_do_item(std::initializer_list<const char*> rotulos) {
        for (const auto& i : itens_do_menu())
            for (const char* r : rotulos)
                if (i.rotulo == r) return i.id;
        return std::nullopt;
    }
};

// The page's shortcut lines ("widget:atalhos") in the log.
std::vector<std::string> linhas_de_atalho(const fs::path& dados) {
    std::vector<std::string> r;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto e = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (e.is_object() && e.value("origem", "") == "widget:atalhos") r.push_back(e.value("msg", ""));
    }
    return r;
}

bool tem(const std::vector<std::string>& linhas, const std::string& a, const std::string& b) {
    for (const auto& l : linhas)
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
}

TEST(AreaDeTrabalho, VigiaVeABandejaESuperUmChegaAPrimeiraPeca) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const char* barramento = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(barramento, nullptr) << "rode dentro de dbus-run-session";
    teste_dbus::BarramentoDeTeste::endereco = barramento;
    // The tray host's watcher: the names of the items that registered.
    teste_dbus::VigiaSni vigia;
    const auto servico = teste_dbus::iniciar_vigia_sni(vigia);

    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true})");
    // The first piece: a pinned launcher whose program leaves a mark when it starts.
    const fs::path marca = *tmp / "iniciado";
    teste::escrever_arquivo(
        dados / "fixados" / "fixado-de-teste.desktop",
        "[Desktop Entry]\nType=Application\nName=Fixado de teste\nExec=touch " + marca.string() + "\n");

    struct Visto {
        bool barra = false, bandeja = false, config = false, super = false, iniciou = false;
        std::string id_do_item, titulo;
        std::vector<std::string> atalhos;
    } visto;
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        visto.barra = teste::esperar_ate([] { return janela_visivel("Velunor"); }, 90s);
        visto.bandeja = teste::esperar_ate([&] { return !vigia.lista().empty(); }, 30s);
        std::optional<Host> host;
        if (visto.bandeja) {
            host.emplace(vigia.lista().front());
            visto.id_do_item = host->texto("Id");
            visto.titulo = host->texto("Title");
            if (auto id = host->id_do_item({"Configurações", "Settings"}); id && host->clicar_menu(*id))
                visto.config = teste::esperar_ate(config_visivel, 60s);
        }
        // The pinned piece is on the bar once the page has read it; then the keys.
        if (visto.barra) {
            teste::esperar_ate(
                [&] {
                    teste::saida_de("xdotool key super+1");
                    return teste::esperar_ate(
                        [&] { return tem(linhas_de_atalho(dados), "recebido n=1", "Fixado de teste"); }, 3s);
                },
                60s);
            visto.iniciou = teste::esperar_ate([&] { return fs::exists(marca); }, 30s);
            visto.atalhos = linhas_de_atalho(dados);
            visto.super = tem(visto.atalhos, "recebido n=1", "Fixado de teste");
        }
        // Quit through the tray's menu, as a host does; else as the shell would.
        std::optional<int> sair;
        if (host) sair = host->id_do_item({"Sair do Velunor", "Quit Velunor"});
        if (!sair || !host->clicar_menu(*sair)) app.no_principal([&app] { app.sair(0); });
    });

    EXPECT_TRUE(visto.barra) << "a barra não apareceu";
    EXPECT_TRUE(visto.bandeja) << "o vigia não recebeu o item da bandeja";
    EXPECT_EQ(visto.id_do_item, "velunor");
    EXPECT_EQ(visto.titulo, "Velunor");
    EXPECT_TRUE(visto.config) << "o item Configurações do menu da bandeja não abriu as Configurações";
    EXPECT_TRUE(visto.super) << "Super+1 não chegou à primeira peça:\n"
                             << ::testing::PrintToString(visto.atalhos) << "\n"
                             << teste::ler_arquivo(dados / "trelvo.log");
    EXPECT_TRUE(visto.iniciou) << "a primeira peça não iniciou seu programa";
    EXPECT_EQ(codigo, 0);
    const auto log = teste::ler_arquivo(dados / "trelvo.log");
    EXPECT_EQ(log.find("outro programa já captura Super+dígito"), std::string::npos) << log;
}

// The Start button's centre in the bar and whether its menu is open, as the page reports it.
constexpr const char* kRelatarIniciar = R"JS(
(() => {
  const b = document.querySelector('#root .iniciar');
  if (!b) return;
  const r = b.getBoundingClientRect();
  window.__TRELVO__.invocar('widget_log', {
    widget: 'teste-iniciar',
    nivel: 'info',
    msg: JSON.stringify({ x: r.left + r.width / 2, y: r.top + r.height / 2,
                          aberto: b.getAttribute('aria-expanded') === 'true' }),
  });
})();
)JS";

struct RelatoIniciar {
    int x = 0, y = 0;
    bool aberto = false;
    std::size_t n = 0;  // how many reports there were
};

std::optional<RelatoIniciar> relato_iniciar(const fs::path& dados) {
    std::optional<RelatoIniciar> r;
    std::size_t n = 0;
    for (const auto& l : teste::linhas(teste::ler_arquivo(dados / "trelvo.log"))) {
        auto e = trelvo::nucleo::Json::parse(l, nullptr, false);
        if (!e.is_object() || e.value("origem", "") != "widget:teste-iniciar") continue;
        auto m = trelvo::nucleo::Json::parse(e.value("msg", ""), nullptr, false);
        if (!m.is_object()) continue;
        r = RelatoIniciar{static_cast<int>(m.value("x", 0.0)), static_cast<int>(m.value("y", 0.0)),
                          m.value("aberto", false), ++n};
    }
    return r;
}

// The bar window's upper-left corner on the screen.
std::optional<std::pair<int, int>> canto_da_barra() {
    std::istringstream info(teste::saida_de("xwininfo -name 'Velunor' 2>/dev/null"));
    std::optional<int> x, y;
    for (std::string l; std::getline(info, l);) {
        if (auto p = l.find("Absolute upper-left X:"); p != std::string::npos) x = std::atoi(l.c_str() + p + 22);
        if (auto p = l.find("Absolute upper-left Y:"); p != std::string::npos) y = std::atoi(l.c_str() + p + 22);
    }
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

// A desktop shell on the session bus that counts the launcher's openings.
struct Shell {
    std::atomic<int> aberturas{0};
};

void chamada_ao_shell(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo, GVariant*,
                      GDBusMethodInvocation* inv, gpointer dados) {
    if (std::strcmp(metodo, "activateLauncherMenu") == 0) ++static_cast<Shell*>(dados)->aberturas;
    g_dbus_method_invocation_return_value(inv, nullptr);
}

const GDBusInterfaceVTable kShell{chamada_ao_shell, nullptr, nullptr, {}};

TEST(AreaDeTrabalho, CliqueNoIniciarAbreOMenuDaBarraOuOLancadorDoDesktop) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const char* barramento = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(barramento, nullptr) << "rode dentro de dbus-run-session";
    teste_dbus::BarramentoDeTeste::endereco = barramento;

    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path dados = *tmp / "Trelvo";
    teste::escrever_arquivo(dados / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true})");

    struct Visto {
        std::optional<RelatoIniciar> antes;
        bool menu_da_barra = false, fechou = false, lancador = false, menu_com_lancador = true;
        int aberturas = 0;
    } visto;
    Shell shell;
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        // Reports the Start button's state until `cond` holds for a report newer than the last seen.
        std::size_t ultimo = 0;
        auto esperar_relato = [&](const std::function<bool(const RelatoIniciar&)>& cond, std::chrono::seconds limite) {
            return teste::esperar_ate(
                [&] {
                    if (auto j = app.janela("main")) j->avaliar_script(kRelatarIniciar);
                    return teste::esperar_ate(
                        [&] {
                            auto r = relato_iniciar(dados);
                            if (!r || r->n <= ultimo || !cond(*r)) return false;
                            ultimo = r->n;
                            visto.antes = r;
                            return true;
                        },
                        1s);
                },
                limite);
        };
        auto clicar = [&] {
            const auto canto = canto_da_barra();
            if (!canto || !visto.antes) return false;
            teste::saida_de("xdotool mousemove " + std::to_string(canto->first + visto.antes->x) + " " +
                            std::to_string(canto->second + visto.antes->y) + " click 1");
            return true;
        };
        if (teste::esperar_ate([] { return janela_visivel("Velunor"); }, 90s) &&
            esperar_relato([](const RelatoIniciar& r) { return !r.aberto && r.x > 0; }, 60s) && clicar()) {
            // No launcher in this session: the bar's own menu opens.
            visto.menu_da_barra = esperar_relato([](const RelatoIniciar& r) { return r.aberto; }, 30s);
            // A second click closes it, as a second press on the Start key does.
            visto.fechou = clicar() && esperar_relato([](const RelatoIniciar& r) { return !r.aberto; }, 30s);
            if (visto.fechou) {
                // A shell that opens its launcher arrives on the bus: the click goes to it.
                teste_dbus::Servico s("org.kde.plasmashell", "/PlasmaShell",
                                      R"(<node><interface name="org.kde.PlasmaShell">
                                           <method name="activateLauncherMenu"/></interface></node>)",
                                      &kShell, &shell);
                if (clicar()) visto.lancador = teste::esperar_ate([&] { return shell.aberturas.load() > 0; }, 30s);
                // The page has the answer before the report that follows it.
                esperar_relato([](const RelatoIniciar&) { return true; }, 10s);
                visto.menu_com_lancador = visto.antes && visto.antes->aberto;
                visto.aberturas = shell.aberturas.load();
            }
        }
        teste::sair_pela_bandeja(app);
    });

    const std::string log = teste::ler_arquivo(dados / "trelvo.log");
    EXPECT_TRUE(visto.antes.has_value()) << "a página não relatou o botão Iniciar\n" << log;
    EXPECT_TRUE(visto.menu_da_barra) << "sem lançador, o clique no Iniciar não abriu o menu da barra\n" << log;
    EXPECT_TRUE(visto.fechou) << "o segundo clique no Iniciar não fechou o menu da barra";
    EXPECT_TRUE(visto.lancador) << "o clique no Iniciar não chegou ao lançador do desktop\n" << log;
    EXPECT_EQ(visto.aberturas, 1);
    EXPECT_FALSE(visto.menu_com_lancador) << "o menu da barra abriu junto com o lançador do desktop";
    std::size_t avisos = 0;
    for (const auto& l : teste::linhas(log))
        if (l.find("sem lançador de aplicativos nesta sessão") != std::string::npos &&
            l.find(R"("aviso")") != std::string::npos)
            ++avisos;
    EXPECT_EQ(avisos, 1u) << log;
    EXPECT_EQ(codigo, 0);
}

}  // namespace
