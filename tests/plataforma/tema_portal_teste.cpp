// The colour scheme from a desktop portal of the test on a private bus: read
// at once, followed on SettingChanged, older portals' Read, a portal that
// never answers (a bounded wait, one "aviso" line) and no portal at all.
#include "plataforma/gio/tema_portal.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "ferramentas/barramento_de_teste.hpp"
#include "nucleo/pastas.hpp"

namespace trelvo::plataforma {
namespace {

using namespace std::chrono_literals;
using teste_dbus::BarramentoDeTeste;
using teste_dbus::Servico;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new BarramentoDeTeste);

struct Portal {
    std::atomic<std::uint32_t> esquema{1};
    bool so_read = false;  // an older portal: Read only, the value wrapped twice
    bool responde = true;  // false: calls are kept unanswered
    std::mutex m;
    std::vector<GDBusMethodInvocation*> pendentes;
    ~Portal() {
        for (auto* inv : pendentes) g_object_unref(inv);
    }
};

void portal_chamada(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo, GVariant* p,
                    GDBusMethodInvocation* inv, gpointer dados) {
    auto* portal = static_cast<Portal*>(dados);
    if (!portal->responde) {
        std::lock_guard lk(portal->m);
        portal->pendentes.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(inv)));
        return;
    }
    const gchar* ns = nullptr;
    const gchar* chave = nullptr;
    g_variant_get(p, "(&s&s)", &ns, &chave);
    if (g_strcmp0(ns, "org.freedesktop.appearance") != 0 || g_strcmp0(chave, "color-scheme") != 0) {
        g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.portal.Error.NotFound", "não existe");
        return;
    }
    GVariant* valor = g_variant_new_uint32(portal->esquema.load());
    if (g_strcmp0(metodo, "ReadOne") == 0 && !portal->so_read) {
        g_dbus_method_invocation_return_value(inv, g_variant_new("(v)", valor));
    } else if (g_strcmp0(metodo, "Read") == 0) {
        g_dbus_method_invocation_return_value(inv, g_variant_new("(v)", g_variant_new_variant(valor)));
    } else {
        g_variant_unref(g_variant_ref_sink(valor));
        g_dbus_method_invocation_return_error(inv, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "sem %s", metodo);
    }
}

const GDBusInterfaceVTable kVtable{portal_chamada, nullptr, nullptr, {}};
constexpr const char* kXml = R"(<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
</interface></node>)";

std::unique_ptr<Servico> iniciar_portal(Portal& p) {
    return std::make_unique<Servico>("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kXml,
                                     &kVtable, &p);
}

void anunciar(Servico& s, const char* ns, const char* chave, std::uint32_t valor) {
    g_dbus_connection_emit_signal(s.conexao(), nullptr, s.caminho().c_str(), "org.freedesktop.portal.Settings",
                                  "SettingChanged", g_variant_new("(ssv)", ns, chave, g_variant_new_uint32(valor)),
                                  nullptr);
    g_dbus_connection_flush_sync(s.conexao(), nullptr, nullptr);
}

// Turns this thread's default main context (where the changes arrive) until cond holds.
bool girar_ate(const std::function<bool()>& cond) {
    const auto fim = std::chrono::steady_clock::now() + 10s;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(2000);
    }
    return true;
}

std::size_t avisos_do_portal() {
    auto pasta = nucleo::pasta_de_dados();
    if (!pasta) return 0;
    const std::string log = teste::ler_arquivo(*pasta / "trelvo.log");
    std::size_t n = 0;
    for (auto p = log.find("não informou o esquema de cores"); p != std::string::npos;
         p = log.find("não informou o esquema de cores", p + 1))
        ++n;
    return n;
}

TEST(TemaPortal, LeOEsquemaESegueAsMudancas) {
    struct Caso {
        const char* nome;
        bool so_read;
    };
    for (const Caso c : {Caso{"ReadOne", false}, Caso{"Read de portal antigo", true}}) {
        SCOPED_TRACE(c.nome);
        Portal portal;
        portal.so_read = c.so_read;
        auto servico = iniciar_portal(portal);
        auto tema = criar_tema_portal({BarramentoDeTeste::endereco, 2000ms});
        ASSERT_TRUE(tema->disponivel());
        EXPECT_EQ(tema->ler().apps_escuro, true);
        EXPECT_EQ(tema->ler().sistema_escuro, true);
        EXPECT_FALSE(tema->gravavel()) << "o portal só informa o esquema";
        EXPECT_FALSE(tema->escrever_apps(false)) << "o portal não grava";

        // Another key, then the scheme: only the scheme counts.
        anunciar(*servico, "org.freedesktop.appearance", "accent-color", 0);
        anunciar(*servico, "org.freedesktop.appearance", "color-scheme", 2);
        EXPECT_TRUE(girar_ate([&] { return tema->ler().apps_escuro == false; }));
        anunciar(*servico, "org.freedesktop.appearance", "color-scheme", 1);
        EXPECT_TRUE(girar_ate([&] { return tema->ler().apps_escuro == true; }));
        anunciar(*servico, "org.gnome.desktop.interface", "color-scheme", 0);
        for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
        EXPECT_EQ(tema->ler().apps_escuro, true);
    }
}

TEST(TemaPortal, PortalQueNaoRespondeEsperaPoucoEAvisaUmaVez) {
    Portal portal;
    portal.responde = false;
    auto servico = iniciar_portal(portal);
    const auto antes = avisos_do_portal();
    for (int i = 0; i < 2; ++i) {
        auto tema = criar_tema_portal({BarramentoDeTeste::endereco, 300ms});
        const auto inicio = std::chrono::steady_clock::now();
        EXPECT_FALSE(tema->disponivel());
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, 3s) << "a espera pelo portal não tem limite";
        EXPECT_EQ(tema->ler().apps_escuro, std::nullopt);
    }
    EXPECT_LE(avisos_do_portal(), antes + 1) << "um aviso por processo";
    EXPECT_GE(avisos_do_portal(), 1u);
}

TEST(TemaPortal, SemPortalNaoHaEsquema) {
    auto tema = criar_tema_portal({BarramentoDeTeste::endereco, 2000ms});
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(tema->disponivel());
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 3s);
    EXPECT_EQ(tema->ler().sistema_escuro, std::nullopt);
}

}  // namespace
}  // namespace trelvo::plataforma
