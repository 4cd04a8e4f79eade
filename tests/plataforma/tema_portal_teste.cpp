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
#include <thread>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "ferramentas/barramento_de_teste.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/falsos/aparencia_falsa.hpp"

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

// The first read may come from a worker of the pool (the theme command runs
// there): the changes still arrive on the process's main loop.
TEST(TemaPortal, LeOEsquemaESegueAsMudancas) {
    struct Caso {
        const char* nome;
        bool so_read;
        bool primeira_leitura_noutra_thread;
    };
    for (const Caso c : {Caso{"ReadOne", false, false}, Caso{"Read de portal antigo", true, false},
                         Caso{"primeira leitura noutra thread", false, true}}) {
        SCOPED_TRACE(c.nome);
        Portal portal;
        portal.so_read = c.so_read;
        auto servico = iniciar_portal(portal);
        auto tema = criar_tema_portal({BarramentoDeTeste::endereco, 2000ms});
        if (c.primeira_leitura_noutra_thread) {
            bool disponivel = false;
            {
                trelvo::nucleo::Trabalhador outra("outra", "teste");
                ASSERT_TRUE(outra.iniciar([&] { disponivel = tema->disponivel(); }));
                outra.parar();
            }
            ASSERT_TRUE(disponivel);
        }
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

// GNOME's key is the switch only where something reads it; elsewhere the
// portal's scheme (or nothing) answers, so the tile says it can't change the
// theme instead of writing a key nobody follows.
TEST(TemaDoDesktop, ChaveDoGnomeSoOndeAlguemALe) {
    struct Caso {
        const char* nome;
        bool esquema_instalado;
        LeitoresDoEsquemaGnome leitores;
        bool usa_gnome;
    };
    const Caso casos[] = {
        {"sessão GNOME", true, {true, false}, true},
        {"portal GTK", true, {false, true}, true},
        {"openbox com o esquema instalado", true, {false, false}, false},
        {"sem esquema", false, {true, true}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto gnome = std::make_shared<TemaFalso>();
        gnome->existe = c.esquema_instalado;
        auto portal = std::make_shared<TemaFalso>();
        portal->existe = false;
        const auto tema = escolher_tema_do_desktop(gnome, c.leitores, [&] { return portal; });
        EXPECT_EQ(tema.get(), c.usa_gnome ? static_cast<TemaDoSistema*>(gnome.get()) : portal.get());
    }
    const auto pasta = nucleo::pasta_de_dados();
    ASSERT_TRUE(pasta);
    const auto log = teste::ler_arquivo(*pasta / "trelvo.log");
    const std::string aviso = "nada neste desktop o lê";
    const auto primeira = log.find(aviso);
    ASSERT_NE(primeira, std::string::npos) << log;
    EXPECT_EQ(log.find(aviso, primeira + 1), std::string::npos) << "once per process";
}

// The pick looks at the processes and asks the session bus: it waits for the
// first use (made off the main loop), runs once however many calls race to it,
// and every call then reaches what it picked.
TEST(TemaDoDesktop, EscolheNoPrimeiroUsoUmaVez) {
    auto escolhido = std::make_shared<TemaFalso>();
    escolhido->valores = {true, false};
    std::atomic<int> escolhas{0};
    auto tema = escolher_no_primeiro_uso([&] {
        ++escolhas;
        return escolhido;
    });
    EXPECT_EQ(escolhas.load(), 0) << "criar não escolhe";
    trelvo::nucleo::GrupoDeThreads threads;
    std::atomic<int> disponiveis{0};
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(threads.iniciar("threads", "teste", [&] { disponiveis += tema->disponivel() ? 1 : 0; }));
    threads.parar_e_juntar();
    EXPECT_EQ(escolhas.load(), 1);
    EXPECT_EQ(disponiveis.load(), 8);

    escolhido->so_leitura = true;
    EXPECT_FALSE(tema->gravavel());
    escolhido->so_leitura = false;
    EXPECT_TRUE(tema->escrever_apps(false));
    EXPECT_TRUE(tema->escrever_sistema(true));
    tema->anunciar();
    EXPECT_EQ(tema->ler().apps_escuro, false);
    EXPECT_EQ(tema->ler().sistema_escuro, true);
    EXPECT_EQ(escolhido->anuncios, 1);
    EXPECT_EQ(escolhas.load(), 1);
}

TEST(TemaDoDesktop, LeitoresPelosProcessosEPeloBarramento) {
    // A /proc of this user with the named programs.
    PastaTemporaria proc;
    auto processo = [&](int pid, const char* comm) {
        std::filesystem::create_directories(*proc / std::to_string(pid));
        teste::escrever_arquivo(*proc / std::to_string(pid) / "comm", std::string(comm) + "\n");
    };
    processo(10, "openbox");
    auto l = leitores_do_esquema_gnome(BarramentoDeTeste::endereco, proc->string());
    EXPECT_FALSE(l.sessao_gnome);
    EXPECT_FALSE(l.portal_gnome);

    for (const char* comm : {"gnome-shell", "gsd-xsettings"}) {
        SCOPED_TRACE(comm);
        PastaTemporaria outro;
        std::filesystem::create_directories(*outro / "20");
        teste::escrever_arquivo(*outro / "20" / "comm", std::string(comm) + "\n");
        EXPECT_TRUE(leitores_do_esquema_gnome(BarramentoDeTeste::endereco, outro->string()).sessao_gnome);
    }

    // The portal's GTK back end hands the key on, unless KDE's back end answers.
    Portal nada;
    auto gtk = std::make_unique<Servico>("org.freedesktop.impl.portal.desktop.gtk", "/org/freedesktop/portal/desktop",
                                         kXml, &kVtable, &nada);
    EXPECT_TRUE(leitores_do_esquema_gnome(BarramentoDeTeste::endereco, proc->string()).portal_gnome);
    {
        auto kde = std::make_unique<Servico>("org.freedesktop.impl.portal.desktop.kde",
                                             "/org/freedesktop/portal/desktop", kXml, &kVtable, &nada);
        EXPECT_FALSE(leitores_do_esquema_gnome(BarramentoDeTeste::endereco, proc->string()).portal_gnome);
    }
}

}  // namespace
}  // namespace trelvo::plataforma
