// The notification listener on a private session bus against a notification
// server of the test, with hostile programs beside it: a huge text that
// would hold the connection thread every connection of the process shares,
// and the server's signals or its calls sent by someone else.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "ferramentas/barramento_de_teste.hpp"
#include "plataforma/gio/ouvinte_notificacoes_dbus.hpp"

namespace trelvo::plataforma {
namespace {

using namespace std::chrono_literals;
using teste_dbus::BarramentoDeTeste;
using teste_dbus::esperar_ate;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new BarramentoDeTeste);

constexpr const char* kXmlServidor = R"xml(<node>
 <interface name="org.freedesktop.Notifications">
  <method name="Notify">
   <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
   <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
   <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
   <arg type="u" direction="out"/>
  </method>
 </interface>
</node>)xml";

// A notification server that numbers what it gets from 1.
struct ServidorDeNotificacoes {
    std::atomic<std::uint32_t> ultimo{0};
    static void metodo(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                       GDBusMethodInvocation* inv, gpointer p) {
        auto* s = static_cast<ServidorDeNotificacoes*>(p);
        g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", ++s->ultimo));
    }
    static constexpr GDBusInterfaceVTable kVtable = {metodo, nullptr, nullptr, {}};
    teste_dbus::Servico servico{"org.freedesktop.Notifications", "/org/freedesktop/Notifications", kXmlServidor,
                                &kVtable, this};
};

GVariant* corpo_notify(const std::string& titulo, const std::string& texto) {
    GVariantBuilder acoes, dicas;
    g_variant_builder_init(&acoes, G_VARIANT_TYPE("as"));
    g_variant_builder_init(&dicas, G_VARIANT_TYPE("a{sv}"));
    return g_variant_new("(susssasa{sv}i)", "hostil", 0u, "", titulo.c_str(), texto.c_str(), &acoes, &dicas, -1);
}

std::optional<NotificacaoRecebida> achar(CaixaDeNotificacoes& c, const std::string& titulo) {
    for (const auto& n : c.recebidas())
        if (n.titulo == titulo) return n;
    return std::nullopt;
}

std::shared_ptr<CaixaDeNotificacoes> caixa_ouvindo() {
    OpcoesOuvinte op;
    op.endereco_do_barramento = BarramentoDeTeste::endereco;
    auto caixa = criar_caixa_de_notificacoes_dbus(op);
    EXPECT_TRUE(caixa->ouvir().ok());
    return caixa;
}

// A round trip to the bus on a connection of this process while the listener
// reads: the time another conversation waits for the shared thread.
std::chrono::milliseconds ida_e_volta(GDBusConnection* c) {
    const auto inicio = std::chrono::steady_clock::now();
    GVariant* r =
        g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                                    nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 120'000, nullptr, nullptr);
    EXPECT_NE(r, nullptr);
    if (r) g_variant_unref(r);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
}

TEST(OuvinteNoBarramento, TextoEnormeNaoPrendeAsOutrasConversas) {
    ServidorDeNotificacoes servidor;
    auto caixa = caixa_ouvindo();
    GDBusConnection* remetente = teste_dbus::conectar();
    GDBusConnection* outra = teste_dbus::conectar();
    ASSERT_TRUE(remetente && outra);

    // 2 MB of '<': a scan from every '<' to the end holds the thread for half a minute.
    g_dbus_connection_call(remetente, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify",
                           corpo_notify("Enorme", std::string(2'000'000, '<')), G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, 120'000, nullptr, nullptr, nullptr);
    std::chrono::milliseconds maior{0};
    const bool chegou = esperar_ate(
        [&] {
            maior = std::max(maior, ida_e_volta(outra));
            return achar(*caixa, "Enorme").has_value();
        },
        100s);
    ASSERT_TRUE(chegou);
    // Milliseconds on a quiet machine; generous for a loaded one.
    EXPECT_LT(maior, 5s) << "a conversa ao lado esperou " << maior.count() << " ms";
    const auto n = *achar(*caixa, "Enorme");
    EXPECT_LE(n.texto.size(), 2000u + 3u);
    EXPECT_TRUE(n.texto.ends_with("…"));
    g_object_unref(remetente);
    g_object_unref(outra);
}

void emitir(GDBusConnection* c, const char* sinal, GVariant* args) {
    ASSERT_TRUE(g_dbus_connection_emit_signal(c, nullptr, "/org/freedesktop/Notifications",
                                              "org.freedesktop.Notifications", sinal, args, nullptr));
}

// Once this returns, the bus has routed everything the connection sent before.
void ate_o_barramento(GDBusConnection* c) { (void)ida_e_volta(c); }

// Any program can send a Notify elsewhere or emit the server's signals; only
// the calls the server gets and the signals it emits change what is kept.
TEST(OuvinteNoBarramento, SoAsChamadasAoServidorESeusSinaisContam) {
    ServidorDeNotificacoes servidor;
    auto caixa = caixa_ouvindo();
    GDBusConnection* app = teste_dbus::conectar();
    GDBusConnection* hostil = teste_dbus::conectar();
    ASSERT_TRUE(app && hostil);
    const auto notificar = [](GDBusConnection* c, const char* destino, const std::string& titulo) {
        GVariant* r = g_dbus_connection_call_sync(c, destino, "/org/freedesktop/Notifications",
                                                  "org.freedesktop.Notifications", "Notify", corpo_notify(titulo, ""),
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        std::uint32_t id = 0;
        if (r && g_variant_is_of_type(r, G_VARIANT_TYPE("(u)"))) g_variant_get(r, "(u)", &id);
        if (r) g_variant_unref(r);
        return id;
    };
    const std::uint32_t fica = notificar(app, "org.freedesktop.Notifications", "Fica");
    const std::uint32_t acionada = notificar(app, "org.freedesktop.Notifications", "Acionada");
    ASSERT_TRUE(esperar_ate([&] { return achar(*caixa, "Fica") && achar(*caixa, "Acionada"); }));

    // The server's ids, in another program's signals; a Notify to a program that is no server.
    emitir(hostil, "NotificationClosed", g_variant_new("(uu)", fica, 2u));
    emitir(hostil, "ActionInvoked", g_variant_new("(us)", acionada, "default"));
    notificar(app, g_dbus_connection_get_unique_name(hostil), "Falsa");
    ate_o_barramento(hostil);
    notificar(app, "org.freedesktop.Notifications", "Depois");
    ASSERT_TRUE(esperar_ate([&] { return achar(*caixa, "Depois").has_value(); }));
    EXPECT_TRUE(achar(*caixa, "Fica"));
    EXPECT_TRUE(achar(*caixa, "Acionada"));
    EXPECT_FALSE(achar(*caixa, "Falsa"));

    // The same signals from the server itself.
    emitir(servidor.servico.conexao(), "NotificationClosed", g_variant_new("(uu)", fica, 2u));
    emitir(servidor.servico.conexao(), "ActionInvoked", g_variant_new("(us)", acionada, "default"));
    EXPECT_TRUE(esperar_ate([&] { return !achar(*caixa, "Fica") && !achar(*caixa, "Acionada"); }));
    EXPECT_TRUE(achar(*caixa, "Depois"));
    g_object_unref(app);
    g_object_unref(hostil);
}

}  // namespace
}  // namespace trelvo::plataforma
