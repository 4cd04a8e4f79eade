// End to end on a real display (run under com-xvfb): the bar window asks for
// a panel; the spare panel window is placed beside its tile, its page gets
// the subject, sizes itself, reports ready, is shown with the focus and
// closes on a real Escape key. The panel page's part is driven by script
// evaluation, so the test needs no front-end build. Exit code 0 when every
// check holds.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "barra/paineis/paineis.hpp"
#include "casca/gtk.hpp"
#include "nucleo/despacho/casca_ponte.hpp"
#include "nucleo/despacho/despacho.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/x11/paineis/x11_em_frente.hpp"

using namespace trelvo;
using namespace std::chrono_literals;

namespace {

const char* kPagina = R"(<!doctype html>
<html><head><meta charset="utf-8"><script src="./t.js"></script></head><body>painel</body></html>)";
const char* kScript = R"(
const N = window.__TRELVO__;
N.aoEvento((evento, payload) => N.invocar('teste_evento', { evento, payload }));
addEventListener('keydown', e => {
  if (e.key === 'Escape' && N.rotulo.startsWith('painel-')) N.invocar('fechar_painel', { esc: true });
});
addEventListener('resize', () => N.invocar('teste_tamanho', { largura: innerWidth, altura: innerHeight }));
N.invocar('teste_carregada', {});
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
    std::map<std::string, bool> carregadas;
    std::map<std::string, std::vector<Json>> eventos;  // label -> {evento, payload}
    std::map<std::string, Json> resultados;
    std::map<std::string, Json> tamanhos;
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
    auto estado = std::make_shared<Estado>();
    EstadoDaBarra barra;
    barra.retangulo_da_barra.gravar(Caixa{0, 0, 1920, 54});
    barra.na_base = false;
    barra.dpi_da_barra = 96;

    PoolBloqueante pool;
    Despachante despachante(pool);

    casca::Construcao c;
    c.contexto.info = {"Velunor", "0.9.0", "app.velunor.teste"};
    c.contexto.recursos = std::make_shared<Recursos>();
    casca::OpcoesJanela main;
    main.rotulo = "main";
    main.titulo = "barra";
    main.largura = 1920;
    main.altura = 54;
    main.x = 0;
    main.y = 0;
    main.decorada = false;
    main.focada = false;
    c.contexto.janelas.push_back(main);
    c.ao_comando = [estado, &despachante](casca::ChamadaIpc ch) {
        if (ch.comando.rfind("teste_", 0) != 0) {
            atender_chamada(despachante, chamada_da_casca(std::move(ch)));
            return;
        }
        {
            std::lock_guard lk(estado->m);
            if (ch.comando == "teste_carregada") estado->carregadas[ch.rotulo] = true;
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

    std::mutex mt;
    std::vector<std::thread> tarefas;
    OpcoesPaineis op;
    op.em_frente = criar_janela_em_frente_x11();
    op.iniciar_tarefa = [&](std::string nome, std::function<void()> corpo) {
        std::lock_guard lk(mt);
        tarefas.push_back(iniciar_thread(std::move(nome), "painel", std::move(corpo)));
    };
    op.usar_portugues = [](IdiomaConfig) { return true; };
    auto frente = op.em_frente;
    auto paineis = instalar_paineis(*app, barra, std::move(op));
    instalar_comandos_paineis(despachante, paineis);

    std::thread roteiro;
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
        auto carregada = [&](const std::string& r) { return e.esperar([&] { return e.carregadas[r]; }); };
        e.verificar(carregada("main"), "página da barra carregada");
        auto barra_janela = app->janela("main");
        barra.janela_da_barra = barra_janela->janela_nativa().valor();

        // The spare panel is built hidden and its page loads while it waits.
        preparar_painel_reserva(*app, 0ms);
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

        // The panel page: asks its subject, sizes itself, reports ready.
        painel->avaliar_script(R"((async () => {
          const N = window.__TRELVO__;
          const r = (caso, v) => N.invocar('teste_resultado', { caso, v });
          try {
            await r('abertura', await N.invocar('painel_abertura'));
            await r('ajuste', await N.invocar('ajustar_painel', { altura: 249.3 }));
            await r('pronto', await N.invocar('painel_pronto'));
          } catch (err) { await r('erro', String(err)); }
        })();)");
        e.verificar(e.esperar([&] { return e.resultados.count("pronto") || e.resultados.count("erro"); }),
                    "a página do painel terminou");
        {
            std::lock_guard lk(e.m);
            std::printf("     abertura=%s ajuste=%s erro=%s\n", e.resultados["abertura"].dump().c_str(),
                        e.resultados["ajuste"].dump().c_str(), e.resultados["erro"].dump().c_str());
        }
        e.verificar(e.resultados["abertura"] == Json::parse(R"({"widget":"clima"})"), "painel_abertura dá o assunto");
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
        auto p = painel->posicao_externa();
        e.verificar(p && std::abs(p->x - 810) <= 2 && std::abs(p->y - 62) <= 2,
                    "painel ao lado do bloco " + (p ? std::to_string(p->x) + "," + std::to_string(p->y) : ""));
        e.verificar(e.esperar([&] { return e.tamanhos["painel-1"] == Json{{"largura", 300}, {"altura", 250}}; }),
                    "a página do painel vê o novo tamanho");

        // A real Escape key in the focused panel closes it.
        std::system("xdotool key Escape");
        bool fechado = false;
        for (int i = 0; i < 60 && !fechado; ++i) {
            std::this_thread::sleep_for(100ms);
            fechado = app->janela("painel-1") == nullptr;
        }
        e.verificar(fechado, "Escape fecha o painel");
        e.verificar(e.esperar([&] {
            auto& v = e.eventos["main"];
            return !v.empty() && v.back()["evento"] == "cartao-aberto" &&
                   v.back()["payload"] == Json::parse(R"({"geracao":1,"aberto":false,"esc":true,"widget":null})");
        }),
                    "a barra recebe o cartão fechado com Escape");

        // Another window staying in front closes the next panel.
        std::this_thread::sleep_for(450ms);  // past the re-open suppression
        barra_janela->avaliar_script(
            "window.__TRELVO__.invocar('abrir_painel', { widget: 'midia', centro: 100, largura: 300, altura: 200 })"
            ".then(v => window.__TRELVO__.invocar('teste_resultado', { caso: 'abrir2', v }));");
        e.verificar(e.esperar([&] { return e.resultados.count("abrir2") > 0; }), "segundo painel aberto");
        const auto rotulo2 = paineis->rotulo_atual().value_or("");
        auto painel2 = app->janela(rotulo2);
        e.verificar(painel2 != nullptr, "segundo painel: " + rotulo2);
        if (painel2) {
            paineis->painel_pronto(rotulo2);  // as its page would
            bool focado = false;
            for (int i = 0; i < 60 && !focado; ++i) {
                std::this_thread::sleep_for(100ms);
                focado = frente->em_frente() == painel2->janela_nativa().valor() &&
                         paineis->painel_atual_com_foco(rotulo2);
            }
            e.verificar(focado, "segundo painel focado");
            (void)barra_janela->focar();
            bool fechou = false;
            for (int i = 0; i < 60 && !fechou; ++i) {
                std::this_thread::sleep_for(100ms);
                fechou = app->janela(rotulo2) == nullptr;
            }
            e.verificar(fechou, "perda de foco fecha o painel");
            auto u = paineis->ultimo_fechamento();
            e.verificar(u && u->first == "midia", "último fechamento registrado");
        }
        app->sair(e.falhas ? 1 : 0);
    };

    int codigo = app->executar([&](casca::Aplicacao&, const casca::EventoExecucao& ev) {
        if (ev.tipo == casca::TipoEventoExecucao::pronto)
            roteiro = iniciar_thread("roteiro", "teste", [&] { cenario(); });
    });
    if (roteiro.joinable()) roteiro.join();
    std::vector<std::thread> restantes;
    {
        std::lock_guard lk(mt);
        restantes.swap(tarefas);
    }
    for (auto& t : restantes)
        if (t.joinable()) t.join();
    std::printf("%s (%d falhas)\n", codigo == 0 ? "PASSOU" : "FALHOU", estado->falhas);
    return codigo == 0 && estado->falhas == 0 ? 0 : 1;
}
