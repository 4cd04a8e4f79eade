// The running bar on a Linux desktop (run by com-xvfb with each window manager, inside
// dbus-run-session): a tray host's StatusNotifierWatcher on the session bus sees the tray item,
// and the item's menu, clicked as a host clicks it, opens the settings and quits; with the
// settings as they come, Super+1 typed on the keyboard (xdotool) reaches the bar's first piece,
// a pinned launcher, which starts its program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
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

}  // namespace
