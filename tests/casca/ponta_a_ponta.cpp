// End to end on a real display (run under com-xvfb): two windows load a small
// page from the asset scheme; the test drives them by evaluating scripts that
// call window.__TRELVO__ and collects what the pages report back through
// commands. Exit code 0 when every case holds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "bench/comum.hpp"
#include "casca/gtk.hpp"
#include "casca/ponte.hpp"
#include "ferramentas/apoio.hpp"
#include "nucleo/thread.hpp"

// Last: Xlib's macros (Status) would clash with the project's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status

using namespace trelvo::casca;

namespace {

// The page reports every event it gets, and says when it is ready.
const char* kPagina = R"(<!doctype html>
<html><head><meta charset="utf-8"><script src="./teste.js"></script></head><body>teste</body></html>)";
const char* kScript = R"(
const N = window.__TRELVO__;
N.aoEvento((evento, payload, alvo) => N.invocar('registrar', { evento, payload, alvo }));
N.invocar('pronto', { rotulo: N.rotulo, app: N.app, congelado: Object.isFrozen(N) });
addEventListener('resize', () => N.invocar('tamanho', { largura: innerWidth, altura: innerHeight }));
)";

// A page in a colour of its own, and one that has no background: where a page
// paints none, the view's own background shows.
const char* kPaginaColorida = R"html(<!doctype html>
<html><body style="margin: 0; background: rgb(18, 52, 86)"></body></html>)html";
const char* kPaginaSemFundo = R"html(<!doctype html>
<html><body></body></html>)html";

class Recursos : public FonteDeRecursos {
public:
    std::optional<Recurso> buscar(std::string_view caminho) const override {
        auto bytes = [](const char* s) { return std::vector<std::uint8_t>(s, s + std::strlen(s)); };
        if (caminho == "/index.html") return Recurso{bytes(kPagina), "text/html"};
        if (caminho == "/colorida.html") return Recurso{bytes(kPaginaColorida), "text/html"};
        if (caminho == "/sem-fundo.html") return Recurso{bytes(kPaginaSemFundo), "text/html"};
        if (caminho == "/teste.js") return Recurso{bytes(kScript), "text/javascript"};
        return std::nullopt;
    }
};

struct Estado {
    std::mutex m;
    std::set<std::string> prontos;
    std::map<std::string, trelvo::nucleo::Json> resultados;            // case -> value
    std::map<std::string, std::vector<trelvo::nucleo::Json>> eventos;  // label -> events seen
    std::map<std::string, trelvo::nucleo::Json> apresentacoes;         // label -> "pronto" args
    std::map<std::string, std::vector<std::string>> janela_eventos;
    std::map<std::string, trelvo::nucleo::Json> tamanhos;  // label -> last size its page saw
    bool cenario_iniciado = false;
    bool fim_iniciado = false;
    int falhas = 0;
    std::mutex mc;
    std::vector<std::string> carga;  // "step:label" as the shell told them
};

// "Absolute upper-left X" and the override-redirect flag, as the X server sees them.
std::pair<int, bool> onde_esta(std::uint64_t id) {
    auto s = teste::saida_de("xwininfo -id " + std::to_string(id) + " 2>&1");
    int x = 99999;
    auto p = s.find("Absolute upper-left X:");
    if (p != std::string::npos) x = std::atoi(s.c_str() + p + 22);
    return {x, s.find("Override Redirect State: yes") != std::string::npos};
}

// The colour the screen shows at (x, y), as 0xRRGGBB; -1 when it cannot be read.
long cor_na_tela(int x, int y) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return -1;
    long cor = -1;
    if (XImage* i = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap)) {
        cor = static_cast<long>(XGetPixel(i, 0, 0) & 0xffffff);
        XDestroyImage(i);
    }
    XCloseDisplay(d);
    return cor;
}

// Whether the X server still has the window of that id.
bool existe_no_x(std::uint64_t id) {
    return std::system(("xwininfo -id " + std::to_string(id) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string hex(long cor) {
    char b[16];
    std::snprintf(b, sizeof b, "%06lx", cor);
    return b;
}

void verificar(Estado& e, bool ok, const std::string& o_que) {
    std::printf("%s %s\n", ok ? "ok  " : "FALHA", o_que.c_str());
    if (!ok) ++e.falhas;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The shell's log goes to a folder of the run's own, read by the cases.
    teste::PastaTemporaria dados;
    teste::usar_pastas_do_usuario(*dados);
    const auto log_do_shell = [&] { return teste::ler_arquivo(*dados / "Trelvo" / "trelvo.log"); };
    auto estado = std::make_shared<Estado>();
    std::shared_ptr<Aplicacao> app_ptr;

    Construcao c;
    c.contexto.info = {"Velunor", "0.9.0", "com.quenmarlabs.trelvo"};
    c.contexto.recursos = std::make_shared<Recursos>();
    for (auto rotulo : {"main", "painel-1", "outra"}) {
        OpcoesJanela o;
        o.rotulo = rotulo;
        o.titulo = rotulo;
        o.largura = 400;
        o.altura = 200;
        o.x = 10;
        o.y = 10;
        c.contexto.janelas.push_back(o);
    }
    c.contexto.janelas[0].transparente = true;
    c.contexto.janelas[0].decorada = false;
    c.contexto.janelas[1].sempre_no_topo = true;
    c.contexto.janelas[1].fora_da_barra_de_tarefas = true;
    c.contexto.janelas[1].x = 500;
    c.contexto.janelas[2].tipo_doca = true;
    c.contexto.janelas[2].x = 1000;
    // Before any page of a window that follows its page's background reported
    // its colour, such a window shows the one for the views' own colour scheme.
    c.fundo_inicial = FundoInicial{{0x0a, 0x0b, 0x0c}, {0x65, 0x43, 0x21}, std::nullopt};

    std::function<void()> cenario;
    std::function<void()> fim;
    // The threads the cases start: the slow commands' answers and the
    // scenarios' drivers. Joined once the loop has ended.
    trelvo::nucleo::GrupoDeThreads respostas;
    trelvo::nucleo::GrupoDeThreads roteiros;
    c.ao_comando = [&, estado](ChamadaIpc ch) {
        std::unique_lock lk(estado->m);
        if (ch.comando == "pronto") {
            estado->prontos.insert(ch.rotulo);
            estado->apresentacoes[ch.rotulo] = ch.args;
            verificar(*estado, ch.janela_nativa != 0, "chamada traz a janela nativa de " + ch.rotulo);
            ch.resposta->ok(nullptr);
            if (estado->prontos.size() == 3 && !estado->cenario_iniciado) {
                estado->cenario_iniciado = true;
                lk.unlock();
                cenario();
            }
        } else if (ch.comando == "tamanho") {
            estado->tamanhos[ch.rotulo] = ch.args;
            ch.resposta->ok(nullptr);
        } else if (ch.comando == "eco") {
            ch.resposta->ok(trelvo::nucleo::Json{{"args", ch.args}, {"rotulo", ch.rotulo}});
        } else if (ch.comando == "falha") {
            ch.resposta->erro("algo deu errado", trelvo::nucleo::TipoDeErro::rede);
        } else if (ch.comando == "bytes") {
            // Answered from another thread, as slow commands do.
            auto r = ch.resposta;
            const auto iniciada = respostas.iniciar("resposta", "teste", [r] { r->bytes({0, 1, 254, 255}); });
            verificar(*estado, iniciada.ok(), "thread da resposta lenta iniciada");
            if (!iniciada) r->erro(iniciada.erro());
        } else if (ch.comando == "mudo") {
            // No reply: the shell answers "sem resposta".
        } else if (ch.comando == "registrar") {
            estado->eventos[ch.rotulo].push_back(ch.args);
            ch.resposta->ok(nullptr);
            bool terminou = true;
            for (auto r : {"main", "painel-1"}) {
                bool viu = false;
                for (auto& e : estado->eventos[r]) viu |= e["evento"] == "fim";
                terminou &= viu;
            }
            // Once: a page loaded again at the end reports its events anew.
            if (terminou && estado->resultados.count("nav") && !estado->fim_iniciado) {
                estado->fim_iniciado = true;
                lk.unlock();
                fim();
            }
        } else if (ch.comando == "resultado") {
            estado->resultados[ch.args.value("caso", "")] = ch.args["v"];
            ch.resposta->ok(nullptr);
            if (ch.args.value("caso", "") == "nav") {
                lk.unlock();
                // Everything before the end marker reaches every page in order.
                app_ptr->emitir("fim", nullptr);
            }
        } else {
            ch.resposta->erro("comando desconhecido: " + ch.comando);
        }
    };

    gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    og.ao_carregar = [estado](const std::string& rotulo, const char* etapa) {
        std::lock_guard lk(estado->mc);
        estado->carga.push_back(std::string(etapa) + (rotulo.empty() ? "" : ":" + rotulo));
    };
    auto app = gtk::criar_aplicacao(std::move(c), og);
    if (!app) {
        std::fprintf(stderr, "falha ao criar: %s\n", app.erro().c_str());
        return 1;
    }
    app_ptr = *app;
    Aplicacao& a = *app_ptr;

    cenario = [&, estado] {
        auto main = a.janela("main");
        auto painel = a.janela("painel-1");
        // Replies: JSON, an error (its text and kind), raw bytes, none.
        main->avaliar_script(R"({
          const N = window.__TRELVO__;
          const r = (caso, v) => N.invocar('resultado', { caso, v });
          r('esquema-escuro', matchMedia('(prefers-color-scheme: dark)').matches);
          N.invocar('eco', { a: 1, b: 'é' }).then(v => r('json', v));
          N.invocar('eco').then(v => r('json-sem-args', v));
          N.invocar('falha').catch(e => r('erro', { e, congelado: Object.isFrozen(e) }));
          N.invocar('bytes').then(b => r('bytes', { buffer: b instanceof ArrayBuffer, v: Array.from(new Uint8Array(b)) }));
          N.invocar('mudo').catch(e => r('mudo', e));
          N.invocar('nada').catch(e => r('desconhecido', e));
          N.consultar('escala').then(v => r('escala', v));
          N.consultar('tamanhoInterno').then(v => r('tamanho', v));
          N.consultar('monitorPrimario').then(v => r('monitor', v));
          N.consultar('xyz').catch(e => r('consulta-ruim', e));
          // A message nested far deeper than the reader goes (only a page
          // that writes to the channel itself can make one): refused, and
          // the bridge goes on answering.
          window.webkit.messageHandlers.trelvo.postMessage(
            '{"id":1e9,"tipo":"invocar","comando":"eco","args":{"a":' + '['.repeat(1e6) + ']'.repeat(1e6) + '}}');
          N.invocar('eco', { depois: 1 }).then(v => r('depois-do-fundo', v.args));
          fetch('./nada.js').then(x => r('404', x.status), e => r('404', String(e)));
          fetch('./index.html?x=1').then(x => r('query', x.status), e => r('query', String(e)));
          fetch('./teste.js').then(x => r('mime', x.headers.get('content-type')));
          N.emitir('da-pagina', { de: 'main' }, 'painel-1').then(v => r('emitir', v === undefined));
          r('shell', { tipo: typeof window.__TRELVO__.invocar, rotulo: N.rotulo });
        })");
        // The unlisted label: commands yes, shell facilities no.
        a.janela("outra")->avaliar_script(R"({
          const N = window.__TRELVO__;
          N.emitir('x', 1).then(() => N.invocar('resultado', { caso: 'outra-emitir', v: 'aceito' }),
                                e => N.invocar('resultado', { caso: 'outra-emitir', v: e }));
        })");
        a.emitir("para-todos", trelvo::nucleo::Json{{"n", 1}});
        a.emitir_para("main", "so-main", trelvo::nucleo::Json{{"n", 2}});

        // A window created from another thread, hidden, answers its queries.
        const auto criadora = roteiros.iniciar("painel-2", "teste", [&, estado] {
            OpcoesJanela o;
            o.rotulo = "painel-2";
            o.visivel = false;
            o.largura = 280;
            o.altura = 200;
            o.x = -32000;
            o.y = -32000;
            auto j = a.criar_janela(o);
            // Never wait on the main thread while holding what its handlers take.
            auto repetida = a.criar_janela(o);
            std::lock_guard lk(estado->m);
            verificar(*estado, j.ok(), "janela criada de outra thread");
            if (j) {
                verificar(*estado, *(*j)->visivel() == false, "janela criada oculta");
                verificar(*estado, (*j)->janela_nativa().ok() && *(*j)->janela_nativa() != 0,
                          "id nativo de janela oculta");
                auto t = (*j)->tamanho_interno();
                verificar(*estado, t.ok() && t->largura == 280 && t->altura == 200, "tamanho interno da janela oculta");
                verificar(*estado, (*j)->definir_tipo_doca(true).ok(), "tipo doca pedido antes de mostrar");
            }
            verificar(*estado, !repetida.ok(), "rótulo repetido recusado");
        });

        // Navigation elsewhere is refused: the page (and its marker) stays.
        for (auto rotulo : {"main", "painel-1"})
            a.janela(rotulo)->ao_evento([estado, r = std::string(rotulo)](EventoJanela ev) {
                const char* nomes[] = {"foco_ganho", "foco_perdido", "fechamento_pedido",
                                       "destruida",  "clique_fora",  "reciclada"};
                std::lock_guard lk(estado->m);
                estado->janela_eventos[r].push_back(nomes[static_cast<int>(ev)]);
            });
        const auto roteiro = roteiros.iniciar("roteiro", "teste", [&, estado] {
            a.janela("painel-1")->focar();
            teste::esperar_ate(
                [&] {
                    std::lock_guard lk(estado->m);
                    const auto& v = estado->janela_eventos["painel-1"];
                    return std::find(v.begin(), v.end(), "foco_ganho") != v.end();
                },
                std::chrono::seconds(20));
            a.janela("main")->focar();
            // Close: listeners see the request, then the destruction; the label is free again.
            OpcoesJanela o;
            o.rotulo = "painel-3";
            o.visivel = false;
            auto j = a.criar_janela(o);
            std::vector<std::string> vistos;
            std::mutex mv;
            if (j) {
                (*j)->ao_evento([&](EventoJanela ev) {
                    std::lock_guard lk(mv);
                    vistos.push_back(ev == EventoJanela::fechamento_pedido ? "pedido"
                                     : ev == EventoJanela::destruida       ? "destruida"
                                                                           : "outro");
                });
                (*j)->fechar();
            }
            // The close ends on the main loop; a loaded machine may take its time.
            teste::esperar_ate(
                [&] {
                    std::lock_guard lk(mv);
                    return vistos.size() >= 2 && a.janela("painel-3") == nullptr;
                },
                std::chrono::seconds(20));
            {
                std::lock_guard lk(mv);
                std::lock_guard lk2(estado->m);
                verificar(*estado, j && vistos == std::vector<std::string>{"pedido", "destruida"},
                          "fechar avisa e destrói");
                verificar(*estado, j && a.janela("painel-3") == nullptr && !(*j)->escala().ok() && !(*j)->focar().ok(),
                          "janela fechada some e recusa operações");
                // Closed while its page still loaded: no page of ours ran in it to hold anything, and
                // a view still loading drops a call to its page unanswered; the close does not wait.
                const std::string log = log_do_shell();
                verificar(*estado,
                          log.find("painel-3 não confirmou") == std::string::npos &&
                              log.find("pendente da página de painel-3") == std::string::npos,
                          "fechar uma janela cuja página ainda carrega não espera por ela");
            }
            a.janela("main")->avaliar_script("window.marca = 42; location.href = 'http://127.0.0.1:9/fora';");
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            // A parked hidden window: off-screen and unmanaged, its page sees
            // resizes; shown, it goes where it was told.
            OpcoesJanela op;
            op.rotulo = "painel-4";
            op.visivel = false;
            op.oculta_mapeada = true;
            op.decorada = false;
            op.largura = 280;
            op.altura = 200;
            auto p4 = a.criar_janela(op);
            if (p4) {
                auto id = *(*p4)->janela_nativa();
                // Parking maps the window off the screen (the server may take its
                // time); its page listens for resizes once it said it is ready.
                teste::esperar_ate(
                    [&] {
                        auto [x, fora] = onde_esta(id);
                        std::lock_guard lk(estado->m);
                        return x == -32000 && fora && estado->prontos.count("painel-4") > 0;
                    },
                    std::chrono::seconds(20));
                auto [x0, or0] = onde_esta(id);
                (*p4)->definir_tamanho(333, 222);
                (*p4)->definir_posicao(600, 400);
                // Both are posted to the main loop: the page may see the new size
                // before the position is taken.
                teste::esperar_ate(
                    [&] {
                        std::lock_guard lk(estado->m);
                        return estado->tamanhos["painel-4"] ==
                                   trelvo::nucleo::Json{{"largura", 333}, {"altura", 222}} &&
                               (*p4)->posicao_externa().ok() && *(*p4)->posicao_externa() == (Posicao{600, 400});
                    },
                    std::chrono::seconds(20));
                {
                    std::lock_guard lk(estado->m);
                    verificar(*estado, x0 == -32000 && or0,
                              "oculta mapeada fica fora da tela: x=" + std::to_string(x0));
                    verificar(*estado, *(*p4)->visivel() == false, "oculta mapeada conta como invisível");
                    verificar(*estado,
                              estado->tamanhos["painel-4"] == trelvo::nucleo::Json{{"largura", 333}, {"altura", 222}},
                              "página da oculta mapeada vê o novo tamanho: " + estado->tamanhos["painel-4"].dump());
                    const auto pos = (*p4)->posicao_externa();
                    verificar(*estado, pos.ok() && *pos == (Posicao{600, 400}),
                              "posição pedida enquanto oculta: " +
                                  (pos.ok() ? std::to_string(pos->x) + "," + std::to_string(pos->y) : pos.erro()));
                }
                (*p4)->mostrar_sem_foco();
                teste::esperar_ate(
                    [&] {
                        auto [x, fora] = onde_esta(id);
                        return !fora && x >= 590 && x <= 640;
                    },
                    std::chrono::seconds(20));
                auto [x1, or1] = onde_esta(id);
                std::lock_guard lk(estado->m);
                verificar(*estado, !or1 && x1 >= 590 && x1 <= 640 && *(*p4)->visivel(),
                          "mostrada, vai para a posição pedida: x=" + std::to_string(x1));
            }
            // A window that follows its page's background: once a page of that kind has
            // shown its colour, a new window shows it wherever its own page paints nothing
            // (as before its first frame), where another window shows the engine's white;
            // before any such page has, it shows the colour the shell was given.
            auto sem_fundo = [&](const char* rotulo, bool fundo, double x) {
                OpcoesJanela ol;
                ol.rotulo = rotulo;
                ol.pagina = "sem-fundo.html";
                ol.decorada = false;
                ol.focada = false;
                ol.sempre_no_topo = true;
                ol.fundo_da_pagina = fundo;
                ol.largura = 200;
                ol.altura = 120;
                ol.x = x;
                ol.y = 700;
                return a.criar_janela(ol);
            };
            auto p0 = sem_fundo("painel-0", true, 700);
            OpcoesJanela oc;
            oc.rotulo = "painel-5";
            oc.pagina = "colorida.html";
            oc.visivel = false;
            oc.oculta_mapeada = true;
            oc.fundo_da_pagina = true;
            auto p5 = a.criar_janela(oc);
            // A new window starts with the last colour a page was read to have.
            teste::esperar_ate(
                [&] {
                    std::lock_guard lk(estado->mc);
                    return std::find(estado->carga.begin(), estado->carga.end(), "fundo-lido:painel-5") !=
                           estado->carga.end();
                },
                std::chrono::seconds(20));
            auto p6 = sem_fundo("painel-6", true, 100);
            auto p7 = sem_fundo("painel-7", false, 400);
            teste::esperar_ate([&] { return cor_na_tela(200, 760) == 0x123456 && cor_na_tela(500, 760) == 0xffffff; },
                               std::chrono::seconds(20));
            const long c0 = cor_na_tela(800, 760), c6 = cor_na_tela(200, 760), c7 = cor_na_tela(500, 760);
            {
                std::lock_guard lk(estado->m);
                verificar(*estado, p0.ok() && p5.ok() && p6.ok() && p7.ok(), "janelas da cor de fundo criadas");
                const trelvo::nucleo::Json& escuro = estado->resultados["esquema-escuro"];
                verificar(
                    *estado, escuro.is_boolean() && c0 == (escuro == true ? 0x654321 : 0x0a0b0c),
                    "antes de qualquer página dizer a sua, a cor dada para o esquema que as páginas veem (escuro: " +
                        escuro.dump() + "): " + hex(c0));
                verificar(*estado, c6 == 0x123456,
                          "onde a página não pinta, a janela tem a cor da última página: " + hex(c6));
                verificar(*estado, c7 == 0xffffff, "sem isso, é branca: " + hex(c7));
            }
            for (auto& feita : {p0, p5, p6, p7})
                if (feita) (*feita)->fechar();
            a.janela("main")->avaliar_script(
                "window.__TRELVO__.invocar('resultado', { caso: 'nav', v: { marca: window.marca, href: location.href } "
                "});");
        });
        std::lock_guard lk(estado->m);
        verificar(*estado, criadora.ok() && roteiro.ok(), "threads do roteiro iniciadas");
    };

    fim = [&, estado] {
        std::lock_guard lk(estado->m);
        auto& r = estado->resultados;
        auto& e = *estado;
        for (auto rotulo : {"main", "painel-1", "outra"}) {
            auto& ap = e.apresentacoes[rotulo];
            verificar(e,
                      ap["rotulo"] == rotulo &&
                          ap["app"] == trelvo::nucleo::Json{{"nome", "Velunor"}, {"versao", "0.9.0"}} &&
                          ap["congelado"] == true,
                      std::string("ponte com rótulo e app em ") + rotulo);
        }
        verificar(e, r["json"] == trelvo::nucleo::Json{{"args", {{"a", 1}, {"b", "é"}}}, {"rotulo", "main"}},
                  "resposta JSON: " + r["json"].dump());
        verificar(e, r["json-sem-args"]["args"] == trelvo::nucleo::Json::object(), "argumentos ausentes viram {}");
        verificar(e,
                  r["erro"] == trelvo::nucleo::Json{{"e", {{"texto", "algo deu errado"}, {"tipo", "rede"}}},
                                                    {"congelado", true}},
                  "erro com seu tipo: " + r["erro"].dump());
        verificar(e, r["bytes"] == trelvo::nucleo::Json{{"buffer", true}, {"v", {0, 1, 254, 255}}},
                  "bytes: " + r["bytes"].dump());
        verificar(e, r["mudo"] == trelvo::nucleo::Json{{"texto", "sem resposta"}, {"tipo", "falha"}},
                  "comando sem resposta: " + r["mudo"].dump());
        verificar(e,
                  r["desconhecido"] == trelvo::nucleo::Json{{"texto", "comando desconhecido: nada"}, {"tipo", "falha"}},
                  "comando desconhecido: " + r["desconhecido"].dump());
        verificar(e, r["escala"] == 1, "consulta escala: " + r["escala"].dump());
        verificar(e, r["tamanho"] == trelvo::nucleo::Json{{"largura", 400}, {"altura", 200}},
                  "consulta tamanho: " + r["tamanho"].dump());
        verificar(e, r["monitor"].is_object() && r["monitor"]["largura"] == 1920,
                  "consulta monitor: " + r["monitor"].dump());
        verificar(
            e, r["consulta-ruim"] == trelvo::nucleo::Json{{"texto", "consulta desconhecida: xyz"}, {"tipo", "falha"}},
            "consulta desconhecida: " + r["consulta-ruim"].dump());
        verificar(e, r["depois-do-fundo"] == trelvo::nucleo::Json{{"depois", 1}},
                  "depois de uma mensagem funda demais, a ponte responde: " + r["depois-do-fundo"].dump());
        verificar(e, r["404"] == 404, "caminho desconhecido não encontrado: " + r["404"].dump());
        verificar(e, r["query"] == 404, "query string não encontrada: " + r["query"].dump());
        verificar(e, r["mime"] == "text/javascript", "tipo MIME: " + r["mime"].dump());
        verificar(e, r["emitir"] == true, "emitir resolve sem valor");
        verificar(
            e, r["outra-emitir"] == trelvo::nucleo::Json{{"texto", "janela sem permissão: outra"}, {"tipo", "falha"}},
            "rótulo fora da lista não emite: " + r["outra-emitir"].dump());
        verificar(e, r["nav"]["marca"] == 42 && r["nav"]["href"] == "trelvo://app/index.html",
                  "navegação a outra origem recusada: " + r["nav"].dump());

        auto nomes = [&](const char* rotulo) {
            std::vector<std::string> v;
            for (auto& ev : e.eventos[rotulo])
                v.push_back(ev["evento"].get<std::string>() + "@" +
                            (ev["alvo"].is_null() ? "*" : ev["alvo"].get<std::string>()));
            return v;
        };
        auto main_viu = nomes("main");
        auto painel_viu = nomes("painel-1");
        auto tem = [](const std::vector<std::string>& v, const std::string& s) {
            return std::find(v.begin(), v.end(), s) != v.end();
        };
        verificar(e, tem(main_viu, "para-todos@*") && tem(painel_viu, "para-todos@*"), "evento para todas as janelas");
        verificar(e, tem(main_viu, "so-main@main") && !tem(painel_viu, "so-main@main"), "evento para um rótulo só");
        verificar(e, tem(painel_viu, "da-pagina@painel-1") && !tem(main_viu, "da-pagina@painel-1"),
                  "evento entre páginas");
        verificar(e, e.eventos["outra"].empty(), "rótulo fora da lista não recebe eventos");
        for (auto& ev : e.eventos["main"])
            if (ev["evento"] == "para-todos")
                verificar(e, ev["payload"] == trelvo::nucleo::Json{{"n", 1}}, "payload do evento");
        auto viu = [&](const char* rotulo, const char* ev) {
            auto& v = e.janela_eventos[rotulo];
            return std::find(v.begin(), v.end(), ev) != v.end();
        };
        verificar(e, viu("painel-1", "foco_ganho") && viu("main", "foco_ganho") && viu("painel-1", "foco_perdido"),
                  "focar traz a janela à frente e avisa ganho e perda de foco");

        // What the window manager sees of the hints.
        auto xprop = [&](const char* rotulo) {
            auto id = a.janela(rotulo)->janela_nativa();
            if (!id) return std::string();
            return teste::saida_de("xprop -id " + std::to_string(*id) + " _NET_WM_STATE _NET_WM_WINDOW_TYPE 2>&1");
        };
        auto p1 = xprop("painel-1");
        verificar(e,
                  p1.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos &&
                      p1.find("_NET_WM_STATE_SKIP_PAGER") != std::string::npos &&
                      p1.find("_NET_WM_STATE_ABOVE") != std::string::npos,
                  "fora da barra de tarefas e sempre no topo: " + p1);
        auto p2 = xprop("painel-2");
        verificar(e, p2.find("_NET_WM_WINDOW_TYPE_DOCK") != std::string::npos,
                  "tipo doca mudado enquanto oculta: " + p2);
        verificar(e, !a.janela("main")->definir_tipo_doca(true).ok(), "tipo doca recusado com a janela visível");
        auto ou = xprop("outra");
        verificar(e, ou.find("_NET_WM_WINDOW_TYPE_DOCK") != std::string::npos, "tipo doca: " + ou);
        int web = 0;
        for (const auto& p : bancada::arvore_de_processos(getpid())) web += p.nome.rfind("WebKitWebProces", 0) == 0;
        verificar(e, web == 1, "todas as webviews num só processo web: " + std::to_string(web));
        {
            // The loading steps of the first window, in order; one web process launched.
            std::lock_guard lc(e.mc);
            std::string vistos;
            for (const auto& k : e.carga) vistos += k + " ";
            auto onde = [&](const std::string& k) {
                auto it = std::find(e.carga.begin(), e.carga.end(), k);
                return it == e.carga.end() ? -1 : static_cast<int>(it - e.carga.begin());
            };
            bool em_ordem = true;
            int antes = -1;
            for (const char* k : {"contexto-web", "vista:main", "processo-web", "janela:main", "carga-iniciada:main",
                                  "carga-confirmada:main", "carga-concluida:main"}) {
                em_ordem &= onde(k) > antes;
                antes = onde(k);
            }
            verificar(e,
                      em_ordem && std::count(e.carga.begin(), e.carga.end(), "processo-web") == 1 &&
                          onde("carga-concluida:painel-1") > onde("janela:painel-1"),
                      "etapas da carga em ordem: " + vistos);
        }
        auto pos = a.janela("painel-1")->posicao_externa();
        verificar(e, pos.ok() && pos->x >= 500 && pos->x < 520, "posição externa consultada");
        // The exit flushes a window whose page is being loaded again after its own flush: the
        // first flush is answered at once, the exit's later, by then from a document that the
        // reload has replaced. The exit does not wait on the page that went.
        auto recarregada = a.janela("painel-1");
        recarregada->avaliar_script(R"({
          let n = 0;
          window.__trelvo_descarregar = () => (n++ === 0 ? Promise.resolve() : new Promise((r) => setTimeout(r, 3000)));
        })");
        recarregada->reciclar();
        app_ptr->sair(e.falhas ? 1 : 0);
    };

    // Never hang: a stuck scenario fails. Joined as soon as the loop ends, so
    // it never outlives the shell it would stop (the exit may be slow).
    trelvo::nucleo::Trabalhador vigia("vigia", "teste");
    const auto vigia_iniciado = vigia.iniciar([&a, &vigia, estado, &log_do_shell] {
        if (!vigia.dormir_por(std::chrono::seconds(200))) return;
        // What it waited on: the pages that reported, the loading steps, the web processes that died.
        std::string prontos, carga;
        {
            std::lock_guard lk(estado->m);
            for (const auto& r : estado->prontos) prontos += " " + r;
        }
        {
            std::lock_guard lk(estado->mc);
            for (const auto& k : estado->carga) carga += " " + k;
        }
        std::string quedas;
        for (const auto& l : teste::linhas(log_do_shell()))
            if (l.find("processo web") != std::string::npos) quedas += "\n  " + l;
        std::fprintf(stderr, "FALHA tempo esgotado; prontos:%s; carga:%s%s\n", prontos.c_str(), carga.c_str(),
                     quedas.c_str());
        a.sair(2);
    });
    verificar(*estado, vigia_iniciado.ok(), "vigia iniciado");

    // The main-thread queue keeps the order of posts from several threads.
    std::vector<int> ordem;
    {
        trelvo::nucleo::GrupoDeThreads postadoras;
        for (int t = 0; t < 4; ++t) {
            const auto iniciada = postadoras.iniciar("postadora", "teste", [&a, &ordem, t] {
                for (int i = 0; i < 50; ++i) a.no_principal([&ordem, t, i] { ordem.push_back(t * 1000 + i); });
            });
            verificar(*estado, iniciada.ok(), "thread que posta iniciada");
        }
        postadoras.parar_e_juntar();
    }

    // Tray without a tray host: built, looked up, changed; a second one with the id is refused.
    OpcoesBandeja ob;
    ob.id = "velunor";
    ob.dica = "Velunor";
    ob.menu = {{"bandeja-config", "Configurações"}, ItemMenu::separacao(), {"bandeja-sair", "Sair do Velunor"}};
    auto bandeja = a.criar_bandeja(ob);
    verificar(*estado, bandeja.ok(), "bandeja criada");
    verificar(*estado, !a.criar_bandeja(ob).ok() && a.bandeja("velunor") != nullptr, "bandeja por id, sem repetição");
    if (bandeja) verificar(*estado, (*bandeja)->definir_menu({{"x", "X"}}).ok(), "menu da bandeja trocado");

    std::vector<std::string> execucao;
    int codigo = a.executar([&](Aplicacao&, const EventoExecucao& ev) {
        const char* nomes[] = {"pronto", "saida_pedida", "saida"};
        execucao.push_back(std::string(nomes[static_cast<int>(ev.tipo)]) + ":" + std::to_string(ev.codigo));
    });
    vigia.parar();
    roteiros.parar_e_juntar();
    respostas.parar_e_juntar();
    bool em_ordem = ordem.size() == 200;
    for (int t = 0; t < 4 && em_ordem; ++t) {
        int anterior = -1;
        for (int v : ordem)
            if (v / 1000 == t) {
                em_ordem &= v % 1000 == anterior + 1;
                anterior = v % 1000;
            }
    }
    verificar(*estado, em_ordem, "fila da thread principal em ordem");
    verificar(*estado,
              execucao == std::vector<std::string>{"pronto:0", "saida_pedida:" + std::to_string(codigo),
                                                   "saida:" + std::to_string(codigo)},
              "eventos de execução em ordem");
    verificar(*estado, !a.no_principal([] {}), "nada é aceito depois do fim");
    // What a command the program's exit gave up waiting for may still ask, from a thread of its
    // own, of the application kept past its loop: each post refused at once, nothing blocks, the
    // windows still answer from what they knew.
    {
        bool recusado = false;
        trelvo::nucleo::Trabalhador tardio("tardio", "teste");
        const auto tardio_iniciado = tardio.iniciar([&a, &recusado] {
            OpcoesJanela o;
            o.rotulo = "tardia";
            o.pagina = "index.html";
            auto main = a.janela("main");
            a.emitir("tardio", nullptr);
            recusado = !a.depois(std::chrono::milliseconds(0), [] {}) && !a.criar_janela(o).ok() && main &&
                       main->janela_nativa().ok() && !main->mostrar().ok() && !a.janela("tardia");
        });
        tardio.parar();
        verificar(*estado, tardio_iniciado.ok() && recusado, "um comando tardio é recusado pela casca encerrada");
    }
    {
        const std::string log = log_do_shell();
        verificar(*estado,
                  log.find("painel-1 não confirmou") == std::string::npos &&
                      log.find("pendente da página de painel-1") == std::string::npos,
                  "a saída não espera pela página que um recarregamento substituiu");
    }
    // The application goes, and its windows with it: one left on the display would still run
    // the signals and event filters of the window objects that went.
    std::vector<std::uint64_t> nativas;
    for (const auto& r : a.rotulos())
        if (auto j = a.janela(r))
            if (auto n = j->janela_nativa(); n.ok()) nativas.push_back(*n);
    app_ptr.reset();
    app->reset();
    std::string restantes;
    for (std::uint64_t n : nativas)
        if (existe_no_x(n)) restantes += " " + std::to_string(n);
    verificar(*estado, nativas.size() >= 2 && restantes.empty(),
              std::to_string(nativas.size()) + " janelas vão com a aplicação; ficaram:" + restantes);
    if (estado->falhas && codigo == 0) codigo = 1;
    std::printf("%s (%d falhas)\n", codigo == 0 ? "PASSOU" : "FALHOU", estado->falhas);
    return codigo;
}
