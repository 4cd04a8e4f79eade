// The real program in a Wayland session (run under com-sway): sway on its
// headless backend, foot as the native client and an X11 client through
// XWayland beside it. The bar docks at the top edge as a layer surface,
// beside another dock mapped after it, and a native window opens below both;
// native and X11 windows show on the strip once each, and a click on a
// native window's piece activates it; a peek leaves the keyboard with the
// window in front and closes when the pointer goes to a window; the XWayland
// window is raised and closed from the bar; a panel opens beside the bar
// (never over it), closes on a real Escape key and opens again, and closes on
// a click on another window; a full-screen window hides the bar until it
// leaves full screen; the settings window floats; hidden "always", the bar
// comes back when the pointer reaches its edge; the other panels' setting
// finds sway's own bar, hidden while its mode is "oculta" and given back at
// the exit, and by the guardian when the bar is killed; GTK never complains.
// The compositor's own view (swaymsg) and the screen's pixels (grim) are the
// proof.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include <glib.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "ferramentas/usuario_do_programa.hpp"
#include "janelas/cliente_x.hpp"
#include "nucleo/json.hpp"
#include "plataforma/x11/docas_x11.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

constexpr const char* kLerBarra = R"JS(
(() => {
  const N = window.__TRELVO__;
  if (!N) return;
  const r = window.devicePixelRatio || 1;
  const pecas = [...document.querySelectorAll('nav.apps .app')].map((b) => {
    const q = b.getBoundingClientRect();
    return {
      titulo: b.title,
      classe: b.className,
      x: Math.round((q.left + q.width / 2) * r),
      y: Math.round((q.top + q.height / 2) * r),
    };
  });
  const l = document.querySelector('.widget-casca > *');
  const c = l ? l.getBoundingClientRect() : null;
  N.emitir('teste-barra', {
    pecas,
    ladrilho: c ? { x: Math.round(c.left * r), largura: Math.round(c.width * r) } : null,
    sobre: document.documentElement.matches(':hover'),
  });
})();
)JS";

// A client window as the compositor has it.
struct JanelaSway {
    std::int64_t id = 0;
    std::string nome;
    int x = 0, y = 0, largura = 0, altura = 0;
    bool focada = false;
    bool flutuante = false;
    std::int64_t pid = 0;
    std::string borda;  // "none" until sway has settled how the window is decorated
};

std::vector<JanelaSway> janelas_do_sway() {
    std::vector<JanelaSway> r;
    const Json arvore = Json::parse(teste::saida_de("swaymsg -t get_tree -r"), nullptr, false);
    std::function<void(const Json&)> visitar = [&](const Json& n) {
        if (!n.is_object()) return;
        if (n.contains("pid") && n["pid"].is_number()) {
            const auto& q = n["rect"];
            r.push_back({n.value("id", std::int64_t{0}), n.value("name", ""), q.value("x", 0), q.value("y", 0),
                         q.value("width", 0), q.value("height", 0), n.value("focused", false),
                         n.value("type", "") == "floating_con", n.value("pid", std::int64_t{0}),
                         n.value("border", "")});
        }
        for (const char* k : {"nodes", "floating_nodes"})
            if (n.contains(k))
                for (const auto& f : n[k]) visitar(f);
    };
    visitar(arvore);
    return r;
}

// Whether the window sits hidden in sway's scratchpad.
bool no_rascunho_do_sway(const std::string& nome) {
    const Json arvore = Json::parse(teste::saida_de("swaymsg -t get_tree -r"), nullptr, false);
    bool achada = false;
    std::function<void(const Json&, bool)> visitar = [&](const Json& n, bool rascunho) {
        if (!n.is_object()) return;
        if (n.value("type", "") == "workspace") rascunho = n.value("name", "") == "__i3_scratch";
        if (rascunho && n.contains("pid") && n.value("name", "") == nome) achada = true;
        for (const char* k : {"nodes", "floating_nodes"})
            if (n.contains(k))
                for (const auto& f : n[k]) visitar(f, rascunho);
    };
    visitar(arvore, false);
    return achada;
}

// The mode of sway's own bar (com-sway configures it).
std::string modo_da_barra_do_sway() {
    const Json j = Json::parse(teste::saida_de("swaymsg -t get_bar_config -r barra-do-sway"), nullptr, false);
    return j.is_object() ? j.value("mode", "") : "";
}

std::optional<JanelaSway> janela_do_sway(const std::string& nome) {
    for (const auto& j : janelas_do_sway())
        if (j.nome == nome) return j;
    return std::nullopt;
}

// The window the seat's keyboard goes to (its id in the tree); 0 while a
// layer surface holds it.
std::int64_t foco_do_teclado() {
    const Json assentos = Json::parse(teste::saida_de("swaymsg -t get_seats -r"), nullptr, false);
    if (!assentos.is_array() || assentos.empty()) return -1;
    return assentos[0].value("focus", std::int64_t{-1});
}

// A helper that lives while the run writes to its input and ends when that
// input closes. The pipe's end is close-on-exec ("e"): a client started
// later (foot, WebKit's processes) would otherwise hold it open, and
// pclose would wait for the helper as long as that client lives.
FILE* abrir_ajudante(const std::string& comando) { return popen(comando.c_str(), "we"); }

// A pointer that stays on the seat for the whole run: a hover lasts until
// the next move (see ponteiro_virtual seguir).
class Ponteiro {
public:
    Ponteiro() : p_(abrir_ajudante(std::string(TRELVO_PONTEIRO_VIRTUAL) + " seguir 1920 1080")) {}
    ~Ponteiro() {
        if (p_) pclose(p_);
    }
    Ponteiro(const Ponteiro&) = delete;
    Ponteiro& operator=(const Ponteiro&) = delete;
    bool mover(int x, int y) { return enviar("mover", x, y); }
    bool clicar(int x, int y) { return enviar("clicar", x, y); }

private:
    bool enviar(const char* o_que, int x, int y) {
        return p_ && std::fprintf(p_, "%s %d %d\n", o_que, x, y) > 0 && std::fflush(p_) == 0;
    }
    FILE* p_;
};

// The screen's pixels in a rectangle, through grim (PPM: RGB bytes).
std::vector<std::uint8_t> pixels(int x, int y, int l, int a) {
    const std::string ppm = teste::saida_de("grim -t ppm -g '" + std::to_string(x) + "," + std::to_string(y) + " " +
                                            std::to_string(l) + "x" + std::to_string(a) + "' -");
    // "P6\n<l> <a>\n255\n" then the pixels.
    std::size_t fim = 0;
    for (int linhas = 0; linhas < 3 && fim < ppm.size(); ++fim)
        if (ppm[fim] == '\n') ++linhas;
    if (ppm.size() < fim + static_cast<std::size_t>(l * a * 3)) return {};
    return {ppm.begin() + static_cast<std::ptrdiff_t>(fim), ppm.end()};
}

int cores_distintas(const std::vector<std::uint8_t>& p) {
    std::set<std::uint32_t> c;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) c.insert(p[i] << 16 | p[i + 1] << 8 | p[i + 2]);
    return static_cast<int>(c.size());
}

// A client of the compositor, as sway's user.
void abrir_cliente(const std::string& argumentos) {
    const std::string cmd = std::string(std::getenv("TRELVO_SWAY_EXEC")) + " " + argumentos + " >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

struct Visto {
    std::mutex m;
    std::condition_variable cv;
    Json barra = Json::object();
    Json presente;  // the answers to commands the run asks the page for
    std::vector<trelvo::nucleo::Json> cartoes;
    // When the last card that says a panel closed arrived: the bar ignores a
    // click on the same tile for a moment after its panel closed.
    std::chrono::steady_clock::time_point fechado_em{};
};

// Another dock on the bar's edge, mapped after the bar: the compositor
// gives it the edge and puts the bar beside it.
constexpr int kDoca = 30;

// The bar's own pause before a tile's panel opens again after it closed.
constexpr auto kPausaDepoisDeFechar = std::chrono::milliseconds(400);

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

TEST(PontaAPontaSway, BarraDocadaJanelasNativasEPainel) {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "rode sob tests/ferramentas/com-sway";
    ASSERT_NE(std::getenv("TRELVO_SWAY_EXEC"), nullptr);
    // A pointer on the seat from the start, so that the clients have one
    // when a click comes (it goes with sway).
    ASSERT_EQ(std::system((std::string(TRELVO_PONTEIRO_VIRTUAL) + " manter >/dev/null 2>&1 &").c_str()), 0);
    ASSERT_TRUE(teste::esperar_ate(
        [] { return teste::saida_de("swaymsg -t get_seats -r").find("\"type\": \"pointer\"") != std::string::npos; },
        20s));
    // GTK's own complaints (a widget that isn't one): none at all in a Wayland run.
    static std::atomic<int> criticos{0};
    const guint ouvinte_gtk = g_log_set_handler(
        "Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
        +[](const gchar* d, GLogLevelFlags n, const gchar* m, gpointer) {
            ++criticos;
            g_log_default_handler(d, n, m, nullptr);
        },
        nullptr);
    Ponteiro ponteiro;
    const teste::UsuarioDoPrograma usuario;
    const fs::path& dados = usuario.dados();

    // What stands in the taskbar's place, as the program's start sets it.
    trelvo::plataforma::definir_fabrica_barra_tarefas(trelvo::plataforma::x11::outros_paineis_da_sessao);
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
            app.ouvir("teste-presente", [visto](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(visto->m);
                visto->presente = e.payload;
                visto->cv.notify_all();
            });
            app.ouvir("cartao-aberto", [visto](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(visto->m);
                visto->cartoes.push_back(e.payload);
                if (!e.payload.value("aberto", true)) visto->fechado_em = std::chrono::steady_clock::now();
                visto->cv.notify_all();
            });
        },
        [&](trelvo::casca::Aplicacao& app) {
            const auto sair = [&app] { teste::sair_pela_bandeja(app); };
            const auto falhar = [&](const std::string& o_que) {
                falha = o_que;
                sair();
            };
            // Reads the bar page until it shows what is expected.
            const auto ver = [&](const std::function<bool(const Json&)>& ok) {
                const auto fim = std::chrono::steady_clock::now() + 30s;
                while (std::chrono::steady_clock::now() < fim) {
                    if (auto j = app.janela("main")) j->avaliar_script(kLerBarra);
                    std::unique_lock lk(visto->m);
                    if (visto->cv.wait_for(lk, 300ms, [&] { return ok(visto->barra); })) return true;
                }
                return false;
            };
            const auto ultimo_cartao = [&](const std::function<bool(const Json&)>& ok) {
                std::unique_lock lk(visto->m);
                return visto->cv.wait_for(lk, 30s,
                                          [&] { return !visto->cartoes.empty() && ok(visto->cartoes.back()); });
            };
            if (!ver([](const Json& b) { return b.value("ladrilho", Json()).is_object(); }))
                return falhar("a barra sem ladrilhos: " + visto->barra.dump());
            std::unique_ptr<FILE, int (*)(FILE*)> doca(
                abrir_ajudante(std::string(TRELVO_DOCA_WAYLAND) + " topo " + std::to_string(kDoca)), pclose);
            if (!doca) return falhar("a outra doca não abriu");

            // Docked at the top beside the other dock: the native window opens below both.
            abrir_cliente("foot --app-id=trelvo-pe-a --title='Pe A' sleep 300");
            std::optional<JanelaSway> a;
            teste::esperar_ate([&] { return (a = janela_do_sway("Pe A")).has_value() && a->y >= kDoca + 54; }, 20s);
            if (!a) return falhar("foot não abriu");
            if (a->y < kDoca + 54) return falhar("a janela nativa sob a barra: y=" + std::to_string(a->y));
            if (cores_distintas(pixels(0, 0, 1920, 54)) < 2) return falhar("nada pintado na faixa da barra");

            // Native and X11 windows on the strip, once each.
            trelvo::janelas::Cliente x11;
            const auto janela_x = x11.criar("criar x TrelvoTeste trelvo-teste Janela do cliente");
            abrir_cliente("foot --app-id=trelvo-pe-b --title='Pe B' sleep 300");
            if (!ver([](const Json& b) {
                    int n = 0;
                    return peca(b, "Pe A") && peca(b, "Pe B") && peca(b, "Janela do cliente", &n) && n == 1;
                }))
                return falhar("as janelas na faixa: " + visto->barra.dump());
            if (!teste::esperar_ate(
                    [] {
                        auto b = janela_do_sway("Pe B");
                        return b && b->focada;
                    },
                    20s))
                return falhar("Pe B não ficou em frente");
            // A native window's process comes from sway's tree: "End task" is offered for it.
            if (auto j = app.janela("main"))
                j->avaliar_script(
                    "window.__TRELVO__.invocar('estado_barra').then((e) => "
                    "window.__TRELVO__.emitir('teste-presente', { estado: e }));");
            {
                std::unique_lock lk(visto->m);
                const auto exe_de = [&](const std::string& titulo) {
                    for (const auto& j : visto->presente.value("estado", Json::object()).value("janelas", Json()))
                        if (j.value("titulo", "") == titulo) return j.value("exe", "");
                    return std::string();
                };
                if (!visto->cv.wait_for(lk, 20s, [&] { return visto->presente.is_object(); }) ||
                    !exe_de("Pe A").ends_with("/foot") || !exe_de("Pe B").ends_with("/foot"))
                    return falhar("o processo das janelas nativas: " + visto->presente.dump());
                visto->presente = Json();
            }

            // A click on a native window's piece activates it.
            if (auto j = app.janela("main"))
                j->avaliar_script(R"(document.querySelector('nav.apps .app[title="Pe A"]')?.click();)");
            if (!teste::esperar_ate(
                    [] {
                        auto f = janela_do_sway("Pe A");
                        return f && f->focada;
                    },
                    20s))
                return falhar("o clique não ativou Pe A");

            // Resting the pointer on a window's piece opens its peek, which leaves the keyboard
            // with the window in front.
            {
                const auto pe_a = janela_do_sway("Pe A");
                if (!pe_a) return falhar("Pe A sumiu");
                const Json barra = [&] {
                    std::lock_guard lk(visto->m);
                    return visto->barra;
                }();
                const Json* peca_a = peca(barra, "Pe A");
                if (!peca_a) return falhar("a peça de Pe A sumiu");
                std::size_t cartoes = 0;
                {
                    std::lock_guard lk(visto->m);
                    cartoes = visto->cartoes.size();
                }
                // The panels' windows made ready so far (the peek opens in one of them) say when
                // the keyboard comes to them: sway's own view names containers only.
                auto teclado_no_painel = std::make_shared<std::atomic<int>>(0);
                for (int i = 1; i <= 8; ++i)
                    if (auto j = app.janela("painel-" + std::to_string(i)))
                        j->ao_evento([teclado_no_painel](trelvo::casca::EventoJanela e) {
                            if (e == trelvo::casca::EventoJanela::foco_ganho) ++*teclado_no_painel;
                        });
                // The program's tooltips, counted on the main thread as they map.
                auto dicas_mostradas = std::make_shared<std::atomic<int>>(0);
                const auto e_dica = [](GtkWidget* w) {
                    return GTK_IS_WINDOW(w) && gtk_window_get_type_hint(GTK_WINDOW(w)) == GDK_WINDOW_TYPE_HINT_TOOLTIP;
                };
                if (!app.no_principal([dicas_mostradas] {
                        g_signal_add_emission_hook(
                            g_signal_lookup("map-event", GTK_TYPE_WIDGET), 0,
                            +[](GSignalInvocationHint*, guint n, const GValue* v, gpointer contador) -> gboolean {
                                auto* w = n > 0 ? static_cast<GtkWidget*>(g_value_get_object(&v[0])) : nullptr;
                                if (w && GTK_IS_WINDOW(w) &&
                                    gtk_window_get_type_hint(GTK_WINDOW(w)) == GDK_WINDOW_TYPE_HINT_TOOLTIP)
                                    ++**static_cast<std::shared_ptr<std::atomic<int>>*>(contador);
                                return TRUE;
                            },
                            new std::shared_ptr<std::atomic<int>>(dicas_mostradas),
                            +[](gpointer contador) {
                                delete static_cast<std::shared_ptr<std::atomic<int>>*>(contador);
                            });
                    }))
                    return falhar("a contagem das dicas não começou");
                const auto dicas_na_tela = [&app, e_dica] {
                    auto prometida = std::make_shared<std::promise<int>>();
                    auto n = prometida->get_future();
                    if (!app.no_principal([prometida, e_dica] {
                            int mapeadas = 0;
                            GList* lista = gtk_window_list_toplevels();
                            for (GList* i = lista; i; i = i->next)
                                if (e_dica(static_cast<GtkWidget*>(i->data)) &&
                                    gtk_widget_get_mapped(static_cast<GtkWidget*>(i->data)))
                                    ++mapeadas;
                            g_list_free(lista);
                            prometida->set_value(mapeadas);
                        }))
                        return -1;
                    return n.wait_for(5s) == std::future_status::ready ? n.get() : -1;
                };
                const auto antes = pixels(0, kDoca + 54, 1920, 300);
                if (!ponteiro.mover(peca_a->value("x", 0), kDoca + peca_a->value("y", 0)))
                    return falhar("o ponteiro falhou");
                {
                    std::unique_lock lk(visto->m);
                    if (!visto->cv.wait_for(lk, 30s, [&] {
                            for (auto i = cartoes; i < visto->cartoes.size(); ++i)
                                if (visto->cartoes[i].value("aberto", false) &&
                                    visto->cartoes[i].value("widget", "").starts_with("janelas-"))
                                    return true;
                            return false;
                        }))
                        return falhar("a olhada não abriu");
                }
                // Checked once the peek is on the screen: the compositor hands the keyboard
                // to a surface that asks for it as that surface's state is applied.
                if (!teste::esperar_ate([&] { return pixels(0, kDoca + 54, 1920, 300) != antes; }, 20s))
                    return falhar("a olhada não aparece na tela");
                if (const auto f = foco_do_teclado(); f != pe_a->id)
                    return falhar("a olhada tomou o teclado: foco " + std::to_string(f));
                if (teclado_no_painel->load() != 0) return falhar("a olhada tomou o teclado");
                // The piece's tooltip, shown as the pointer rests, is never left on show under the
                // peek that opened over its place.
                if (!teste::esperar_ate([&] { return dicas_mostradas->load() > 0; }, 20s))
                    return falhar("a dica da peça não apareceu");
                if (!teste::esperar_ate([&] { return dicas_na_tela() == 0; }, 20s))
                    return falhar("a dica da peça ficou na tela sob a olhada");
                // The pointer leaving the piece and the peek for a window closes the peek.
                {
                    std::lock_guard lk(visto->m);
                    cartoes = visto->cartoes.size();
                }
                if (!ponteiro.mover(pe_a->x + pe_a->largura / 2, pe_a->y + pe_a->altura - 40))
                    return falhar("o ponteiro falhou");
                {
                    std::unique_lock lk(visto->m);
                    if (!visto->cv.wait_for(lk, 20s, [&] {
                            for (auto i = cartoes; i < visto->cartoes.size(); ++i)
                                if (!visto->cartoes[i].value("aberto", true)) return true;
                            return false;
                        }))
                        return falhar("a olhada ficou aberta com o ponteiro longe dela");
                }
            }

            // sway has no minimised state: a click on the piece of the window in front sends it to
            // the scratchpad, and a click on its piece brings it back, tiled and in front.
            {
                const auto clicar_em_pe_a = [&] {
                    if (auto j = app.janela("main"))
                        j->avaliar_script(R"(document.querySelector('nav.apps .app[title="Pe A"]')?.click();)");
                };
                if (!teste::esperar_ate(
                        [] {
                            auto f = janela_do_sway("Pe A");
                            return f && f->focada;
                        },
                        20s))
                    return falhar("Pe A não estava em frente");
                clicar_em_pe_a();
                if (!teste::esperar_ate([] { return no_rascunho_do_sway("Pe A"); }, 20s))
                    return falhar("o clique na peça de Pe A em frente não a guardou no rascunho do sway");
                clicar_em_pe_a();
                if (!teste::esperar_ate(
                        [] {
                            auto f = janela_do_sway("Pe A");
                            return f && f->focada && !f->flutuante && !no_rascunho_do_sway("Pe A");
                        },
                        20s))
                    return falhar("o clique na peça de Pe A guardada não a trouxe de volta ladrilhada");
            }

            // An XWayland window is raised from the bar through the compositor's own handle: its
            // X11 request would only mark it urgent.
            if (auto j = app.janela("main"))
                j->avaliar_script(R"(document.querySelector('nav.apps .app[title="Janela do cliente"]')?.click();)");
            if (!teste::esperar_ate(
                    [] {
                        auto f = janela_do_sway("Janela do cliente");
                        return f && f->focada;
                    },
                    20s))
                return falhar("o clique não ativou a janela do XWayland");
            // ... and closed through it: the compositor asks the client to close (the test client
            // honours that request as it reads its events); an X11 close request is ignored there.
            if (auto j = app.janela("main"))
                j->avaliar_script("window.__TRELVO__.invocar('fechar_janela', { id: " + std::to_string(janela_x) +
                                  " });");
            if (!teste::esperar_ate(
                    [&] {
                        (void)x11.pedir("eventos");
                        return !janela_do_sway("Janela do cliente");
                    },
                    20s))
                return falhar("a janela do XWayland não fechou pelo pedido da barra");

            // A panel opens under its tile, over the native window.
            {
                std::lock_guard lk(visto->m);
                visto->barra = Json::object();
            }
            if (!ver([](const Json& b) { return b.value("ladrilho", Json()).is_object(); }))
                return falhar("o ladrilho sumiu");
            const Json ladrilho = [&] {
                std::lock_guard lk(visto->m);
                return visto->barra["ladrilho"];
            }();
            const int centro = ladrilho.value("x", 0) + ladrilho.value("largura", 0) / 2;
            // Clicks the tile once the bar takes a click on it again (a panel
            // closed a moment ago doesn't open again at once) and waits for the
            // panel, shown with its page painted over what the screen had there.
            // A click is repeated only after a long wait: a second click while
            // the first is still on its way would close the panel it opened.
            const auto abrir_painel = [&](const std::string& quando) -> std::shared_ptr<trelvo::casca::Janela> {
                std::size_t cartoes = 0;
                std::chrono::steady_clock::time_point fechado_em;
                {
                    std::lock_guard lk(visto->m);
                    cartoes = visto->cartoes.size();
                    fechado_em = visto->fechado_em;
                }
                std::this_thread::sleep_until(fechado_em + kPausaDepoisDeFechar + 100ms);
                const auto antes = pixels(0, 62, 1920, 60);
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
                if (!aberto) {
                    falhar("o painel não abriu " + quando);
                    return nullptr;
                }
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
                if (!painel) {
                    falhar("nenhum painel à mostra " + quando);
                    return nullptr;
                }
                const auto pos_lida = painel->posicao_externa();
                const auto tam_lido = painel->tamanho_interno();
                const trelvo::casca::Posicao pos = pos_lida.ok() ? *pos_lida : trelvo::casca::Posicao{};
                const trelvo::casca::Tamanho tam = tam_lido.ok() ? *tam_lido : trelvo::casca::Tamanho{};
                // Below the bar by the panels' gap, inside the bar's ends.
                if (pos.y != 54 + 8 || pos.x < 8 || pos.x + tam.largura > 1920 - 8) {
                    falhar("painel fora do ladrilho " + quando + ": " + std::to_string(pos.x) + "," +
                           std::to_string(pos.y) + " " + std::to_string(tam.largura) + " centro " +
                           std::to_string(centro));
                    return nullptr;
                }
                // On the screen, its page drawn (more than a plain rectangle).
                if (!teste::esperar_ate(
                        [&] {
                            return pixels(0, 62, 1920, 60) != antes &&
                                   cores_distintas(pixels(pos.x, pos.y, tam.largura, std::min(tam.altura, 200))) > 4;
                        },
                        20s)) {
                    falhar("o painel não aparece na tela " + quando);
                    return nullptr;
                }
                return painel;
            };
            const auto fechado = [&](bool por_esc) {
                return ultimo_cartao([por_esc](const Json& cartao) {
                    return !cartao.value("aberto", true) && cartao.value("esc", false) == por_esc;
                });
            };

            // The panel asks for the keyboard as it comes to the front, and the compositor hands it
            // over a moment later; an Escape sent before that reaches the window that still has it,
            // so it is sent again until one lands. A panel that never takes the keyboard still fails.
            const auto fechar_com_escape = [&]() -> std::string {
                for (int vez = 0; vez < 5; ++vez) {
                    if (std::system((std::string(std::getenv("TRELVO_SWAY_EXEC")) + " wtype -k Escape").c_str()) != 0)
                        return "wtype falhou";
                    std::unique_lock lk(visto->m);
                    if (visto->cv.wait_for(lk, 6s, [&] {
                            return !visto->cartoes.empty() && !visto->cartoes.back().value("aberto", true) &&
                                   visto->cartoes.back().value("esc", false);
                        }))
                        return {};
                }
                return "Escape não fechou o painel";
            };
            // The band along the bar's inner edge, beside the other dock, before a panel opens:
            // below the tiles' texts, which change as they live.
            constexpr int kFaixa = 8;
            const auto faixa_antes = pixels(0, kDoca + 54 - kFaixa - 2, 1920, kFaixa);
            const auto primeiro = abrir_painel("na primeira vez");
            if (!primeiro) return;
            // Placed from where the bar is, not from the monitor's edge: the bar's band above the
            // panel shows as it did (the tile itself aside, which marks its open panel), and the
            // bar's tiles beside the tile, along that edge, still take the pointer.
            {
                const auto pos = primeiro->posicao_externa();
                const auto tam = primeiro->tamanho_interno();
                const auto faixa = pixels(0, kDoca + 54 - kFaixa - 2, 1920, kFaixa);
                if (!pos.ok() || !tam.ok() || faixa.size() != faixa_antes.size() || faixa.empty())
                    return falhar("a faixa da barra ilegível");
                const int l0 = ladrilho.value("x", 0), l1 = l0 + ladrilho.value("largura", 0);
                int cobertos = 0;
                for (int y = 0; y < kFaixa; ++y)
                    for (int x = std::max(0, pos->x); x < std::min(1920, pos->x + tam->largura); ++x) {
                        if (x >= l0 && x < l1) continue;
                        const auto i = static_cast<std::size_t>((y * 1920 + x) * 3);
                        // The bar's own shade may change a little as a panel opens; a panel's
                        // drawing over it (header, icons, text) differs far more.
                        for (int c = 0; c < 3; ++c)
                            if (std::abs(faixa[i + c] - faixa_antes[i + c]) > 40) {
                                ++cobertos;
                                break;
                            }
                    }
                if (cobertos > 0)
                    return falhar("o painel cobre a barra ao lado da outra doca: " + std::to_string(cobertos) +
                                  " pixels da sua borda mudaram");
                if (!pos.ok() || !ponteiro.mover(pos->x + 4, kDoca + 54 - 6)) return falhar("o ponteiro falhou");
                if (!ver([](const Json& b) { return b.value("sobre", false); }))
                    return falhar("o painel cobre a barra ao lado da outra doca");
            }
            // A real Escape closes it.
            if (const auto e = fechar_com_escape(); !e.empty()) return falhar(e);

            // Opened again after Escape, it shows again, its page painted.
            if (!abrir_painel("depois do Escape")) return;
            // A click on another window closes it: the compositor may keep
            // the keyboard on the panel (sway does), so the click is the sign.
            const auto b = janela_do_sway("Pe B");
            if (!b) return falhar("Pe B sumiu");
            const std::string clique = std::string(TRELVO_PONTEIRO_VIRTUAL) + " clicar " +
                                       std::to_string(b->x + b->largura / 2) + " " +
                                       std::to_string(b->y + b->altura - 40) + " 1920 1080";
            if (std::system(clique.c_str()) != 0) return falhar("o clique do sway falhou");
            if (!fechado(false)) return falhar("o clique em outra janela não fechou o painel (" + clique + ")");

            // Opened again, it still takes the keyboard: Escape closes it.
            if (!abrir_painel("depois do clique")) return;
            if (const auto e = fechar_com_escape(); !e.empty()) return falhar(e + " depois do clique");
            // Nothing is left over the windows: a click reaches them again.
            if (std::system(clique.c_str()) != 0) return falhar("o clique do sway falhou");
            if (!teste::esperar_ate(
                    [] {
                        auto f = janela_do_sway("Pe B");
                        return f && f->focada;
                    },
                    20s))
                return falhar("o clique não chegou a Pe B depois do painel fechado");

            // A full-screen window hides the bar; back from full screen, the
            // bar is there again and keeps its edge.
            const auto barra_visivel = [&] {
                auto j = app.janela("main");
                if (!j) return false;
                const auto v = j->visivel();
                return v.ok() && *v;
            };
            if (std::system("swaymsg -q '[title=\"Pe A\"]' fullscreen enable") != 0)
                return falhar("swaymsg fullscreen falhou");
            if (!teste::esperar_ate([&] { return !barra_visivel(); }, 20s))
                return falhar("a barra ficou à mostra sobre a tela cheia");
            if (std::system("swaymsg -q '[title=\"Pe A\"]' fullscreen disable") != 0)
                return falhar("swaymsg fullscreen falhou");
            if (!teste::esperar_ate(barra_visivel, 20s)) return falhar("a barra não voltou depois da tela cheia");
            if (!teste::esperar_ate(
                    [] {
                        auto f = janela_do_sway("Pe A");
                        return f && f->y >= 54;
                    },
                    20s))
                return falhar("a borda da barra não voltou a ser reservada");
            if (!teste::esperar_ate([] { return cores_distintas(pixels(0, 0, 1920, 54)) >= 2; }, 20s))
                return falhar("a barra não se pintou de novo");
            // The settings window floats at its own size: tiled, it would be cut below its minimum.
            if (auto j = app.janela("main")) j->avaliar_script("window.__TRELVO__.invocar('abrir_config', {});");
            // Its place once sway has given it its title bar: a window maps undecorated, and the title bar
            // sway adds a moment later moves its content (the tree's rectangle) down by its height.
            std::optional<JanelaSway> config;
            teste::esperar_ate(
                [&] {
                    config.reset();
                    for (const auto& j : janelas_do_sway())
                        if (j.pid == ::getpid()) config = j;
                    return config.has_value() && config->borda != "none";
                },
                30s);
            if (!config) return falhar("a janela de configurações não abriu");
            if (!config->flutuante || config->largura < 640)
                return falhar("a janela de configurações ladrilhada: largura " + std::to_string(config->largura));
            // sway moves floating windows with the edge the bar reserves: moved to the other edge and back,
            // the bar leaves the settings window where it was.
            const auto topo_da_area = [] {
                const Json areas = Json::parse(teste::saida_de("swaymsg -t get_workspaces -r"), nullptr, false);
                if (areas.is_array())
                    for (const auto& area : areas)
                        if (area.value("focused", false) && area.contains("rect")) return area["rect"].value("y", -1);
                return -1;
            };
            // sway's own bar may keep a zone of its own: the workspace's top with the bar at the top.
            const int topo_com_a_barra = topo_da_area();
            for (const auto& [posicao, no_topo] : {std::pair{"base", false}, std::pair{"topo", true}}) {
                if (auto j = app.janela("main"))
                    j->avaliar_script(
                        "window.__TRELVO__.invocar('ler_config').then((c) => window.__TRELVO__.invocar("
                        "'salvar_config', { config: { ...c, posicao: '" +
                        std::string(posicao) + "' } }));");
                if (!teste::esperar_ate([&] { return (topo_da_area() == topo_com_a_barra) == no_topo; }, 20s))
                    return falhar(std::string("a barra não foi para ") + posicao + ": área em y " +
                                  std::to_string(topo_da_area()));
                std::optional<JanelaSway> agora;
                if (!teste::esperar_ate(
                        [&] {
                            agora.reset();
                            for (const auto& j : janelas_do_sway())
                                if (j.id == config->id) agora = j;
                            return agora && agora->x == config->x && agora->y == config->y;
                        },
                        20s))
                    return falhar(std::string("a barra em ") + posicao + " moveu as configurações de y " +
                                  std::to_string(config->y) + " para " + (agora ? std::to_string(agora->y) : "?"));
            }
            // "Show the desktop" goes to a workspace with no window, and again back to the user's.
            const auto area_em_frente = [] {
                const Json areas = Json::parse(teste::saida_de("swaymsg -t get_workspaces -r"), nullptr, false);
                if (areas.is_array())
                    for (const auto& area : areas)
                        if (area.value("focused", false)) return area.value("name", "");
                return std::string();
            };
            const std::string area_do_usuario = area_em_frente();
            const auto mostrar_area = [&] {
                if (auto j = app.janela("main"))
                    j->avaliar_script("window.__TRELVO__.invocar('acao_windows', { qual: 'area-de-trabalho' });");
            };
            mostrar_area();
            if (!teste::esperar_ate(
                    [&] {
                        const auto agora = area_em_frente();
                        return !agora.empty() && agora != area_do_usuario;
                    },
                    20s))
                return falhar("mostrar a área de trabalho não mudou de área: " + area_em_frente());
            mostrar_area();
            if (!teste::esperar_ate([&] { return area_em_frente() == area_do_usuario; }, 20s))
                return falhar("mostrar a área de trabalho de novo não voltou: " + area_em_frente());
            // "Hide the bar: always": hidden to a strip at the edge, which the pointer reaching
            // the edge brings back.
            doca.reset();
            if (auto j = app.janela("main"))
                j->avaliar_script(
                    "window.__TRELVO__.invocar('ler_config').then((c) => window.__TRELVO__.invocar('salvar_config', "
                    "{ config: { ...c, esconderModo: 'sempre' } }));");
            const auto altura_da_barra = [&] {
                const auto j = app.janela("main");
                const auto t = j ? j->tamanho_interno() : trelvo::nucleo::erro("sem barra");
                return t.ok() ? t->altura : -1;
            };
            if (!ponteiro.mover(960, 600)) return falhar("o ponteiro falhou");
            if (!teste::esperar_ate([&] { return altura_da_barra() > 0 && altura_da_barra() <= 4; }, 20s))
                return falhar("a barra não se escondeu: altura " + std::to_string(altura_da_barra()));
            if (!ponteiro.mover(960, 0)) return falhar("o ponteiro falhou");
            if (!teste::esperar_ate([&] { return altura_da_barra() >= 54; }, 20s))
                return falhar("a borda não trouxe a barra escondida de volta");
            // The other panels' setting finds sway's own bar, and "oculta" hides it.
            if (auto j = app.janela("main"))
                j->avaliar_script(
                    "Promise.all([window.__TRELVO__.invocar('barra_windows_presente'), "
                    "window.__TRELVO__.invocar('limites_da_sessao')]).then(([v, limites]) => "
                    "window.__TRELVO__.emitir('teste-presente', { v, limites }));");
            {
                std::unique_lock lk(visto->m);
                if (!visto->cv.wait_for(lk, 20s, [&] { return visto->presente.is_object(); }) ||
                    visto->presente.value("v", false) != true)
                    return falhar("a barra do sway não conta como outro painel: " + visto->presente.dump());
                // The settings say what sway keeps out of reach, and the line that starts the bar with sway.
                const Json limites = visto->presente.value("limites", Json::object());
                if (limites.value("outrosPaineis", "") != "sway" ||
                    !limites.value("inicioComASessao", "").starts_with("exec /"))
                    return falhar("os limites da sessão do sway: " + limites.dump());
            }
            if (modo_da_barra_do_sway() != "dock") return falhar("a barra do sway começou " + modo_da_barra_do_sway());
            if (auto j = app.janela("main"))
                j->avaliar_script(
                    "window.__TRELVO__.invocar('ler_config').then((c) => window.__TRELVO__.invocar('salvar_config', "
                    "{ config: { ...c, barraWindows: 'oculta' } }));");
            if (!teste::esperar_ate([] { return modo_da_barra_do_sway() == "invisible"; }, 20s))
                return falhar("a barra do sway ficou " + modo_da_barra_do_sway() + " no modo oculta");
            // Shown again from outside, sway's bar is hidden again on sway's own notice.
            if (std::system("swaymsg -q bar barra-do-sway mode dock") != 0) return falhar("swaymsg bar mode falhou");
            if (!teste::esperar_ate([] { return modo_da_barra_do_sway() == "invisible"; }, 20s))
                return falhar("a barra do sway mostrada por fora ficou " + modo_da_barra_do_sway());
            // A thread priority is a Windows matter: nothing is asked for, nor logged, here.
            if (teste::ler_arquivo(dados / "trelvo.log").find("gancho prioridade") != std::string::npos)
                return falhar("o log fala da prioridade de uma thread do Windows");
            passou = true;
            sair();
        });
    EXPECT_TRUE(passou.load()) << falha;
    EXPECT_EQ(codigo, 0);
    // Quitting gives sway's bar its mode back.
    EXPECT_EQ(modo_da_barra_do_sway(), "dock");
    EXPECT_FALSE(fs::exists(dados / "barras-sway.json"));
    g_log_remove_handler("Gtk", ouvinte_gtk);
    EXPECT_EQ(criticos.load(), 0) << "avisos críticos do GTK (acima)";
}

// Killed while its mode is "oculta", the bar leaves sway's bar hidden: its guardian gives the bar
// its mode back.
TEST(PontaAPontaSway, GuardiaoDevolveABarraDoSway) {
    ASSERT_NE(std::getenv("SWAYSOCK"), nullptr) << "rode sob tests/ferramentas/com-sway";
    teste::PastaTemporaria tmp;
    const fs::path dados = *tmp / "Trelvo";
    teste::LogSeFalhar log(dados / "trelvo.log", [] { return ::testing::Test::HasFailure(); });
    teste::escrever_arquivo(
        dados / "config.json",
        R"({"consentimentoRespondido": true, "boasVindasConcluida": true, "barraWindows": "oculta"})");
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    ASSERT_EQ(modo_da_barra_do_sway(), "dock");
    teste::Filho bar({TRELVO_EXE}, teste::pastas_do_usuario(*tmp));
    ASSERT_TRUE(teste::esperar_ate([] { return modo_da_barra_do_sway() == "invisible"; }, 60s))
        << "a barra do sway ficou " << modo_da_barra_do_sway();
    EXPECT_TRUE(fs::exists(dados / "barras-sway.json"));
    ::kill(bar.pid(), SIGKILL);
    bar.esperar();
    EXPECT_TRUE(teste::esperar_ate([] { return modo_da_barra_do_sway() == "dock"; }, 20s))
        << "a barra do sway ficou " << modo_da_barra_do_sway();
    EXPECT_TRUE(teste::esperar_ate([&] { return !fs::exists(dados / "barras-sway.json"); }, 10s));
}

}  // namespace
