// The installed program, run from where the package put it (TRELVO_INSTALADO:
// its bin folder inside a fresh root) with no source tree or build around:
// it docks its bar, answers its tray, and quits through the tray's menu
// with status 0. Run by tests/pacote/instalar-e-rodar
// under com-xvfb and dbus-run-session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "ferramentas/apoio.hpp"
#include "ferramentas/bandeja_de_teste.hpp"
#include "ferramentas/barramento_de_teste.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path instalado() {
    const char* p = std::getenv("TRELVO_INSTALADO");
    return p ? fs::path(p) : fs::path();
}

struct Host : teste_dbus::HostSni {
    using HostSni::HostSni;
    std::optional<int> id_do_item(std::initializer_list<const char*> rotulos) {
        for (const auto& i : itens_do_menu())
            for (const char* r : rotulos)
                if (i.rotulo == r) return i.id;
        return std::nullopt;
    }
};

}  // namespace

TEST(PacoteInstalado, DocaAtendeABandejaESaiComZero) {
    ASSERT_FALSE(instalado().empty()) << "TRELVO_INSTALADO ausente";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const char* barramento = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(barramento, nullptr) << "rode dentro de dbus-run-session";
    teste_dbus::BarramentoDeTeste::endereco = barramento;
    teste_dbus::VigiaSni vigia;
    const auto servico = teste_dbus::iniciar_vigia_sni(vigia);

    teste::PastaTemporaria tmp;
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    teste::escrever_arquivo(*tmp / "Trelvo" / "config.json",
                            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true})");
    teste::Filho barra({(instalado() / "trelvo").string()}, teste::pastas_do_usuario(*tmp));

    ASSERT_TRUE(teste::esperar_ate(
        [] { return teste::saida_de("xwininfo -name Velunor 2>/dev/null").find("IsViewable") != std::string::npos; },
        90s))
        << teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log");
    // Docked: a dock window that reserves its edge of the screen.
    ASSERT_TRUE(teste::esperar_ate(
        [] {
            const auto p = teste::saida_de("xprop -name Velunor _NET_WM_WINDOW_TYPE _NET_WM_STRUT_PARTIAL 2>&1");
            return p.find("_NET_WM_WINDOW_TYPE_DOCK") != std::string::npos &&
                   p.find("_NET_WM_STRUT_PARTIAL(CARDINAL)") != std::string::npos;
        },
        30s))
        << teste::saida_de("xprop -name Velunor 2>&1");

    ASSERT_TRUE(teste::esperar_ate([&] { return !vigia.lista().empty(); }, 30s)) << "a bandeja não se registrou";
    Host host(vigia.lista().front());
    EXPECT_EQ(host.texto("Title"), "Velunor");
    const auto sair = host.id_do_item({"Sair do Velunor", "Quit Velunor"});
    ASSERT_TRUE(sair) << "o menu da bandeja não tem o item de sair";
    ASSERT_TRUE(host.clicar_menu(*sair));
    const auto codigo = barra.esperar_por(60s);
    ASSERT_TRUE(codigo) << "a barra não saiu pelo menu da bandeja";
    EXPECT_EQ(*codigo, 0) << teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log");
}
