// Answers three questions about the web views on this platform (run under
// com-xvfb; see src/casca/README.md):
//  1. does a hidden (unmapped) window's page run its timers and animation
//     frames and see a new size? and a window mapped off-screen?
//  2. does localStorage persist on our origin? (run twice with --pasta DIR)
//  3. is WebGL2 available?
#include <chrono>
#include <cstdio>

#include "bench/comum.hpp"
#include "casca/gtk.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo::casca;
using namespace std::chrono_literals;

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    if (argc == 3 && std::string(argv[1]) == "--pasta") og.pasta_web = argv[2];

    Construcao c;
    c.contexto.info = {"Sonda", "0", "sonda"};
    c.contexto.recursos = std::make_shared<bancada::RecursosSimples>(R"(
      window.__s = { ticks: 0, rafs: 0, tamanhos: [] };
      setInterval(() => __s.ticks++, 100);
      const raf = () => { __s.rafs++; requestAnimationFrame(raf); };
      requestAnimationFrame(raf);
      addEventListener('resize', () => __s.tamanhos.push([innerWidth, innerHeight]));
      const anterior = localStorage.getItem('sonda');
      if (!anterior) localStorage.setItem('sonda', String(Date.now()));
      window.__TRELVO__.invocar('carregou', { anterior });
      window.__relatar = () => {
        const gl = document.createElement('canvas').getContext('webgl2');
        const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
        window.__TRELVO__.invocar('relatorio', Object.assign({}, __s, {
          largura: innerWidth, altura: innerHeight, visibilidade: document.visibilityState,
          webgl2: !!gl, renderizador: gl ? String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)) : null,
        }));
      };
    )");
    auto janela = [](const char* rotulo, bool visivel, double x, double y) {
        OpcoesJanela o;
        o.rotulo = rotulo;
        o.visivel = visivel;
        o.focada = false;
        o.largura = 280;
        o.altura = 200;
        o.x = x;
        o.y = y;
        o.decorada = false;
        return o;
    };
    // painel-movido: mapped on screen, then moved off it.
    c.contexto.janelas = {janela("main", true, 0, 0), janela("painel-oculto", false, -32000, -32000),
                          janela("painel-fora", true, -32000, -32000), janela("painel-movido", true, 300, 300),
                          janela("painel-mapeado", false, 300, 300)};
    c.contexto.janelas.back().oculta_mapeada = true;
    std::shared_ptr<Aplicacao> app;
    // Moves and resizes the windows once every page loaded; joined when the run ends.
    trelvo::nucleo::Trabalhador roteiro("roteiro", "sondagem");
    int carregadas = 0, relatorios = 0;
    c.ao_comando = [&](ChamadaIpc ch) {
        ch.resposta->ok(nullptr);
        if (ch.comando == "carregou") {
            std::printf("%s carregou; localStorage anterior: %s\n", ch.rotulo.c_str(),
                        ch.args["anterior"].dump().c_str());
            if (++carregadas == 5) {
                const auto iniciado = roteiro.iniciar([&] {
                    app->janela("painel-movido")->definir_posicao(-32000, -32000);
                    if (!roteiro.dormir_por(2s)) return;
                    for (auto r : {"main", "painel-oculto", "painel-fora", "painel-movido", "painel-mapeado"})
                        app->janela(r)->definir_tamanho(400, 300);
                    if (!roteiro.dormir_por(1s)) return;
                    for (auto r : {"main", "painel-oculto", "painel-fora", "painel-movido", "painel-mapeado"})
                        app->janela(r)->avaliar_script("__relatar()");
                });
                if (!iniciado) {
                    std::fprintf(stderr, "%s\n", iniciado.erro().c_str());
                    app->sair(1);
                }
            }
        } else if (ch.comando == "relatorio") {
            auto pos = app->janela(ch.rotulo)->posicao_externa();
            std::printf("%s (em 3 s; redimensionada a 400x300 aos 2 s; posição %d,%d): %s\n", ch.rotulo.c_str(),
                        pos ? pos->x : 0, pos ? pos->y : 0, ch.args.dump().c_str());
            if (++relatorios == 5) app->sair(0);
        }
    };
    const int codigo = bancada::executar_gtk(std::move(c), og, app);
    roteiro.parar();
    return codigo;
}
