// The real program under KWin on Wayland (run under com-kwin): KWin's
// virtual backend with XWayland, native windows of a small Wayland client
// that says when the compositor activates it, and an X11 client beside them.
// The bar docks at the top edge (a maximised native window gets the screen
// less the bar); native and X11 windows show on the strip once each; with a
// native window in front the X11 piece is not the active one, and a click on
// it raises it (never minimises it); a click on a native piece activates it;
// a panel opens under its tile.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/janela_nativa.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/usuario_do_programa.hpp"
#include "janelas/cliente_x.hpp"
#include "nucleo/json.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

constexpr const char* kLerBarra = R"JS(
(() => {
  const N = window.__TRELVO__;
  if (!N) return;
  const pecas = [...document.querySelectorAll('nav.apps .app')].map((b) => ({ titulo: b.title, classe: b.className }));
  N.emitir('teste-barra', { pecas, ladrilho: !!document.querySelector('.widget-casca > *') });
})();
)JS";

struct Visto {
    std::mutex m;
    std::condition_variable cv;
    Json barra = Json::object();
    std::vector<Json> cartoes;
};

const Json* peca(const Json& barra, const std::string& titulo, int* quantas = nullptr) {
    const Json* achada = nullptr;
    int n = 0;
    const auto lista = barra.find("pecas");
    if (lista == barra.end() || !lista->is_array()) return nullptr;
    for (const auto& p : *lista)
        if (p.value("titulo", "") == titulo) {
            achada = &p;
            ++n;
        }
    if (quantas) *quantas = n;
    return achada;
}

bool ativa(const Json* p) { return p && p->value("classe", "").find("ativo") != std::string::npos; }

// XWayland's active window, as KWin sets it on the root.
std::string ativa_no_x11() { return teste::saida_de("xprop -root _NET_ACTIVE_WINDOW"); }

TEST(PontaAPontaKwin, BarraDocadaJanelasNativasEPainel) {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "rode sob tests/ferramentas/com-kwin";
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
                visto->cartoes.push_back(e.payload);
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
                const auto fim = std::chrono::steady_clock::now() + 30s;
                while (std::chrono::steady_clock::now() < fim) {
                    if (auto j = app.janela("main")) j->avaliar_script(kLerBarra);
                    std::unique_lock lk(visto->m);
                    if (visto->cv.wait_for(lk, 300ms, [&] { return ok(visto->barra); })) return true;
                }
                return false;
            };
            const auto clicar = [&](const std::string& titulo) {
                if (auto j = app.janela("main"))
                    j->avaliar_script("document.querySelector('nav.apps .app[title=\"" + titulo + "\"]')?.click();");
            };
            if (!ver([](const Json& b) { return b.value("ladrilho", false); }))
                return falhar("a barra sem ladrilhos: " + visto->barra.dump());

            // Docked at the top: KWin gives a maximised window the screen less the bar's 54 px.
            teste::JanelaNativa a(usuario.raiz(), "trelvo-nativa-a", "Nativa A", true);
            if (!teste::esperar_ate([&] { return a.disse("tamanho 1920 1026"); }, 30s))
                return falhar("a borda da barra não foi reservada: " + a.saida());

            // X11 and native windows on the strip, once each; with a native
            // window in front, the X11 piece is not the active one.
            trelvo::janelas::Cliente x11;
            const auto id_x = x11.criar("criar x TrelvoTeste trelvo-teste Janela do cliente");
            if (!teste::esperar_ate([&] { return ativa_no_x11().find("0x") != std::string::npos; }, 20s))
                return falhar("a janela X11 não ficou em frente: " + ativa_no_x11());
            teste::JanelaNativa b(usuario.raiz(), "trelvo-nativa-b", "Nativa B");
            if (!teste::esperar_ate([&] { return b.ativa(); }, 30s)) return falhar("Nativa B não ficou em frente");
            if (!ver([](const Json& v) {
                    int na = 0, nb = 0, nx = 0;
                    const Json* x = peca(v, "Janela do cliente", &nx);
                    return peca(v, "Nativa A", &na) && ativa(peca(v, "Nativa B", &nb)) && x && !ativa(x) && na == 1 &&
                           nb == 1 && nx == 1;
                }))
                return falhar("as janelas na faixa com Nativa B em frente: " + visto->barra.dump());

            // A click on the X11 piece raises it (a minimised window is never the active one).
            clicar("Janela do cliente");
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(id_x));
            if (!teste::esperar_ate([&] { return ativa_no_x11().find(hex) != std::string::npos && !b.ativa(); }, 20s))
                return falhar("o clique não trouxe a janela X11 para a frente: " + ativa_no_x11() + " " + hex);

            // A click on a native piece activates it.
            clicar("Nativa A");
            if (!teste::esperar_ate([&] { return a.ativa(); }, 20s)) return falhar("o clique não ativou Nativa A");
            if (!ver([](const Json& v) { return ativa(peca(v, "Nativa A")) && !ativa(peca(v, "Janela do cliente")); }))
                return falhar("Nativa A não aparece ativa: " + visto->barra.dump());

            // A panel opens under its tile.
            std::size_t cartoes = 0;
            {
                std::lock_guard lk(visto->m);
                cartoes = visto->cartoes.size();
            }
            const bool aberto = teste::esperar_ate(
                [&] {
                    if (auto j = app.janela("main"))
                        j->avaliar_script("document.querySelector('.widget-casca > *')?.click();");
                    std::unique_lock lk(visto->m);
                    return visto->cv.wait_for(lk, 10s, [&] {
                        for (auto i = cartoes; i < visto->cartoes.size(); ++i)
                            if (visto->cartoes[i].value("aberto", false)) return true;
                        return false;
                    });
                },
                40s);
            if (!aberto) return falhar("o painel não abriu");
            std::shared_ptr<trelvo::casca::Janela> painel;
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
            passou = true;
            sair();
        });
    EXPECT_TRUE(passou.load()) << falha;
    EXPECT_EQ(codigo, 0);
}

}  // namespace
