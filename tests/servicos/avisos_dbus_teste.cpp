// Reminder toasts against a notification server of this test on a private
// D-Bus daemon: what the server receives, a click on the join button
// starting the program with "--aviso-agenda" and the button's address, and
// the toasts left on screen answered after the bar has ended.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "aplicacao/produto.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/barramento_de_teste.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/falsos/cofre_falso.hpp"
#include "plataforma/gio/notificacoes_freedesktop.hpp"
#include "servicos/ativacao.hpp"

using namespace trelvo;
using namespace trelvo::servicos;
using namespace std::chrono_literals;

namespace {

using teste_dbus::BarramentoDeTeste;
using teste_dbus::conectar;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new BarramentoDeTeste);

struct Recebida {
    std::string app, titulo, corpo;
    guint32 substitui = 0, id = 0;
    std::vector<std::string> acoes;
};

constexpr const char* kXml = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
</interface></node>)";

// The desktop's notification server, as small as the protocol allows.
class ServidorDeNotificacoes {
public:
    ServidorDeNotificacoes()
        : servico_("org.freedesktop.Notifications", "/org/freedesktop/Notifications", kXml, &kVtable, this) {}
    std::vector<Recebida> recebidas() {
        std::lock_guard lk(m_);
        return recebidas_;
    }
    void emitir(GDBusConnection* c, const char* sinal, GVariant* parametros) {
        GError* e = nullptr;
        EXPECT_TRUE(g_dbus_connection_emit_signal(c, nullptr, "/org/freedesktop/Notifications",
                                                  "org.freedesktop.Notifications", sinal, parametros, &e));
        g_clear_error(&e);
        g_dbus_connection_flush_sync(c, nullptr, nullptr);
    }
    void clicar(guint32 id, const char* acao) {
        emitir(servico_.conexao(), "ActionInvoked", g_variant_new("(us)", id, acao));
    }
    void emitir_do_servidor(const char* sinal, GVariant* parametros) { emitir(servico_.conexao(), sinal, parametros); }

private:
    static void chamada(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo, GVariant* p,
                        GDBusMethodInvocation* inv, gpointer dados) {
        auto* s = static_cast<ServidorDeNotificacoes*>(dados);
        if (std::string(metodo) == "GetCapabilities") {
            const gchar* caps[] = {"actions", "body", "body-markup", nullptr};
            g_dbus_method_invocation_return_value(inv, g_variant_new("(^as)", caps));
            return;
        }
        Recebida r;
        const gchar *app, *icone, *titulo, *corpo;
        GVariantIter* acoes;
        GVariant* dicas;
        gint32 prazo;
        g_variant_get(p, "(&su&s&s&sas@a{sv}i)", &app, &r.substitui, &icone, &titulo, &corpo, &acoes, &dicas, &prazo);
        r.app = app;
        r.titulo = titulo;
        r.corpo = corpo;
        const gchar* a;
        while (g_variant_iter_next(acoes, "&s", &a)) r.acoes.emplace_back(a);
        g_variant_iter_free(acoes);
        g_variant_unref(dicas);
        std::lock_guard lk(s->m_);
        r.id = r.substitui ? r.substitui : ++s->ultimo_;
        s->recebidas_.push_back(r);
        g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", r.id));
    }

    static inline const GDBusInterfaceVTable kVtable{chamada, nullptr, nullptr, {}};

    std::mutex m_;
    std::vector<Recebida> recebidas_;
    guint32 ultimo_ = 0;
    teste_dbus::Servico servico_;  // last: its thread answers with the members above
};

// A stand-in for the program: writes its arguments, one a line, to a file.
std::filesystem::path programa_que_anota(const std::filesystem::path& pasta) {
    const auto p = pasta / "trelvo-falso";
    teste::escrever_arquivo(p, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + (pasta / "chamadas").string() + "\"\n");
    ::chmod(p.c_str(), 0755);
    return p;
}

}  // namespace

TEST(AvisosNoBarramento, AvisoComBotaoEClicarEntrarAbreOPrograma) {
    PastaTemporaria pasta;
    ::setenv("LOCALAPPDATA", pasta->c_str(), 1);
    const auto programa = programa_que_anota(*pasta);
    plataforma::OpcoesNotificador op;
    op.endereco_do_barramento = BarramentoDeTeste::endereco;
    op.ao_ativar = servicos::abrir_aviso_com(programa);
    auto notificador = plataforma::criar_notificador_freedesktop(op);

    // No server on the bus yet: the failure comes back as text.
    auto chaves = std::make_shared<plataforma::CofreFalso>();
    auto destinos = std::make_shared<servicos::ArquivoDeDestinos>(*pasta / "agenda-entrar.bin", chaves);
    const std::uint64_t agora = 1'800'000'000'000;
    servicos::Avisador avisador(
        {notificador, destinos, [&] { return agora; }, [&] { return *pasta / "apps"; }, [&] { return programa; }});
    const auto reuniao = std::make_pair(std::string("Entrar"), std::string("https://empresa.zoom.us/j/7"));
    EXPECT_FALSE(avisador.mostrar_aviso("tag-a", "Planejamento", "Começa às 10:00", reuniao).ok());
    // Its ids were recorded before the server was asked, and stay until they expire.
    const auto antes = destinos->carregar();
    ASSERT_TRUE(antes.ok());
    ASSERT_EQ(antes->size(), 2u);

    ServidorDeNotificacoes servidor;
    ASSERT_TRUE(avisador.mostrar_aviso("tag-a", "Planejamento & café", "Começa às <10:00>", reuniao).ok());
    auto r = servidor.recebidas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].app, aplicacao::kNomeProduto);  // the name the user knows, as in the menu
    EXPECT_EQ(r[0].titulo, "Planejamento & café");
    EXPECT_EQ(r[0].corpo, "Começa às &lt;10:00&gt;");  // the body may be read as markup
    ASSERT_EQ(r[0].acoes.size(), 4u);
    EXPECT_EQ(r[0].acoes[0], "default");
    EXPECT_EQ(r[0].acoes[2], "entrar");
    EXPECT_EQ(r[0].acoes[3], "Entrar");

    // The join button's id in the sealed file is the one the program gets.
    const auto mapa = destinos->carregar();
    ASSERT_TRUE(mapa.ok());
    std::string id_do_botao;
    for (const auto& [id, d] : *mapa)
        if (d.reuniao && !antes->contains(id)) id_do_botao = id;
    ASSERT_EQ(id_do_botao.size(), 32u);

    // A signal from anyone but the server is ignored.
    GDBusConnection* intruso = conectar();
    servidor.emitir(intruso, "ActionInvoked", g_variant_new("(us)", r[0].id, "entrar"));
    g_object_unref(intruso);
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(std::filesystem::exists(*pasta / "chamadas"));

    servidor.clicar(r[0].id, "entrar");
    ASSERT_TRUE(teste::esperar_ate([&] { return std::filesystem::exists(*pasta / "chamadas"); }, 10s));
    ASSERT_TRUE(teste::esperar_ate(
        [&] { return teste::ler_arquivo(*pasta / "chamadas").find('\n', 16) != std::string::npos; }, 5s));
    EXPECT_EQ(teste::ler_arquivo(*pasta / "chamadas"),
              "--aviso-agenda\nvelunor-aviso-desktop://aviso/" + id_do_botao + "\n");

    // The same tag replaces the notification on screen.
    ASSERT_TRUE(avisador.mostrar_aviso("tag-a", "Planejamento", "Começa às 10:05", std::nullopt).ok());
    r = servidor.recebidas();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].substitui, r[0].id);
    EXPECT_EQ(r[1].acoes, (std::vector<std::string>{"default", "Planejamento"}));
}

// The toasts the bar leaves on screen when it ends are answered by another
// process of ours: each click on one of them, from the server only, until
// they are closed, the server leaves or their time is up.
TEST(AvisosNoBarramento, AvisosDeixadosNaTelaSaoAtendidosDepoisDaSaida) {
    PastaTemporaria pasta;
    ::setenv("LOCALAPPDATA", pasta->c_str(), 1);
    const auto programa = programa_que_anota(*pasta);
    ServidorDeNotificacoes servidor;
    auto chaves = std::make_shared<plataforma::CofreFalso>();
    auto destinos = std::make_shared<servicos::ArquivoDeDestinos>(*pasta / "agenda-entrar.bin", chaves);
    std::vector<plataforma::NotificacaoPendente> pendentes;
    {
        plataforma::OpcoesNotificador op;
        op.endereco_do_barramento = BarramentoDeTeste::endereco;
        auto notificador = plataforma::criar_notificador_freedesktop(op);
        servicos::Avisador avisador({notificador, destinos, [] { return std::uint64_t{1'800'000'000'000}; },
                                     [&] { return *pasta / "apps"; }, [&] { return programa; }});
        ASSERT_TRUE(
            avisador
                .mostrar_aviso("a", "Planejamento", "Começa às 10:00",
                               std::make_pair(std::string("Entrar"), std::string("https://empresa.zoom.us/j/7")))
                .ok());
        ASSERT_TRUE(avisador.mostrar_aviso("b", "Almoço", "Começa às 12:00", std::nullopt).ok());
        pendentes = notificador->pendentes();
    }  // the bar ends; its toasts stay on screen
    const auto r = servidor.recebidas();
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(pendentes.size(), 2u);
    EXPECT_EQ(pendentes[0].id, r[0].id);
    ASSERT_EQ(pendentes[0].acoes.size(), 2u);
    ASSERT_EQ(pendentes[1].acoes.size(), 1u);
    const std::string corpo_b = pendentes[1].acoes[0].second;
    std::string entrar_a;
    for (const auto& [acao, endereco] : pendentes[0].acoes)
        if (acao == "entrar") entrar_a = endereco;
    ASSERT_FALSE(entrar_a.empty());

    std::mutex m;
    std::vector<std::string> ativados;
    auto vistos = [&] {
        std::lock_guard lk(m);
        return ativados;
    };
    auto contem = [&](const std::string& e) {
        const auto v = vistos();
        return std::find(v.begin(), v.end(), e) != v.end();
    };
    std::atomic<bool> terminou{false};
    plataforma::OpcoesDaEspera espera;
    espera.endereco_do_barramento = BarramentoDeTeste::endereco;
    nucleo::Status status = nucleo::erro("não terminou");
    trelvo::nucleo::Trabalhador t("t", "teste");
    ASSERT_TRUE(t.iniciar([&] {
        status = plataforma::esperar_cliques_pendentes(
            pendentes,
            [&](const std::string& e) {
                std::lock_guard lk(m);
                ativados.push_back(e);
            },
            espera);
        terminou = true;
    }));
    // Clicks on B's body until the waiter listens (earlier ones reach nobody).
    ASSERT_TRUE(teste::esperar_ate(
        [&] {
            servidor.clicar(r[1].id, "default");
            return teste::esperar_ate([&] { return contem(corpo_b); }, 100ms);
        },
        10s));
    // Anyone but the server, an unknown toast or an unknown action: nothing.
    GDBusConnection* intruso = conectar();
    servidor.emitir(intruso, "ActionInvoked", g_variant_new("(us)", r[0].id, "entrar"));
    g_object_unref(intruso);
    servidor.clicar(r[0].id + 100, "entrar");
    servidor.clicar(r[0].id, "apagar-tudo");
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(contem(entrar_a));
    servidor.clicar(r[0].id, "entrar");
    ASSERT_TRUE(teste::esperar_ate([&] { return contem(entrar_a); }, 10s));
    for (const auto& e : vistos()) EXPECT_TRUE(e == corpo_b || e == entrar_a) << e;
    EXPECT_FALSE(terminou.load());
    // Both closed: nothing is left to answer.
    servidor.emitir_do_servidor("NotificationClosed", g_variant_new("(uu)", r[0].id, 2u));
    servidor.emitir_do_servidor("NotificationClosed", g_variant_new("(uu)", r[1].id, 2u));
    EXPECT_TRUE(teste::esperar_ate([&] { return terminou.load(); }, 10s));
    t.parar();
    EXPECT_TRUE(status.ok()) << status.erro();
}

TEST(AvisosNoBarramento, EsperaAcabaSemServidorOuNoPrazo) {
    const std::vector<plataforma::NotificacaoPendente> pendentes = {
        {7, {{"default", "velunor-aviso-desktop://aviso/00112233445566778899aabbccddeeff"}}}};
    plataforma::OpcoesDaEspera espera;
    espera.endereco_do_barramento = BarramentoDeTeste::endereco;
    int cliques = 0;
    // No server on the bus: its notifications are gone with it.
    EXPECT_TRUE(plataforma::esperar_cliques_pendentes(
                    pendentes, [&](const std::string&) { ++cliques; }, espera)
                    .ok());
    {
        // The server leaves while we wait.
        auto servidor = std::make_unique<ServidorDeNotificacoes>();
        std::atomic<bool> terminou{false};
        trelvo::nucleo::Trabalhador t("t", "teste");
        ASSERT_TRUE(t.iniciar([&] {
            EXPECT_TRUE(plataforma::esperar_cliques_pendentes(
                            pendentes, [&](const std::string&) { ++cliques; }, espera)
                            .ok());
            terminou = true;
        }));
        std::this_thread::sleep_for(200ms);
        EXPECT_FALSE(terminou.load());
        servidor.reset();
        EXPECT_TRUE(teste::esperar_ate([&] { return terminou.load(); }, 10s));
        t.parar();
    }
    // The time is up with the toast still on screen.
    ServidorDeNotificacoes servidor;
    espera.limite = 300ms;
    EXPECT_TRUE(plataforma::esperar_cliques_pendentes(
                    pendentes, [&](const std::string&) { ++cliques; }, espera)
                    .ok());
    EXPECT_EQ(cliques, 0);
    // A bus that can't be reached is said.
    espera.endereco_do_barramento = "unix:path=/nonexistent/bus";
    EXPECT_FALSE(plataforma::esperar_cliques_pendentes(
                     pendentes, [&](const std::string&) { ++cliques; }, espera)
                     .ok());
}
