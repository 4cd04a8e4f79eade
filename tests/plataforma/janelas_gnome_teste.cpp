// The client of the bar's GNOME Shell extension against a service of this
// test in its place on a private D-Bus daemon; and the extension's files
// written into the user's folder.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "ferramentas/barramento_de_teste.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/utilidades.hpp"
#include "plataforma/gio/barramento.hpp"
#include "plataforma/gnome/janelas_gnome.hpp"

using namespace trelvo::plataforma;
using namespace std::chrono_literals;

namespace {

using teste_dbus::BarramentoDeTeste;
using teste_dbus::esperar_ate;
using teste_dbus::Servico;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new BarramentoDeTeste);

constexpr const char* kXml = R"xml(<node><interface name="org.trelvo.JanelasDoGnome">
  <method name="Lista"><arg type="a(tssubbtbbi)" direction="out"/></method>
  <method name="Ativar"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
  <method name="Minimizar"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
  <method name="Restaurar"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
  <method name="Fechar"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
  <signal name="Mudou"><arg type="t"/></signal>
</interface></node>)xml";

struct Janela {
    std::uint64_t id, pai;
    std::string titulo, classe;
    bool minimizada, ativa, x11;
};

// The extension's part: its list, the requests it got, or a refusal.
struct Extensao {
    std::mutex m;
    std::vector<Janela> janelas;
    std::vector<std::pair<std::string, std::uint64_t>> pedidos;
    bool recusar = false;
    int segurar_listas = 0;  // lists not answered (a Shell held up), kept here
    std::vector<GDBusMethodInvocation*> seguradas;
};

void chamada(GDBusConnection* c, const gchar* remetente, const gchar*, const gchar*, const gchar* metodo,
             GVariant* parametros, GDBusMethodInvocation* inv, gpointer dados) {
    auto* x = static_cast<Extensao*>(dados);
    // As the extension: only the connection that owns the bar's name.
    const bool da_barra = remetente && dono_do_nome(c, gnome::kNomeDaBarra, 5000) == remetente;
    std::lock_guard lk(x->m);
    if (x->recusar || !da_barra) {
        g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.AccessDenied",
                                                   "only the bar may read or act on the windows");
        return;
    }
    const std::string m = metodo;
    if (m == "Lista" && x->segurar_listas > 0) {
        --x->segurar_listas;
        x->seguradas.push_back(inv);
        return;
    }
    if (m == "Lista") {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a(tssubbtbbi)"));
        for (const auto& j : x->janelas)
            g_variant_builder_add(&b, "(tssubbtbbi)", static_cast<guint64>(j.id), j.titulo.c_str(), j.classe.c_str(),
                                  42u, j.minimizada, j.ativa, static_cast<guint64>(j.pai), TRUE, j.x11, 0);
        g_dbus_method_invocation_return_value(inv, g_variant_new("(a(tssubbtbbi))", &b));
        return;
    }
    guint64 id = 0;
    g_variant_get(parametros, "(t)", &id);
    x->pedidos.emplace_back(m, id);
    bool conhecida = false;
    for (const auto& j : x->janelas) conhecida = conhecida || j.id == id;
    g_dbus_method_invocation_return_value(inv, g_variant_new("(b)", conhecida));
}

const GDBusInterfaceVTable kVtable{chamada, nullptr, nullptr, {}};

void avisar_mudanca(GDBusConnection* c) {
    g_dbus_connection_emit_signal(c, nullptr, gnome::kCaminhoDaExtensao, "org.trelvo.JanelasDoGnome", "Mudou",
                                  g_variant_new("(t)", static_cast<guint64>(1)), nullptr);
    g_dbus_connection_flush_sync(c, nullptr, nullptr);
}

std::size_t linhas_do_log_com(const std::string& trecho) {
    std::size_t n = 0;
    for (const auto& l : teste::linhas(teste::ler_arquivo(*trelvo::nucleo::pasta_de_dados() / "trelvo.log")))
        if (l.find(trecho) != std::string::npos) ++n;
    return n;
}

// Native windows are listed with our ids (stable while the extension's
// stays), a dialog keeps its parent, XWayland's windows are left to the X
// side; the actions reach the extension with its own ids; the list follows
// the change signal; a refusal is said once; the extension gone empties the
// list and says how to enable it, once.
TEST(JanelasGnome, ListaEAcoesPelaExtensao) {
    Extensao x;
    x.janelas = {{7, 0, "Editor", "org.exemplo.Editor", false, true, false},
                 {8, 7, "Salvar como", "org.exemplo.Editor", false, false, false},
                 {9, 0, "xterm", "XTerm", false, false, true}};
    auto servico = std::make_unique<Servico>(gnome::kNomeDaExtensao, gnome::kCaminhoDaExtensao, kXml, &kVtable, &x);
    auto t = gnome::abrir_janelas_gnome({BarramentoDeTeste::endereco});
    ASSERT_TRUE(t);
    ASSERT_TRUE(esperar_ate([&] { return t->lista().size() == 2; })) << t->lista().size();
    EXPECT_EQ(t->falta(), FaltaNaLista::nenhuma);
    auto l = t->lista();
    EXPECT_EQ(l[0].titulo, "Editor");
    EXPECT_EQ(l[0].app_id, "org.exemplo.Editor");
    EXPECT_TRUE(l[0].ativa);
    EXPECT_EQ(l[1].pai, l[0].id);
    EXPECT_TRUE(wayland::e_toplevel_wayland(l[0].id));
    EXPECT_EQ(t->ativa(), l[0].id);
    const auto editor = l[0].id;

    struct Acao {
        const char* nome;
        bool (wayland::Toplevels::*f)(trelvo::nucleo::IdJanela);
    } acoes[] = {{"Ativar", &wayland::Toplevels::ativar},
                 {"Minimizar", &wayland::Toplevels::minimizar},
                 {"Restaurar", &wayland::Toplevels::restaurar},
                 {"Fechar", &wayland::Toplevels::fechar}};
    for (const auto& a : acoes) {
        SCOPED_TRACE(a.nome);
        EXPECT_TRUE(((*t).*a.f)(editor));
        std::lock_guard lk(x.m);
        ASSERT_FALSE(x.pedidos.empty());
        EXPECT_EQ(x.pedidos.back(), std::make_pair(std::string(a.nome), std::uint64_t{7}));
    }
    EXPECT_FALSE(t->ativar(wayland::kBaseIdToplevel + 999)) << "janela desconhecida";

    // A change: the dialog closes, the editor is minimised, a new window.
    const auto visto = t->esperar_mudanca(0, 0ms);
    {
        std::lock_guard lk(x.m);
        x.janelas = {{7, 0, "Editor", "org.exemplo.Editor", true, false, false},
                     {10, 0, "Terminal", "org.exemplo.Terminal", false, true, false}};
    }
    avisar_mudanca(servico->conexao());
    EXPECT_NE(t->esperar_mudanca(visto, 10s), visto);
    l = t->lista();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].id, editor) << "o mesmo id enquanto a extensão mantém o seu";
    EXPECT_TRUE(l[0].minimizada);
    EXPECT_NE(l[1].id, editor);
    EXPECT_EQ(t->ativa(), l[1].id);
    EXPECT_EQ(t->foco_fora_da_lista(), wayland::Toplevels::FocoForaDaLista::em_nenhuma);

    // The focus on an XWayland window: no native one active, and the Shell
    // says the focus is on X's side (a change of its own, the list the same).
    const auto antes_do_xterm = t->esperar_mudanca(0, 0ms);
    {
        std::lock_guard lk(x.m);
        x.janelas = {{7, 0, "Editor", "org.exemplo.Editor", true, false, false},
                     {10, 0, "Terminal", "org.exemplo.Terminal", false, false, false},
                     {9, 0, "xterm", "XTerm", false, true, true}};
    }
    avisar_mudanca(servico->conexao());
    EXPECT_NE(t->esperar_mudanca(antes_do_xterm, 10s), antes_do_xterm);
    EXPECT_TRUE(
        esperar_ate([&] { return t->foco_fora_da_lista() == wayland::Toplevels::FocoForaDaLista::no_xwayland; }));
    EXPECT_EQ(t->ativa(), 0u);
    EXPECT_EQ(t->lista().size(), 2u);

    {
        std::lock_guard lk(x.m);
        x.recusar = true;
    }
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(t->fechar(editor));
    EXPECT_EQ(linhas_do_log_com("recusou Fechar"), 1u);

    const auto antes = t->esperar_mudanca(0, 0ms);
    servico.reset();
    EXPECT_TRUE(esperar_ate([&] { return t->lista().empty(); }));
    EXPECT_EQ(t->falta(), FaltaNaLista::extensao_do_gnome);
    EXPECT_NE(t->esperar_mudanca(antes, 0ms), antes);
    EXPECT_TRUE(esperar_ate([] { return linhas_do_log_com("gnome-extensions enable janelas-da-barra@trelvo") == 1; }));

    // Back: its windows again, nothing missing.
    {
        std::lock_guard lk(x.m);
        x.recusar = false;
    }
    servico = std::make_unique<Servico>(gnome::kNomeDaExtensao, gnome::kCaminhoDaExtensao, kXml, &kVtable, &x);
    EXPECT_TRUE(esperar_ate([&] { return t->lista().size() == 2 && t->falta() == FaltaNaLista::nenhuma; }));
}

// Started without the extension on the bus (an empty list from the start):
// what is missing still counts as a change, so the strip is told; freshly
// installed, the Shell loads it only after a new login.
TEST(JanelasGnome, SemAExtensaoDizOQueFalta) {
    for (const bool nova : {false, true}) {
        SCOPED_TRACE(nova);
        auto t = gnome::abrir_janelas_gnome({BarramentoDeTeste::endereco, nova});
        ASSERT_TRUE(t);
        const auto esperado = nova ? FaltaNaLista::extensao_do_gnome_nova : FaltaNaLista::extensao_do_gnome;
        EXPECT_NE(t->esperar_mudanca(0, 10s), 0u) << "a change with the list still empty";
        EXPECT_EQ(t->falta(), esperado);
        EXPECT_TRUE(t->lista().empty());
    }
}

// A list the Shell didn't give in time (its compositor thread held up on a
// loaded machine) is asked again, not left empty until the next change.
TEST(JanelasGnome, ListaQueNaoVeioNoPrazoEPedidaDeNovo) {
    Extensao x;
    x.janelas = {{7, 0, "Editor", "org.exemplo.Editor", false, true, false}};
    x.segurar_listas = 2;
    auto servico = std::make_unique<Servico>(gnome::kNomeDaExtensao, gnome::kCaminhoDaExtensao, kXml, &kVtable, &x);
    gnome::OpcoesJanelasGnome op{BarramentoDeTeste::endereco};
    op.prazo = 200ms;
    auto t = gnome::abrir_janelas_gnome(op);
    ASSERT_TRUE(t);
    EXPECT_TRUE(esperar_ate([&] { return t->lista().size() == 1; }));
    EXPECT_EQ(t->falta(), FaltaNaLista::nenhuma);
    std::lock_guard lk(x.m);
    EXPECT_EQ(x.seguradas.size(), 2u);
    for (auto* inv : x.seguradas)
        g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.Failed", "tarde demais");
}

// The files are written where missing or changed, and left alone when equal.
TEST(JanelasGnome, InstalaAExtensaoQuandoFaltaOuMudou) {
    PastaTemporaria p;
    const auto pasta = *p / "extensions";
    const auto uuid = pasta / std::string(gnome::kUuidExtensao);
    auto r = gnome::instalar_extensao(pasta);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_TRUE(*r);
    for (const auto& a : gnome::arquivos_da_extensao()) {
        const auto lido = trelvo::nucleo::ler_arquivo(uuid / a.nome);
        ASSERT_TRUE(lido) << a.nome;
        EXPECT_EQ(*lido, a.conteudo);
    }
    EXPECT_NE(trelvo::nucleo::ler_arquivo(uuid / "metadata.json")->find("\"uuid\": \"janelas-da-barra@trelvo\""),
              std::string::npos);
    r = gnome::instalar_extensao(pasta);
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r) << "iguais: nada a escrever";
    ASSERT_TRUE(trelvo::nucleo::gravar_arquivo_atomico(uuid / "extension.js", "// antiga"));
    r = gnome::instalar_extensao(pasta);
    ASSERT_TRUE(r);
    EXPECT_TRUE(*r);
    EXPECT_EQ(*trelvo::nucleo::ler_arquivo(uuid / "extension.js"), gnome::arquivos_da_extensao()[1].conteudo);
}

}  // namespace
