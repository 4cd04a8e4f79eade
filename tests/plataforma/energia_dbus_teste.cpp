// Brightness through logind and the power profile, against small services
// of this test on a private D-Bus daemon.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ferramentas/arvore_de_arquivos.hpp"
#include "ferramentas/barramento_de_teste.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/gio/energia_dbus.hpp"

using namespace trelvo::plataforma;
using trelvo::nucleo::Status;
using namespace std::chrono_literals;

namespace {

using teste_dbus::BarramentoDeTeste;
using teste_dbus::esperar_ate;
using teste_dbus::Servico;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new BarramentoDeTeste);

// logind's session object: records SetBrightness and writes the level
// into the fixture tree, refuses, or never answers.
struct Logind {
    enum class Modo { aceitar, recusar, calar } modo = Modo::aceitar;
    std::filesystem::path raiz;
    std::mutex m;
    std::vector<std::tuple<std::string, std::string, std::uint32_t>> pedidos;
    std::vector<GDBusMethodInvocation*> caladas;
};

void logind_chamada(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo,
                    GVariant* parametros, GDBusMethodInvocation* inv, gpointer dados) {
    auto* l = static_cast<Logind*>(dados);
    const gchar *sub = nullptr, *nome = nullptr;
    guint32 valor = 0;
    g_variant_get(parametros, "(&s&su)", &sub, &nome, &valor);
    std::lock_guard lk(l->m);
    l->pedidos.emplace_back(sub, nome, valor);
    switch (l->modo) {
        case Logind::Modo::aceitar:
            ArvoreDeArquivos::escrever(l->raiz / "sys/class/backlight" / nome / "brightness", std::to_string(valor));
            g_dbus_method_invocation_return_value(inv, nullptr);
            break;
        case Logind::Modo::recusar:
            g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.AccessDenied",
                                                       "sessão não está ativa");
            break;
        case Logind::Modo::calar:
            l->caladas.push_back(static_cast<GDBusMethodInvocation*>(g_object_ref(inv)));
            break;
    }
    (void)metodo;
}

const GDBusInterfaceVTable kVtableLogind{logind_chamada, nullptr, nullptr, {}};
constexpr const char* kXmlLogind = R"(<node><interface name="org.freedesktop.login1.Session">
  <method name="SetBrightness"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="in"/></method>
</interface></node>)";

TEST(BrilhoLogind, DefineNaSessaoEAsFalhasVoltamComoTexto) {
    ArvoreDeArquivos a;
    a.arquivo("sys/class/backlight/acpi_video0/type", "firmware\n")
        .arquivo("sys/class/backlight/acpi_video0/max_brightness", "255\n")
        .arquivo("sys/class/backlight/acpi_video0/brightness", "40\n");
    const OpcoesDbusEnergia op{BarramentoDeTeste::endereco, 400ms};
    ControleBrilhoLinux c(a.raiz(), op);

    // No logind on the bus.
    Status s = c.definir("acpi_video0", 10);
    ASSERT_FALSE(s);
    EXPECT_NE(s.erro().find("org.freedesktop.login1"), std::string::npos) << s.erro();

    Logind l;
    l.raiz = a.raiz();
    {
        Servico servico("org.freedesktop.login1", "/org/freedesktop/login1/session/auto", kXmlLogind, &kVtableLogind,
                        &l);
        ASSERT_TRUE(c.definir("acpi_video0", 128));
        EXPECT_EQ(c.ler()->nivel, 128u);

        l.modo = Logind::Modo::recusar;
        s = c.definir("acpi_video0", 3);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.erro(), "sessão não está ativa");
        EXPECT_EQ(c.ler()->nivel, 128u);

        l.modo = Logind::Modo::calar;
        const auto inicio = std::chrono::steady_clock::now();
        s = c.definir("acpi_video0", 5);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.erro(), "o serviço do sistema não respondeu a tempo");
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
    }
    for (auto* inv : l.caladas) g_object_unref(inv);
    using Pedido = std::tuple<std::string, std::string, std::uint32_t>;
    EXPECT_EQ(l.pedidos, (std::vector<Pedido>{{"backlight", "acpi_video0", 128},
                                              {"backlight", "acpi_video0", 3},
                                              {"backlight", "acpi_video0", 5}}));
}

// The power-profiles daemon: one read-only property.
struct Perfis {
    std::mutex m;
    std::string ativo = "balanced";
};

GVariant* perfis_propriedade(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* nome, GError**,
                             gpointer dados) {
    auto* p = static_cast<Perfis*>(dados);
    std::lock_guard lk(p->m);
    return std::string(nome) == "ActiveProfile" ? g_variant_new_string(p->ativo.c_str()) : nullptr;
}

const GDBusInterfaceVTable kVtablePerfis{nullptr, perfis_propriedade, nullptr, {}};
constexpr const char* kXmlPerfis = R"(<node><interface name="net.hadess.PowerProfiles">
  <property name="ActiveProfile" type="s" access="read"/>
</interface></node>)";

void mudar_perfil(Servico& s, Perfis& p, const std::string& novo) {
    {
        std::lock_guard lk(p.m);
        p.ativo = novo;
    }
    GVariantBuilder mudadas;
    g_variant_builder_init(&mudadas, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&mudadas, "{sv}", "ActiveProfile", g_variant_new_string(novo.c_str()));
    g_dbus_connection_emit_signal(s.conexao(), nullptr, s.caminho().c_str(), "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(sa{sv}as)", "net.hadess.PowerProfiles", &mudadas, nullptr), nullptr);
}

TEST(VigiaPerfilEnergia, SegueOPerfilAtivoESabeQuandoODaemonSome) {
    Perfis p;
    auto servico = std::make_unique<Servico>("net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", kXmlPerfis,
                                             &kVtablePerfis, &p);
    VigiaPerfilEnergia v({BarramentoDeTeste::endereco, 2000ms});
    EXPECT_EQ(v.economia(), std::nullopt);
    ASSERT_TRUE(v.iniciar());
    ASSERT_TRUE(esperar_ate([&] { return v.economia().has_value(); }));
    EXPECT_EQ(v.economia(), false);

    mudar_perfil(*servico, p, "power-saver");
    ASSERT_TRUE(esperar_ate([&] { return v.economia() == true; }));
    mudar_perfil(*servico, p, "performance");
    ASSERT_TRUE(esperar_ate([&] { return v.economia() == false; }));

    servico.reset();
    ASSERT_TRUE(esperar_ate([&] { return !v.economia().has_value(); }));

    // Back again, already in saver mode.
    p.ativo = "power-saver";
    servico = std::make_unique<Servico>("net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", kXmlPerfis,
                                        &kVtablePerfis, &p);
    ASSERT_TRUE(esperar_ate([&] { return v.economia() == true; }));
    v.parar();
    v.parar();
}

TEST(VigiaPerfilEnergia, SemDaemonOuSemBarramentoFicaIndisponivel) {
    VigiaPerfilEnergia sem_daemon({BarramentoDeTeste::endereco, 2000ms});
    ASSERT_TRUE(sem_daemon.iniciar());
    ASSERT_TRUE(esperar_ate([&] { return sem_daemon.versao() > 0; }));
    EXPECT_EQ(sem_daemon.economia(), std::nullopt);
    {
        // The log's writer works in the background: wait for the line, don't read once.
        std::string log;
        EXPECT_TRUE(esperar_ate([&] {
            std::ifstream f(*trelvo::nucleo::pasta_de_dados() / "trelvo.log");
            log.assign(std::istreambuf_iterator<char>(f), {});
            return log.find("economia de energia indisponível: ") != std::string::npos;
        })) << log;
    }

    VigiaPerfilEnergia sem_barramento({"unix:path=/nao/existe/bus", 2000ms});
    ASSERT_TRUE(sem_barramento.iniciar());
    ASSERT_TRUE(esperar_ate([&] { return sem_barramento.versao() > 0; }));
    EXPECT_EQ(sem_barramento.economia(), std::nullopt);

    // Stopped before it ever ran: nothing hangs.
    VigiaPerfilEnergia parado({BarramentoDeTeste::endereco, 2000ms});
    parado.parar();
    EXPECT_TRUE(parado.iniciar());
}

}  // namespace
