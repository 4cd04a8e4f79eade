// The current connection against a small NetworkManager served by this test
// on a private bus (run under dbus-run-session), one that owns the name and
// never answers, and none at all.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "ferramentas/apoio.hpp"
#include "ferramentas/trabalhador.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/falsos/radios_falsos.hpp"
#include "plataforma/gio/rede_networkmanager.hpp"
#include "sistema/conexoes/conexoes.hpp"

namespace trelvo::sistema::teste {
namespace {

using namespace std::chrono_literals;

constexpr const char* kXml = R"(<node>
  <interface name="org.freedesktop.NetworkManager">
    <property name="PrimaryConnection" type="o" access="read"/>
    <property name="Connectivity" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.NetworkManager.Connection.Active">
    <property name="Id" type="s" access="read"/>
    <property name="Type" type="s" access="read"/>
    <property name="Devices" type="ao" access="read"/>
  </interface>
  <interface name="org.freedesktop.NetworkManager.Device.Wireless">
    <property name="ActiveAccessPoint" type="o" access="read"/>
  </interface>
  <interface name="org.freedesktop.NetworkManager.AccessPoint">
    <property name="Ssid" type="ay" access="read"/>
    <property name="Strength" type="y" access="read"/>
  </interface>
</node>)";

constexpr const char* kAtiva = "/org/freedesktop/NetworkManager/ActiveConnection/4";
constexpr const char* kDispositivo = "/org/freedesktop/NetworkManager/Devices/2";
constexpr const char* kPonto = "/org/freedesktop/NetworkManager/AccessPoint/9";

std::string endereco() {
    const char* e = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return e ? e : "";
}

class NetworkManagerFalso {
public:
    struct Estado {
        std::string primaria = kAtiva;
        guint32 conectividade = 4;
        std::string id = "Casa 5G";
        std::string tipo = "802-11-wireless";
        std::string ssid = "Café ☕";
        guint8 forca = 61;
    };

    explicit NetworkManagerFalso(bool mudo = false) : mudo_(mudo) {
        ::teste::iniciar_ou_lancar(t_, [this] { rodar(); });
        std::unique_lock lk(m_);
        cv_.wait(lk, [&] { return pronto_; });
    }
    ~NetworkManagerFalso() {
        g_main_loop_quit(laco_);
        t_.parar();
    }
    template <typename F>
    void mudar(F f) {
        std::lock_guard lk(m_);
        f(estado_);
    }

private:
    void rodar() {
        GMainContext* ctx = g_main_context_new();
        g_main_context_push_thread_default(ctx);
        laco_ = g_main_loop_new(ctx, FALSE);
        GDBusConnection* c = g_dbus_connection_new_for_address_sync(
            endereco().c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* no = g_dbus_node_info_new_for_xml(kXml, nullptr);
        std::vector<guint> registros;
        if (mudo_) {
            g_dbus_connection_add_filter(
                c,
                [](GDBusConnection*, GDBusMessage* m, gboolean entrando, gpointer) -> GDBusMessage* {
                    if (entrando && g_dbus_message_get_message_type(m) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
                        g_object_unref(m);
                        return nullptr;
                    }
                    return m;
                },
                nullptr, nullptr);
        } else {
            static const GDBusInterfaceVTable vt{nullptr, &NetworkManagerFalso::propriedade, nullptr, {}};
            const char* caminhos[] = {"/org/freedesktop/NetworkManager", kAtiva, kDispositivo, kPonto};
            for (int i = 0; i < 4; ++i)
                registros.push_back(
                    g_dbus_connection_register_object(c, caminhos[i], no->interfaces[i], &vt, this, nullptr, nullptr));
        }
        GVariant* r =
            g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "RequestName", g_variant_new("(su)", "org.freedesktop.NetworkManager", 4u),
                                        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (r) g_variant_unref(r);
        {
            std::lock_guard lk(m_);
            pronto_ = true;
        }
        cv_.notify_all();
        g_main_loop_run(laco_);
        for (auto id : registros) g_dbus_connection_unregister_object(c, id);
        g_dbus_connection_close_sync(c, nullptr, nullptr);
        g_object_unref(c);
        g_dbus_node_info_unref(no);
        g_main_loop_unref(laco_);
        g_main_context_pop_thread_default(ctx);
        g_main_context_unref(ctx);
    }

    static GVariant* propriedade(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* nome_c,
                                 GError**, gpointer u) {
        auto* self = static_cast<NetworkManagerFalso*>(u);
        std::lock_guard lk(self->m_);
        const Estado& e = self->estado_;
        const std::string_view nome = nome_c;
        if (nome == "PrimaryConnection") return g_variant_new_object_path(e.primaria.c_str());
        if (nome == "Connectivity") return g_variant_new_uint32(e.conectividade);
        if (nome == "Id") return g_variant_new_string(e.id.c_str());
        if (nome == "Type") return g_variant_new_string(e.tipo.c_str());
        if (nome == "Devices") {
            const gchar* d[] = {kDispositivo};
            return g_variant_new_objv(d, 1);
        }
        if (nome == "ActiveAccessPoint") return g_variant_new_object_path(kPonto);
        if (nome == "Ssid") return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, e.ssid.data(), e.ssid.size(), 1);
        if (nome == "Strength") return g_variant_new_byte(e.forca);
        return nullptr;
    }

    bool mudo_;
    std::mutex m_;
    std::condition_variable cv_;
    bool pronto_ = false;
    Estado estado_;
    GMainLoop* laco_ = nullptr;
    trelvo::nucleo::Trabalhador t_{"networkmanager", "teste"};
};

nucleo::Json rede_lida(plataforma::Rede& rede) {
    ConexoesDoSistema c(std::make_shared<plataforma::RadiosFalsos>(),
                        std::shared_ptr<plataforma::Rede>(&rede, [](auto*) {}),
                        std::make_shared<plataforma::AjustesFalsos>());
    return nucleo::Json(c.ler_conexoes())["rede"];
}

TEST(NetworkManager, ConexaoPrimariaPorTipo) {
    NetworkManagerFalso nm;
    auto rede = plataforma::criar_rede_networkmanager(endereco());
    EXPECT_EQ(rede_lida(*rede).dump(), R"({"tipo":"wifi","nome":"Café ☕","sinal":4,"internet":true})");

    nm.mudar([](auto& e) {
        e.ssid = std::string("Rede\xFF", 5);  // SSIDs are bytes, not always UTF-8
        e.conectividade = 3;                  // limited: no internet
    });
    EXPECT_EQ(rede_lida(*rede).dump(), R"({"tipo":"wifi","nome":"Rede�","sinal":4,"internet":false})");

    nm.mudar([](auto& e) { e.ssid.clear(); });
    EXPECT_EQ(rede_lida(*rede)["nome"], "Casa 5G");

    nm.mudar([](auto& e) {
        e.tipo = "802-3-ethernet";
        e.id = "Cabeada 1";
        e.conectividade = 4;
    });
    EXPECT_EQ(rede_lida(*rede).dump(), R"({"tipo":"cabo","nome":"Cabeada 1","sinal":null,"internet":true})");

    nm.mudar([](auto& e) { e.tipo = "gsm"; });
    EXPECT_EQ(rede_lida(*rede)["tipo"], "outra");

    nm.mudar([](auto& e) { e.primaria = "/"; });
    EXPECT_TRUE(rede_lida(*rede).is_null());
}

TEST(NetworkManager, SemRespostaOuAusenteNaoHaRede) {
    {
        NetworkManagerFalso mudo(true);
        auto rede = plataforma::criar_rede_networkmanager(endereco(), 300);
        const auto inicio = std::chrono::steady_clock::now();
        EXPECT_FALSE(rede->perfil_de_internet());
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);  // bounded by the time-out, not hung
    }
    auto rede = plataforma::criar_rede_networkmanager(endereco(), 300);
    EXPECT_FALSE(rede->perfil_de_internet());
    auto sem_barramento = plataforma::criar_rede_networkmanager("unix:path=/nao/existe", 300);
    EXPECT_FALSE(sem_barramento->perfil_de_internet());
}

// The system bus going away (a restart of dbus) only fails the reads: the
// process goes on, and the next read connects again.
TEST(NetworkManager, BarramentoDoSistemaQueCaiNaoEncerraOProcesso) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
            g_test_dbus_up(bus);
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", g_test_dbus_get_bus_address(bus), 1);
            auto rede = plataforma::criar_rede_networkmanager({}, 300);
            (void)rede->perfil_de_internet();  // connected; no NetworkManager there
            g_test_dbus_down(bus);
            // The reader notices the closed connection and fails to open another.
            const auto log = *nucleo::pasta_de_dados() / "trelvo.log";
            const bool notou = ::teste::esperar_ate(
                [&] {
                    (void)rede->perfil_de_internet();
                    return ::teste::ler_arquivo(log).find("barramento do sistema indisponível") != std::string::npos;
                },
                20s);
            std::exit(notou ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace trelvo::sistema::teste
