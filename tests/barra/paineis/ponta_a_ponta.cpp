// End to end on a real display (run under com-xvfb, once per window
// manager): the bar window, docked at the top as the program docks it, asks
// for a panel; the spare panel window is placed beside its tile, its page
// gets the subject, reports ready with its size (shown at it, with the focus), fits again, closes
// on a real Escape key, and its window loads its page again to serve
// the next panel, whose first frame on screen is its own, never the last
// panel's; that panel closes when another program's window stays in front.
// The bar is never pinned back meanwhile. The panel
// page's part is driven by script evaluation, so the test needs no front-end
// build. Exit code 0 when every check holds.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include <fstream>

#include "aplicacao/casca_ponte.hpp"
#include "aplicacao/tarefas.hpp"
#include "barra/barra_linux.hpp"
#include "barra/paineis/paineis.hpp"
#include "casca/gtk.hpp"
#include "ferramentas/gerenciador.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/x11/x11_area_de_trabalho.hpp"
#include "plataforma/x11/x11_em_frente.hpp"
#include "plataforma/x11/x11_janela_simples.hpp"

// Last: Xlib's macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status

using namespace trelvo;
using namespace trelvo::barra;
using namespace std::chrono_literals;

namespace {

const char* kPagina = R"html(<!doctype html>
<html><head><meta charset="utf-8"><script src="./t.js"></script></head>
<body style="margin: 0; background: rgb(128, 128, 128)"><div id="assunto">painel</div></body></html>)html";
// The page keeps one colour, as the panels' pages do; each subject fills it with a colour of its
// own. The second subject comes late, as on a loaded machine: its window is shown by the 700 ms
// re-focus before its page painted it, then reports ready once that frame is painted.
const char* kScript = R"(
const N = window.__TRELVO__;
N.aoEvento((evento, payload) => {
  N.invocar('teste_evento', { evento, payload });
  if (evento !== 'painel-abrir') return;
  const pintar = () => {
    const a = document.getElementById('assunto');
    a.style.cssText = 'position: fixed; inset: 0; background: ' +
      (payload.widget === 'clima' ? 'rgb(200, 0, 0)' : 'rgb(0, 0, 200)');
  };
  if (payload.widget !== 'midia') return pintar();
  setTimeout(() => {
    pintar();
    requestAnimationFrame(() => requestAnimationFrame(() => N.invocar('painel_pronto')));
  }, 1500);
});
addEventListener('keydown', e => {
  if (e.key === 'Escape' && N.rotulo.startsWith('painel-')) N.invocar('fechar_painel', { esc: true });
});
addEventListener('resize', () => N.invocar('teste_tamanho', { largura: innerWidth, altura: innerHeight }));
N.invocar('teste_carregada', {});
// As a panel page does: a spare's page asks for its subject once loaded. A page loaded again in
// its window (the name stays with the window) paints its first frame late, as on a loaded
// machine: the script holds the document's parsing for a while.
if (N.rotulo.startsWith('painel-')) {
  N.invocar('painel_abertura');
  if (window.name === 'de novo') for (const fim = Date.now() + 2000; Date.now() < fim;);
  window.name = 'de novo';
}
)";

class Recursos : public casca::FonteDeRecursos {
public:
    std::optional<casca::Recurso> buscar(std::string_view caminho) const override {
        auto bytes = [](const char* s) { return std::vector<std::uint8_t>(s, s + std::strlen(s)); };
        if (caminho == "/index.html") return casca::Recurso{bytes(kPagina), "text/html"};
        if (caminho == "/t.js") return casca::Recurso{bytes(kScript), "text/javascript"};
        return std::nullopt;
    }
};

struct Estado {
    std::mutex m;
    std::condition_variable cv;
    std::map<std::string, int> carregadas;                     // label -> page loads
    std::map<std::string, std::vector<nucleo::Json>> eventos;  // label -> {evento, payload}
    std::map<std::string, nucleo::Json> resultados;
    std::map<std::string, nucleo::Json> tamanhos;
    int falhas = 0;

    template <typename F>
    bool esperar(F pronto, std::chrono::milliseconds ate = 8000ms) {
        std::unique_lock lk(m);
        return cv.wait_for(lk, ate, pronto);
    }
    void verificar(bool ok, const std::string& o_que) {
        std::lock_guard lk(m);
        std::printf("%s %s\n", ok ? "ok  " : "FALHA", o_que.c_str());
        if (!ok) ++falhas;
    }
};

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PastaTemporaria dados;
    ::setenv("LOCALAPPDATA", dados->c_str(), 1);
    std::printf("gerenciador: %s\n", trelvo::teste::gerenciador_da_execucao().nome.c_str());
    auto estado = std::make_shared<Estado>();
    EstadoDaJanelaDaBarra barra;
    barra.altura_px = altura_para_tamanho(nucleo::TamanhoBarra::Media);
    std::unique_ptr<BarraLinux> barra_linux;

    nucleo::PoolBloqueante pool;
    nucleo::Despachante despachante(pool);

    casca::Construcao c;
    c.contexto.info = {"Velunor", "0.9.0", "app.velunor.teste"};
    c.contexto.recursos = std::make_shared<Recursos>();
    // The program's bar window, docked at the top when the shell starts.
    casca::OpcoesJanela main;
    main.rotulo = "main";
    main.titulo = "barra";
    main.largura = 800;
    main.altura = 44;
    main.redimensionavel = false;
    main.visivel = false;
    main.decorada = false;
    main.sempre_no_topo = true;
    main.fora_da_barra_de_tarefas = true;
    main.focada = true;
    c.contexto.janelas.push_back(main);
    c.configurar = [&](casca::Aplicacao& a) -> nucleo::Status {
        OpcoesBarraLinux ob;
        auto r = iniciar_barra_linux(a, a.janela("main"), barra, false, std::move(ob));
        if (!r) return nucleo::erro(r.erro());
        barra_linux = std::move(r.valor());
        return nucleo::Status{};
    };
    c.ao_comando = [estado, &despachante](casca::ChamadaIpc ch) {
        if (ch.comando.rfind("teste_", 0) != 0) {
            nucleo::atender_chamada(despachante, aplicacao::chamada_da_casca(std::move(ch)));
            return;
        }
        {
            std::lock_guard lk(estado->m);
            if (ch.comando == "teste_carregada") ++estado->carregadas[ch.rotulo];
            if (ch.comando == "teste_evento") estado->eventos[ch.rotulo].push_back(ch.args);
            if (ch.comando == "teste_resultado") estado->resultados[ch.args.value("caso", "")] = ch.args["v"];
            if (ch.comando == "teste_tamanho") estado->tamanhos[ch.rotulo] = ch.args;
        }
        estado->cv.notify_all();
        ch.resposta->ok(nullptr);
    };

    casca::gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    auto criada = casca::gtk::criar_aplicacao(std::move(c), og);
    if (!criada) {
        std::fprintf(stderr, "falha ao criar: %s\n", criada.erro().c_str());
        return 1;
    }
    std::shared_ptr<casca::Aplicacao> app = *criada;

    nucleo::GrupoDeThreads tarefas;
    OpcoesPaineis op;
    op.em_frente = plataforma::criar_janela_em_frente_x11();
    op.iniciar_tarefa = [&](std::string nome, std::function<void()> corpo) {
        const std::string qual = nome;
        const auto iniciada = tarefas.iniciar(std::move(nome), "painel", std::move(corpo));
        estado->verificar(iniciada.ok(), "tarefa " + qual + " iniciada");
    };
    op.usar_portugues = [](nucleo::IdiomaConfig) { return true; };
    auto frente = op.em_frente;
    auto paineis = instalar_paineis(*app, barra, std::move(op));
    instalar_comandos_paineis(despachante, paineis);

    nucleo::Trabalhador roteiro("roteiro", "teste");
    std::function<void()> passos;
    auto cenario = [&] {
        try {
            passos();
        } catch (const std::exception& ex) {
            estado->verificar(false, std::string("exceção no roteiro: ") + ex.what());
            app->sair(1);
        }
    };
    passos = [&] {
        auto& e = *estado;
        // A web process starting on a busy machine may take a while.
        auto carregada = [&](const std::string& r, int vezes = 1) {
            return e.esperar([&] { return e.carregadas[r] >= vezes; }, 30000ms);
        };
        e.verificar(carregada("main"), "página da barra carregada");
        auto barra_janela = app->janela("main");
        const nucleo::IdJanela id_barra = barra_janela->janela_nativa().valor();
        auto area = plataforma::abrir_area_de_trabalho_x11();
        bool docada = false;
        for (int i = 0; i < 100 && !docada; ++i) {
            auto info = area->info(id_barra);
            docada = info && info->visivel && info->retangulo == plataforma::Retangulo{0, 0, 1920, 54};
            if (!docada) std::this_thread::sleep_for(50ms);
        }
        e.verificar(docada && barra.retangulo_da_barra.ler() == plataforma::Caixa{0, 0, 1920, 54},
                    "barra docada no topo");

        // The spare panel is built hidden and its page loads while it waits.
        paineis->preparar_painel_reserva();
        e.verificar(paineis->painel_reserva() == std::optional<std::string>("painel-1"), "janela reserva criada");
        e.verificar(carregada("painel-1"), "página da reserva carregada enquanto oculta");
        auto painel = app->janela("painel-1");
        e.verificar(painel && painel->visivel().valor() == false, "reserva oculta");

        barra_janela->avaliar_script(R"(
          window.__TRELVO__.invocar('abrir_painel', { widget: 'clima', centro: 960, largura: 300, altura: 200 })
            .then(v => window.__TRELVO__.invocar('teste_resultado', { caso: 'abrir', v }),
                  err => window.__TRELVO__.invocar('teste_resultado', { caso: 'abrir', v: 'erro: ' + err }));
        )");
        e.verificar(e.esperar([&] { return e.resultados.count("abrir") > 0; }), "abrir_painel respondeu");
        {
            std::lock_guard lk(e.m);
            std::printf("     abrir -> %s\n", e.resultados["abrir"].dump().c_str());
        }
        e.verificar(e.resultados["abrir"].is_null(), "abrir_painel responde null");
        e.verificar(e.esperar([&] {
            for (auto& ev : e.eventos["painel-1"])
                if (ev["evento"] == "painel-abrir" && ev["payload"]["widget"] == "clima") return true;
            return false;
        }),
                    "a página do painel recebe painel-abrir");
        e.verificar(e.esperar([&] {
            for (auto& ev : e.eventos["main"])
                if (ev["evento"] == "cartao-aberto" && ev["payload"]["aberto"] == true) return true;
            return false;
        }),
                    "a barra recebe cartao-aberto aberto");

        // The panel page: asks its subject, reports ready with the size it measured (the window takes
        // it as it shows), then fits again as its content grows.
        painel->avaliar_script(R"((async () => {
          const N = window.__TRELVO__;
          const r = (caso, v) => N.invocar('teste_resultado', { caso, v });
          try {
            await r('abertura', await N.invocar('painel_abertura'));
            await r('pronto', await N.invocar('painel_pronto', { altura: 229.3 }));
          } catch (err) { await r('erro', String(err)); }
        })();)");
        e.verificar(e.esperar([&] { return e.resultados.count("pronto") || e.resultados.count("erro"); }),
                    "a página do painel informou pronto");
        e.verificar(e.esperar([&] {
            return e.tamanhos["painel-1"] == nucleo::Json{{"largura", 300}, {"altura", 230}};
        }) && painel->visivel().valor(),
                    "mostrado com a altura do relato de pronto");
        painel->avaliar_script(R"((async () => {
          const N = window.__TRELVO__;
          const r = (caso, v) => N.invocar('teste_resultado', { caso, v });
          try {
            await r('ajuste', await N.invocar('ajustar_painel', { altura: 249.3 }));
          } catch (err) { await r('erro', String(err)); }
        })();)");
        e.verificar(e.esperar([&] { return e.resultados.count("ajuste") || e.resultados.count("erro"); }),
                    "a página do painel terminou");
        {
            std::lock_guard lk(e.m);
            std::printf("     abertura=%s ajuste=%s erro=%s\n", e.resultados["abertura"].dump().c_str(),
                        e.resultados["ajuste"].dump().c_str(), e.resultados["erro"].dump().c_str());
        }
        e.verificar(e.resultados["abertura"] == nucleo::Json::parse(R"({"widget":"clima"})"),
                    "painel_abertura dá o assunto");
        e.verificar(e.resultados["pronto"].is_null(), "painel_pronto com o tamanho responde null");
        e.verificar(e.resultados["ajuste"] == 250, "ajustar_painel aplica 250");

        // Shown beside its tile, at its page's size, in front.
        auto em_frente = [&] { return frente->em_frente() == painel->janela_nativa().valor(); };
        bool na_frente = false;
        for (int i = 0; i < 60 && !na_frente; ++i) {
            std::this_thread::sleep_for(100ms);
            na_frente = em_frente();
        }
        e.verificar(painel->visivel().valor(), "painel visível");
        e.verificar(na_frente, "painel é a janela ativa");
        auto t = painel->tamanho_interno();
        e.verificar(t && t->largura == 300 && t->altura == 250,
                    "tamanho do painel " + (t ? std::to_string(t->largura) + "x" + std::to_string(t->altura) : ""));
        // Where the window manager has put it once it answered (a manager may
        // first map it elsewhere and then take the position asked again).
        std::optional<plataforma::Retangulo> na_tela;
        for (int i = 0; i < 100; ++i) {
            auto info = area->info(painel->janela_nativa().valor());
            na_tela = info ? info->retangulo : std::nullopt;
            if (na_tela == plataforma::Retangulo{810, 62, 1110, 312}) break;
            std::this_thread::sleep_for(50ms);
        }
        e.verificar(na_tela == plataforma::Retangulo{810, 62, 1110, 312},
                    "na tela, logo abaixo da barra: " + trelvo::teste::descrever(na_tela));
        std::optional<casca::Posicao> p;
        for (int i = 0; i < 40; ++i) {
            auto r = painel->posicao_externa();
            p = r ? std::optional<casca::Posicao>(*r) : std::nullopt;
            if (p && std::abs(p->x - 810) <= 2 && std::abs(p->y - 62) <= 2) break;
            std::this_thread::sleep_for(50ms);
        }
        e.verificar(p && std::abs(p->x - 810) <= 2 && std::abs(p->y - 62) <= 2,
                    "painel ao lado do bloco " + (p ? std::to_string(p->x) + "," + std::to_string(p->y) : ""));
        e.verificar(e.esperar([&] {
            return e.tamanhos["painel-1"] == nucleo::Json{{"largura", 300}, {"altura", 250}};
        }),
                    "a página do painel vê o novo tamanho");

        // A real Escape key in the focused panel closes it.
        std::system("xdotool key Escape");
        bool fechado = false;
        for (int i = 0; i < 60 && !fechado; ++i) {
            std::this_thread::sleep_for(100ms);
            auto v = painel->visivel();
            fechado = !paineis->rotulo_atual() && (!v || !*v);
        }
        e.verificar(fechado, "Escape fecha o painel");
        e.verificar(e.esperar([&] {
            auto& v = e.eventos["main"];
            return !v.empty() && v.back()["evento"] == "cartao-aberto" &&
                   v.back()["payload"] ==
                       nucleo::Json::parse(R"({"geracao":1,"aberto":false,"esc":true,"widget":null})");
        }),
                    "a barra recebe o cartão fechado com Escape");

        // Its window stays and loads its page again, then is the spare.
        e.verificar(app->janela("painel-1") == painel && carregada("painel-1", 2),
                    "a janela do painel fechado carrega a página de novo");
        bool de_volta = false;
        for (int i = 0; i < 100 && !de_volta; ++i) {
            de_volta = paineis->painel_reserva() == std::optional<std::string>("painel-1");
            if (!de_volta) std::this_thread::sleep_for(50ms);
        }
        e.verificar(de_volta, "e volta a ser a reserva");

        // Another window staying in front closes the next panel.
        std::this_thread::sleep_for(450ms);  // past the re-open suppression
        Display* tela = XOpenDisplay(nullptr);
        barra_janela->avaliar_script(
            "window.__TRELVO__.invocar('abrir_painel', { widget: 'midia', centro: 100, largura: 300, altura: 200 })"
            ".then(v => window.__TRELVO__.invocar('teste_resultado', { caso: 'abrir2', v }));");
        e.verificar(e.esperar([&] { return e.resultados.count("abrir2") > 0; }), "segundo painel aberto");
        const auto rotulo2 = paineis->rotulo_atual().value_or("");
        auto painel2 = app->janela(rotulo2);
        e.verificar(painel2 == painel, "o segundo painel na janela do primeiro: " + rotulo2);
        if (painel2 && tela) {
            // What the screen shows at the panel's middle, from the moment it is shown until its
            // own colour: never the first panel's.
            int vermelhos = 0, amostras = 0;
            bool azul = false;
            const auto fim = std::chrono::steady_clock::now() + 20s;
            while (!azul && std::chrono::steady_clock::now() < fim) {
                auto v = painel2->visivel();
                auto info = area->info(painel2->janela_nativa().valor());
                if (v && *v && info && info->visivel && info->retangulo && info->retangulo->largura() > 0) {
                    const int x = info->retangulo->esquerda + info->retangulo->largura() / 2;
                    const int y = info->retangulo->topo + info->retangulo->altura() / 2;
                    if (XImage* img = XGetImage(tela, DefaultRootWindow(tela), x, y, 1, 1, AllPlanes, ZPixmap)) {
                        const unsigned long px = XGetPixel(img, 0, 0);
                        XDestroyImage(img);
                        const int r = (px >> 16) & 0xff, b = px & 0xff;
                        if (amostras == 0) std::printf("     primeiro pixel %06lx em %d,%d\n", px & 0xffffff, x, y);
                        ++amostras;
                        vermelhos += r > 150 && b < 60;
                        azul = b > 150 && r < 60;
                    }
                }
                if (!azul) std::this_thread::sleep_for(5ms);
            }
            e.verificar(azul && vermelhos == 0,
                        "o primeiro quadro do segundo painel é o dele: " + std::to_string(amostras) + " amostras, " +
                            std::to_string(vermelhos) + " com a cor do primeiro");
            bool focado = false;
            for (int i = 0; i < 60 && !focado; ++i) {
                std::this_thread::sleep_for(100ms);
                focado =
                    frente->em_frente() == painel2->janela_nativa().valor() && paineis->painel_atual_com_foco(rotulo2);
            }
            e.verificar(focado, "segundo painel focado");
            const std::uint64_t geracao = paineis->cartao_aberto().geracao;
            // Another program's window comes to the front and stays there.
            auto outra = plataforma::JanelaX11Simples::criar("Outro programa", "outro", {300, 300, 400, 300},
                                                             static_cast<std::uint32_t>(::getppid()));
            outra->mostrar();
            outra->ativar();
            bool fechou = false;
            for (int i = 0; i < 60 && !fechou; ++i) {
                std::this_thread::sleep_for(100ms);
                const auto cartao = paineis->cartao_aberto();
                fechou = cartao.geracao == geracao && !cartao.aberto;
            }
            e.verificar(fechou, "perda de foco fecha o painel");
            auto u = paineis->ultimo_fechamento();
            e.verificar(u && u->first == "midia", "último fechamento registrado");
        }

        if (tela) XCloseDisplay(tela);

        // Nobody moved the bar: it was never pinned back.
        std::ifstream log(*dados / "Trelvo" / "trelvo.log");
        int fixacoes = 0;
        for (std::string l; std::getline(log, l);) {
            if (l.find("barra fora do lugar") == std::string::npos &&
                l.find("o gerenciador de janelas não deixa a barra no lugar") == std::string::npos)
                continue;
            ++fixacoes;
            std::printf("      %s\n", l.c_str());
        }
        e.verificar(fixacoes == 0, "a barra nunca voltou ao lugar");
        app->sair(e.falhas ? 1 : 0);
    };

    int codigo = app->executar([&](casca::Aplicacao&, const casca::EventoExecucao& ev) {
        if (ev.tipo == casca::TipoEventoExecucao::pronto && !roteiro.iniciar([&] { cenario(); })) {
            estado->verificar(false, "roteiro iniciado");
            app->sair(1);
        }
    });
    roteiro.parar();
    // The panels' waits (the idle watch among them) end with the application's tasks.
    aplicacao::parar_tarefas_do_app(*app);
    tarefas.parar_e_juntar();
    barra_linux.reset();
    std::printf("%s (%d falhas)\n", codigo == 0 ? "PASSOU" : "FALHOU", estado->falhas);
    return codigo == 0 && estado->falhas == 0 ? 0 : 1;
}
