// Super+digit through the desktop's global-shortcuts portal, against a
// portal of this test on a private D-Bus daemon: the twenty shortcuts bound
// with their triggers, only the portal's own activations of our session
// reported, and a missing or refusing portal said once.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "ferramentas/barramento_de_teste.hpp"
#include "nucleo/pastas.hpp"
#include "plataforma/gio/atalhos_portal.hpp"

using namespace trelvo::plataforma;
using namespace std::chrono_literals;

namespace {

using teste_dbus::BarramentoDeTeste;
using teste_dbus::esperar_ate;
using teste_dbus::Servico;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new BarramentoDeTeste);

constexpr const char* kCaminho = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

constexpr const char* kXml = R"XML(
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
  </interface>
</node>)XML";

// The portal: answers each call with its request, then that request's
// Response to everyone listening, as the desktop's portal does.
struct Portal {
    enum class Modo {
        aceitar,
        recusar_sessao,
        usuario_recusa,
        ligar_so_sem_shift,  // success listing only Super+digit
        ligar_nenhum,        // success with an empty list
        ligar_falha,         // BindShortcuts' request answered 2
        ligar_erro_dbus,     // BindShortcuts itself fails
    } modo = Modo::aceitar;
    std::mutex m;
    std::string cliente, sessao;
    std::vector<std::pair<std::string, std::string>> ligados;  // id, preferred trigger
};

std::string escapar(const gchar* nome) {
    std::string s = nome[0] == ':' ? nome + 1 : nome;
    for (auto& c : s)
        if (c == '.') c = '_';
    return s;
}

void responder(GDBusConnection* c, const std::string& pedido, guint32 resposta, GVariant* resultados) {
    g_dbus_connection_emit_signal(c, nullptr, pedido.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(u@a{sv})", resposta, resultados), nullptr);
}

GVariant* vazio() { return g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0); }

void chamada(GDBusConnection* c, const gchar* remetente, const gchar*, const gchar*, const gchar* metodo,
             GVariant* params, GDBusMethodInvocation* inv, gpointer dado) {
    auto& p = *static_cast<Portal*>(dado);
    std::lock_guard lk(p.m);
    p.cliente = remetente;
    if (g_strcmp0(metodo, "CreateSession") == 0) {
        GVariant* op = g_variant_get_child_value(params, 0);
        const gchar *token = "t", *token_sessao = "s";
        g_variant_lookup(op, "handle_token", "&s", &token);
        g_variant_lookup(op, "session_handle_token", "&s", &token_sessao);
        const std::string pedido = std::string(kCaminho) + "/request/" + escapar(remetente) + "/" + token;
        p.sessao = std::string(kCaminho) + "/session/" + escapar(remetente) + "/" + token_sessao;
        g_variant_unref(op);
        g_dbus_method_invocation_return_value(inv, g_variant_new("(o)", pedido.c_str()));
        if (p.modo == Portal::Modo::recusar_sessao) {
            responder(c, pedido, 2, vazio());
        } else {
            GVariantBuilder b;
            g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&b, "{sv}", "session_handle", g_variant_new_string(p.sessao.c_str()));
            responder(c, pedido, 0, g_variant_builder_end(&b));
        }
        return;
    }
    const gchar* sessao = nullptr;
    GVariant* atalhos = nullptr;
    GVariant* op = nullptr;
    g_variant_get(params, "(&o@a(sa{sv})&s@a{sv})", &sessao, &atalhos, nullptr, &op);
    if (p.modo == Portal::Modo::ligar_erro_dbus) {
        g_variant_unref(atalhos);
        g_variant_unref(op);
        g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.portal.Error.Failed", "no");
        return;
    }
    const gchar* token = "t";
    g_variant_lookup(op, "handle_token", "&s", &token);
    const std::string pedido = std::string(kCaminho) + "/request/" + escapar(remetente) + "/" + token;
    GVariantIter it;
    g_variant_iter_init(&it, atalhos);
    const gchar* id = nullptr;
    GVariant* o = nullptr;
    GVariantBuilder ligados;
    g_variant_builder_init(&ligados, G_VARIANT_TYPE("a(sa{sv})"));
    while (g_variant_iter_loop(&it, "(&s@a{sv})", &id, &o)) {
        const gchar* gatilho = "";
        g_variant_lookup(o, "preferred_trigger", "&s", &gatilho);
        if (p.sessao == sessao) p.ligados.emplace_back(id, gatilho);
        if (p.modo == Portal::Modo::ligar_nenhum ||
            (p.modo == Portal::Modo::ligar_so_sem_shift && std::string_view(id).starts_with("barra-nova-")))
            continue;
        GVariantBuilder d;
        g_variant_builder_init(&d, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&d, "{sv}", "trigger_description", g_variant_new_string(gatilho));
        g_variant_builder_add(&ligados, "(s@a{sv})", id, g_variant_builder_end(&d));
    }
    g_variant_unref(atalhos);
    g_variant_unref(op);
    g_dbus_method_invocation_return_value(inv, g_variant_new("(o)", pedido.c_str()));
    if (p.modo == Portal::Modo::usuario_recusa || p.modo == Portal::Modo::ligar_falha) {
        g_variant_builder_clear(&ligados);
        responder(c, pedido, p.modo == Portal::Modo::usuario_recusa ? 1 : 2, vazio());
        return;
    }
    GVariantBuilder r;
    g_variant_builder_init(&r, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&r, "{sv}", "shortcuts", g_variant_builder_end(&ligados));
    responder(c, pedido, 0, g_variant_builder_end(&r));
}

const GDBusInterfaceVTable kVtable{chamada, nullptr, nullptr, {}};

// What the program was told, in order.
struct Recebidos {
    std::mutex m;
    std::vector<AtalhoDaBarra> atalhos;
    std::vector<std::uint64_t> tempos;
    std::size_t quantos() {
        std::lock_guard lk(m);
        return atalhos.size();
    }
};

OpcoesAtalhosPortal no_barramento() { return {BarramentoDeTeste::endereco}; }

void acionar(GDBusConnection* c, const char* destino, const std::string& sessao, const char* id, guint64 tempo) {
    ASSERT_TRUE(g_dbus_connection_emit_signal(c, destino, kCaminho, kInterface, "Activated",
                                              g_variant_new("(ost@a{sv})", sessao.c_str(), id, tempo, vazio()),
                                              nullptr));
}

TEST(AtalhosDoPortal, LigaOsVinteEReportaSoOsAcionamentosDaPropriaSessao) {
    Portal portal;
    Servico servico("org.freedesktop.portal.Desktop", kCaminho, kXml, &kVtable, &portal);
    Recebidos r;
    auto atalhos = criar_atalhos_do_portal(
        [&](const AtalhoDaBarra& a, std::uint64_t t) {
            std::lock_guard lk(r.m);
            r.atalhos.push_back(a);
            r.tempos.push_back(t);
        },
        no_barramento());
    ASSERT_TRUE(esperar_ate([&] {
        std::lock_guard lk(portal.m);
        return portal.ligados.size() == 20;
    }));
    std::string sessao, cliente;
    {
        std::lock_guard lk(portal.m);
        sessao = portal.sessao;
        cliente = portal.cliente;
        const std::vector<std::pair<std::string, std::string>> esperados = {{"barra-1", "LOGO+1"},
                                                                            {"barra-9", "LOGO+9"},
                                                                            {"barra-10", "LOGO+0"},
                                                                            {"barra-nova-1", "LOGO+SHIFT+1"},
                                                                            {"barra-nova-10", "LOGO+SHIFT+0"}};
        for (const auto& e : esperados)
            EXPECT_NE(std::find(portal.ligados.begin(), portal.ligados.end(), e), portal.ligados.end()) << e.first;
    }
    EXPECT_EQ(atalhos->indisponivel(), std::nullopt);

    // Only the portal's own connection speaks for it, even addressed to us.
    GDBusConnection* outro = g_dbus_connection_new_for_address_sync(
        BarramentoDeTeste::endereco.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(outro, nullptr);
    acionar(outro, cliente.c_str(), sessao, "barra-2", 1);
    // Once the bus answered the other connection, its signal went ahead of
    // the portal's below.
    GVariant* id =
        g_dbus_connection_call_sync(outro, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "GetId", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
    ASSERT_NE(id, nullptr);
    g_variant_unref(id);

    struct Caso {
        const char* id;
        bool outra_sessao;
        std::optional<AtalhoDaBarra> reportado;
    };
    const std::vector<Caso> casos = {
        {"barra-3", false, AtalhoDaBarra{3, false}},
        {"barra-nova-10", false, AtalhoDaBarra{10, true}},
        {"barra-1", true, std::nullopt},  // another client's session
        {"barra-0", false, std::nullopt},
        {"barra-11", false, std::nullopt},
        {"barra-03", false, std::nullopt},
        {"barra-nova-", false, std::nullopt},
        {"barra-1x", false, std::nullopt},
        {"outro-1", false, std::nullopt},
        {"", false, std::nullopt},
        {"barra-9", false, AtalhoDaBarra{9, false}},
    };
    std::vector<AtalhoDaBarra> esperados;
    guint64 tempo = 1000;
    for (const auto& c : casos) {
        acionar(servico.conexao(), nullptr, c.outra_sessao ? sessao + "_outra" : sessao, c.id, ++tempo);
        if (c.reportado) esperados.push_back(*c.reportado);
    }
    ASSERT_TRUE(esperar_ate([&] { return r.quantos() >= esperados.size(); }));
    std::lock_guard lk(r.m);
    EXPECT_EQ(r.atalhos, esperados);
    EXPECT_EQ(r.tempos, (std::vector<std::uint64_t>{1001, 1002, 1011}));
    g_object_unref(outro);
}

std::string log_do_programa() {
    std::ifstream f(*trelvo::nucleo::pasta_de_dados() / "trelvo.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int ocorrencias(const std::string& texto, const std::string& trecho) {
    int n = 0;
    for (auto p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
    return n;
}

TEST(AtalhosDoPortal, SemPortalOuRecusadoDizPorQueUmaVez) {
    struct Caso {
        const char* nome;
        std::optional<Portal::Modo> modo;  // none: no portal on the bus
        const char* razao;
    };
    const std::vector<Caso> casos = {
        {"sem portal", std::nullopt, "o desktop não oferece o portal de atalhos globais"},
        {"sessão recusada", Portal::Modo::recusar_sessao, "o portal recusou a sessão de atalhos (resposta 2)"},
        {"usuário recusa", Portal::Modo::usuario_recusa, "o usuário não permitiu os atalhos no portal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Portal portal;
        std::optional<Servico> servico;
        if (c.modo) {
            portal.modo = *c.modo;
            servico.emplace("org.freedesktop.portal.Desktop", kCaminho, kXml, &kVtable, &portal);
        }
        Recebidos r;
        auto atalhos = criar_atalhos_do_portal(
            [&](const AtalhoDaBarra& a, std::uint64_t) {
                std::lock_guard lk(r.m);
                r.atalhos.push_back(a);
            },
            no_barramento());
        ASSERT_TRUE(esperar_ate([&] { return atalhos->indisponivel().has_value(); }));
        EXPECT_NE(atalhos->indisponivel()->find(c.razao), std::string::npos) << *atalhos->indisponivel();
        EXPECT_EQ(r.quantos(), 0u);
    }
    // Said once for the process, with the first reason.
    const std::string log = log_do_programa();
    EXPECT_EQ(ocorrencias(log, "atalhos globais (Super+número) indisponíveis"), 1) << log;
    EXPECT_EQ(ocorrencias(log, "não oferece o portal de atalhos globais"), 1) << log;
}

// BindShortcuts' reply decides: every shortcut bound is the one success;
// a success that binds none or only some is a failure as much as a refusal,
// said once at "aviso" with what is missing.
TEST(AtalhosDoPortal, LigacaoVaziaOuParcialEFalha) {
    struct Caso {
        const char* nome;
        Portal::Modo modo;
        const char* razao;  // none: all bound
    };
    const std::vector<Caso> casos = {
        {"todos", Portal::Modo::aceitar, nullptr},
        {"parcial", Portal::Modo::ligar_so_sem_shift,
         "o portal ligou só 10 de 20; faltam barra-nova-1, barra-nova-2, barra-nova-3, barra-nova-4, "
         "barra-nova-5, barra-nova-6, barra-nova-7, barra-nova-8, barra-nova-9, barra-nova-10"},
        {"vazia", Portal::Modo::ligar_nenhum, "o portal respondeu sem ligar nenhum atalho (lista vazia)"},
        {"resposta 2", Portal::Modo::ligar_falha, "o portal não ligou os atalhos (resposta 2)"},
        {"erro", Portal::Modo::ligar_erro_dbus,
         "o portal de atalhos globais recusou o pedido: org.freedesktop.portal.Error.Failed"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Portal portal;
        portal.modo = c.modo;
        Servico servico("org.freedesktop.portal.Desktop", kCaminho, kXml, &kVtable, &portal);
        auto atalhos = criar_atalhos_do_portal([](const AtalhoDaBarra&, std::uint64_t) {}, no_barramento());
        if (c.razao) {
            ASSERT_TRUE(esperar_ate([&] { return atalhos->indisponivel().has_value(); }));
            EXPECT_EQ(*atalhos->indisponivel(), c.razao);
        } else {
            ASSERT_TRUE(
                esperar_ate([&] { return log_do_programa().find("atalhos do portal ligados") != std::string::npos; }));
            EXPECT_EQ(atalhos->indisponivel(), std::nullopt);
        }
    }
    // The full binding said at "info", the first failure once at "aviso".
    const std::string log = log_do_programa();
    EXPECT_EQ(ocorrencias(log, "atalhos do portal ligados: barra-1=LOGO+1, "), 1) << log;
    EXPECT_EQ(ocorrencias(log, "atalhos globais (Super+número)"), 1) << log;
    EXPECT_EQ(ocorrencias(log, "\"nivel\":\"aviso\",\"origem\":\"atalhos\",\"pid\":" + std::to_string(getpid()) +
                                   ",\"msg\":\"atalhos globais (Super+número) incompletos: o portal ligou só 10 de 20"),
              1)
        << log;
}

}  // namespace
