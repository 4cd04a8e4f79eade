// The notification listener against a real notification server (dunst) on a
// private display and session bus (run under com-xvfb and dbus-run-session):
// what notify-send raises shows, replaced, withdrawn and transient ones are
// kept as a user expects, and a server that restarts is followed.
#include "plataforma/gio/ouvinte_notificacoes_dbus.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "ferramentas/apoio.hpp"
#include "ferramentas/dunst.hpp"
#include "ferramentas/pasta_temporaria.hpp"

namespace trelvo::plataforma {
namespace {

using namespace std::chrono_literals;

using teste::Dunst;

GDBusConnection* barramento() { return teste::barramento_da_sessao(); }

// notify-send's own output (the id with -p); it returns once the server answered.
std::string notificar(const std::string& argumentos) { return teste::saida_de("notify-send " + argumentos); }

std::optional<NotificacaoRecebida> achar(CaixaDeNotificacoes& c, const std::string& titulo) {
    for (const auto& n : c.recebidas())
        if (n.titulo == titulo) return n;
    return std::nullopt;
}

bool chega(CaixaDeNotificacoes& c, const std::string& titulo) {
    return teste::esperar_ate([&] { return achar(c, titulo).has_value(); }, 20s);
}

TEST(OuvinteDeNotificacoes, NotifySendChegaComTextoLimpoEOsSumidosSaem) {
    teste::PastaTemporaria casa;
    Dunst dunst(*casa);
    auto caixa = criar_caixa_de_notificacoes_dbus();
    ASSERT_TRUE(caixa->ouvir().ok());

    notificar("-a Agenda 'Reunião' '<b>Pauta</b> &amp; café'");
    ASSERT_TRUE(chega(*caixa, "Reunião"));
    const auto n = *achar(*caixa, "Reunião");
    EXPECT_EQ(n.app, "Agenda");
    EXPECT_EQ(n.texto, "Pauta & café");
    const auto agora =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    EXPECT_NEAR(static_cast<double>(n.quando), static_cast<double>(agora), 60'000.0);

    // An update names the id it replaces: one entry, the newest text.
    const std::string id = teste::linhas(notificar("-p 'Baixando 10%'")).at(0);
    ASSERT_TRUE(chega(*caixa, "Baixando 10%"));
    notificar("-r " + id + " 'Baixando 90%'");
    ASSERT_TRUE(chega(*caixa, "Baixando 90%"));
    EXPECT_FALSE(achar(*caixa, "Baixando 10%"));

    // A transient one (an on-screen display) leaves no trace.
    notificar("-e 'Volume 40%'");
    notificar("'Depois'");
    ASSERT_TRUE(chega(*caixa, "Depois"));
    EXPECT_FALSE(achar(*caixa, "Volume 40%"));

    // Withdrawn by its sender: gone; the ones that only expired stay.
    const std::string fechar = teste::linhas(notificar("-p 'Fechar esta'")).at(0);
    ASSERT_TRUE(chega(*caixa, "Fechar esta"));
    GVariant* r =
        g_dbus_connection_call_sync(barramento(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                    "org.freedesktop.Notifications", "CloseNotification",
                                    g_variant_new("(u)", static_cast<guint32>(std::stoul(fechar))), nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    g_variant_unref(r);
    EXPECT_TRUE(teste::esperar_ate([&] { return !achar(*caixa, "Fechar esta"); }, 20s));
    EXPECT_TRUE(achar(*caixa, "Reunião"));
    dunst.parar();
}

TEST(OuvinteDeNotificacoes, TextoEnormeChegaLimitado) {
    teste::PastaTemporaria casa;
    Dunst dunst(*casa);
    auto caixa = criar_caixa_de_notificacoes_dbus();
    ASSERT_TRUE(caixa->ouvir().ok());
    std::string corpo;
    for (int i = 0; i < 20'000; ++i) corpo += "<i>palavra</i> ";
    GVariantBuilder acoes, dicas;
    g_variant_builder_init(&acoes, G_VARIANT_TYPE("as"));
    g_variant_builder_init(&dicas, G_VARIANT_TYPE("a{sv}"));
    GVariant* r =
        g_dbus_connection_call_sync(barramento(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                    "org.freedesktop.Notifications", "Notify",
                                    g_variant_new("(susssasa{sv}i)", std::string(5000, 'A').c_str(), 0u, "", "Enorme",
                                                  corpo.c_str(), &acoes, &dicas, -1),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    g_variant_unref(r);
    ASSERT_TRUE(chega(*caixa, "Enorme"));
    const auto n = *achar(*caixa, "Enorme");
    EXPECT_LE(n.texto.size(), 2000u + 3u);
    EXPECT_TRUE(n.texto.starts_with("palavra palavra"));
    EXPECT_LE(n.app.size(), 200u + 3u);
    dunst.parar();
}

TEST(OuvinteDeNotificacoes, ServidorQueReiniciaContinuaSeguido) {
    teste::PastaTemporaria casa;
    std::optional<Dunst> dunst(std::in_place, *casa);
    auto caixa = criar_caixa_de_notificacoes_dbus();
    ASSERT_TRUE(caixa->ouvir().ok());
    notificar("'Antes'");
    ASSERT_TRUE(chega(*caixa, "Antes"));
    dunst->parar();
    dunst.emplace(*casa);
    // The next poll listens again, now for the new server's replies.
    ASSERT_TRUE(caixa->ouvir().ok());
    const std::string id = teste::linhas(notificar("-p 'Nova 1'")).at(0);
    ASSERT_TRUE(chega(*caixa, "Nova 1"));
    notificar("-r " + id + " 'Nova 2'");
    ASSERT_TRUE(chega(*caixa, "Nova 2"));
    EXPECT_FALSE(achar(*caixa, "Nova 1"));
    EXPECT_TRUE(achar(*caixa, "Antes"));
    dunst->parar();
}

TEST(OuvinteDeNotificacoes, SemBarramentoDizPorque) {
    OpcoesOuvinte op;
    op.endereco_do_barramento = "unix:path=/nao/existe/barramento";
    auto caixa = criar_caixa_de_notificacoes_dbus(op);
    const nucleo::Status s = caixa->ouvir();
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(s.erro().empty());
    EXPECT_TRUE(caixa->recebidas().empty());
}

}  // namespace
}  // namespace trelvo::plataforma
