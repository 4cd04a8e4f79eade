// The real program on GNOME Shell under Wayland (run under com-gnome, as the
// Shell's user, under the name the bar's extension answers): the bar runs
// through XWayland and docks below the Shell's own top panel, not under it;
// native windows of a small Wayland client that says when it is activated
// show on the strip once each through the bar's Shell extension, with no
// notice of missing windows; a click on a piece activates its window; a
// panel opens under its tile, below the bar; the Shell names the bar's
// windows by the product's display name.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <gio/gio.h>
#include <unistd.h>

#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
// The client's copy com-gnome made where the Shell's user can run it.
#define TRELVO_CLIENTE_WAYLAND (std::getenv("TRELVO_CLIENTE_WAYLAND"))
#include "ferramentas/janela_nativa.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/usuario_do_programa.hpp"
#include "nucleo/json.hpp"
#include "nucleo/produto.hpp"
#include "plataforma/gnome/janelas_gnome.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

// The Shell's top panel, and the bar's height and its panels' gap.
constexpr int kPainelDoGnome = 32;
constexpr int kAlturaDaBarra = 54;
constexpr int kFolgaDoPainel = 8;

constexpr const char* kLerBarra = R"JS(
(() => {
  const N = window.__TRELVO__;
  if (!N) return;
  const pecas = [...document.querySelectorAll('nav.apps .app')].map((b) => ({ titulo: b.title, classe: b.className }));
  const temLadrilho = !!document.querySelector('.widget-casca > *');
  const falta = document.querySelectorAll('nav.apps .falta-janelas').length;
  N.emitir('teste-barra', { pecas, temLadrilho, falta });
})();
)JS";

bool ativa(const Json& barra, const std::string& titulo) {
    const auto lista = barra.find("pecas");
    if (lista == barra.end() || !lista->is_array()) return false;
    for (const auto& p : *lista)
        if (p.value("titulo", "") == titulo) return p.value("classe", "").find("ativo") != std::string::npos;
    return false;
}

int pecas_com(const Json& barra, const std::string& titulo) {
    int n = 0;
    const auto lista = barra.find("pecas");
    if (lista == barra.end() || !lista->is_array()) return 0;
    for (const auto& p : *lista)
        if (p.value("titulo", "") == titulo) ++n;
    return n;
}

// The extension's answer to Lista on a connection of this process's own
// that doesn't own the bar's name: the D-Bus error's name, empty when it
// gave the list.
std::string lista_por_outra_conexao() {
    GError* e = nullptr;
    gchar* endereco = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &e);
    if (!endereco) return std::string("sem endereço: ") + (e ? e->message : "");
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        endereco,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &e);
    g_free(endereco);
    if (!c) return std::string("sem conexão: ") + (e ? e->message : "");
    GVariant* r = g_dbus_connection_call_sync(c, trelvo::plataforma::gnome::kNomeDaExtensao,
                                              trelvo::plataforma::gnome::kCaminhoDaExtensao,
                                              trelvo::plataforma::gnome::kNomeDaExtensao, "Lista", nullptr, nullptr,
                                              G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, &e);
    std::string erro;
    if (r) g_variant_unref(r);
    else if (gchar* nome = g_dbus_error_get_remote_error(e)) {
        erro = nome;
        g_free(nome);
    } else {
        erro = e ? e->message : "?";
    }
    if (e) g_error_free(e);
    g_dbus_connection_close_sync(c, nullptr, nullptr);
    g_object_unref(c);
    return erro;
}

// The names the Shell gives the applications of this process's windows, as its top panel shows
// the focused one's (through org.gnome.Shell.Eval, which com-gnome's test extension opens).
std::string nomes_no_shell() {
    GError* e = nullptr;
    GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e);
    if (!c) {
        std::string r = std::string("sem barramento: ") + (e ? e->message : "");
        if (e) g_error_free(e);
        return r;
    }
    const std::string codigo =
        "const t = imports.gi.Shell.WindowTracker.get_default();"
        "global.display.list_all_windows().filter((w) => w.get_pid() === " +
        std::to_string(::getpid()) +
        ").map((w) => t.get_window_app(w)?.get_name() ?? '?')"
        ".filter((n, i, todos) => todos.indexOf(n) === i).join(',')";
    GVariant* r = g_dbus_connection_call_sync(c, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                                              g_variant_new("(s)", codigo.c_str()), G_VARIANT_TYPE("(bs)"),
                                              G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, &e);
    std::string nomes;
    if (r) {
        gboolean ok = FALSE;
        const gchar* texto = nullptr;
        g_variant_get(r, "(b&s)", &ok, &texto);
        const Json valor = Json::parse(texto ? texto : "", nullptr, false);
        nomes = ok && valor.is_string() ? valor.get<std::string>() : std::string("Eval: ") + (texto ? texto : "");
        g_variant_unref(r);
    } else {
        nomes = std::string("Eval: ") + (e ? e->message : "?");
    }
    if (e) g_error_free(e);
    g_object_unref(c);
    return nomes;
}

struct Visto {
    std::mutex m;
    std::condition_variable cv;
    Json barra = Json::object();
    bool painel_aberto = false;
};

TEST(PontaAPontaGnome, BarraAoLadoDoPainelDoShellJanelasNativasEPainel) {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "rode sob tests/ferramentas/com-gnome";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    ASSERT_TRUE(TRELVO_CLIENTE_WAYLAND && *TRELVO_CLIENTE_WAYLAND) << "com-gnome copia o cliente Wayland";
    const teste::UsuarioDoPrograma usuario;

    auto visto = std::make_shared<Visto>();
    std::atomic<bool> passou{false};
    std::string falha;
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    const int codigo = teste::rodar_conduzido(
        p,
        [&](trelvo::casca::Aplicacao& app) {
            app.ouvir("teste-barra", [visto](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(visto->m);
                visto->barra = e.payload;
                visto->cv.notify_all();
            });
            app.ouvir("cartao-aberto", [visto](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(visto->m);
                if (e.payload.value("aberto", false)) visto->painel_aberto = true;
                visto->cv.notify_all();
            });
        },
        [&](trelvo::casca::Aplicacao& app) {
            const auto sair = [&app] { teste::sair_pela_bandeja(app); };
            const auto falhar = [&](const std::string& o_que) {
                falha = o_que;
                sair();
            };
            const auto ver = [&](const std::function<bool(const Json&)>& ok) {
                const auto fim = std::chrono::steady_clock::now() + 60s;
                while (std::chrono::steady_clock::now() < fim) {
                    if (auto j = app.janela("main")) j->avaliar_script(kLerBarra);
                    std::unique_lock lk(visto->m);
                    if (visto->cv.wait_for(lk, 300ms, [&] { return ok(visto->barra); })) return true;
                }
                return false;
            };
            if (!ver([](const Json& b) { return b.value("temLadrilho", false); }))
                return falhar("a barra sem ladrilhos: " + visto->barra.dump());

            // Docked below the Shell's top panel, not under it.
            const auto y_da_barra = [&] {
                auto j = app.janela("main");
                const auto pos = j ? j->posicao_externa() : trelvo::nucleo::erro("sem janela");
                return pos.ok() ? pos->y : -1;
            };
            if (!teste::esperar_ate([&] { return y_da_barra() == kPainelDoGnome; }, 30s))
                return falhar("a barra não ficou abaixo do painel do GNOME: y=" + std::to_string(y_da_barra()));

            // Native windows on the strip, once each, and nothing said missing.
            teste::JanelaNativa a(usuario.raiz(), "trelvo-nativa-a", "Nativa A");
            teste::JanelaNativa b(usuario.raiz(), "trelvo-nativa-b", "Nativa B");
            if (!ver([](const Json& v) {
                    return pecas_com(v, "Nativa A") == 1 && pecas_com(v, "Nativa B") == 1 && v.value("falta", -1) == 0;
                }))
                return falhar("as janelas nativas na faixa: " + visto->barra.dump());

            // Only the bar, the owner of its name on the bus, reads the list: not
            // another connection, though of a process of the same name.
            if (const auto r = lista_por_outra_conexao(); r != "org.freedesktop.DBus.Error.AccessDenied")
                return falhar("a extensão deu a lista a outra conexão: " + r);

            // The Shell gives a window the focus as it maps: one of them holds
            // it, on the strip as in the window itself, before any click (a
            // click the focus of a later map overtook would be lost).
            if (!ver([&](const Json& v) {
                    return (ativa(v, "Nativa A") && a.ativa()) || (ativa(v, "Nativa B") && b.ativa());
                }))
                return falhar("nenhuma janela nativa ativa na faixa: " + visto->barra.dump() + " A: " + a.saida() +
                              " B: " + b.saida());

            // A click on a piece activates its window: the one not in front,
            // then the other.
            const bool b_primeiro = a.ativa();
            for (teste::JanelaNativa* j : b_primeiro ? std::vector{&b, &a} : std::vector{&a, &b}) {
                const std::string titulo = j == &a ? "Nativa A" : "Nativa B";
                if (auto m = app.janela("main"))
                    m->avaliar_script("document.querySelector('nav.apps .app[title=\"" + titulo + "\"]')?.click();");
                if (!teste::esperar_ate([&] { return j->ativa(); }, 30s))
                    return falhar("o clique não ativou " + titulo + ": " + j->saida());
                // The strip follows before the next click (a click on the active piece minimises).
                if (!ver([&](const Json& v) { return ativa(v, titulo); }))
                    return falhar(titulo + " não aparece ativa na faixa: " + visto->barra.dump() + " A: " + a.saida() +
                                  " B: " + b.saida());
            }

            // A panel opens under its tile, below the bar.
            std::shared_ptr<trelvo::casca::Janela> painel;
            const bool aberto = teste::esperar_ate(
                [&] {
                    if (auto j = app.janela("main"))
                        j->avaliar_script("document.querySelector('.widget-casca > *')?.click();");
                    std::unique_lock lk(visto->m);
                    return visto->cv.wait_for(lk, 10s, [&] { return visto->painel_aberto; });
                },
                40s);
            if (!aberto) return falhar("o painel não abriu");
            teste::esperar_ate(
                [&] {
                    for (const auto& r : app.rotulos()) {
                        auto j = app.janela(r);
                        if (!r.starts_with("painel-") || !j) continue;
                        if (const auto v = j->visivel(); v.ok() && *v) painel = j;
                    }
                    return painel != nullptr;
                },
                20s);
            if (!painel) return falhar("nenhum painel à mostra");
            const int esperado = kPainelDoGnome + kAlturaDaBarra + kFolgaDoPainel;
            if (!teste::esperar_ate(
                    [&] {
                        const auto pos = painel->posicao_externa();
                        return pos.ok() && pos->y == esperado;
                    },
                    20s)) {
                const auto pos = painel->posicao_externa();
                return falhar("o painel fora do lugar: y=" + std::to_string(pos.ok() ? pos->y : -1));
            }
            // The Shell's top panel names the bar's windows (the focused panel among them) by the
            // product's display name, with no desktop entry installed.
            if (const auto nomes = nomes_no_shell(); nomes != trelvo::nucleo::kNomeProduto)
                return falhar("o GNOME chama as janelas da barra de " + nomes);
            passou = true;
            sair();
        });
    EXPECT_TRUE(passou.load()) << falha;
    EXPECT_EQ(codigo, 0);
}

}  // namespace
