// Benchmark (run under com-xvfb; figures go to the README):
//  - round trip of a no-op command from the page and back, 3000 calls in a row;
//  - memory (PSS of this process and its web processes) with the bar alone,
//    then with a hidden spare panel and the settings window, all on the real
//    embedded page.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/comum.hpp"
#include "casca/gtk.hpp"
#include "contexto/contexto.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo::casca;
using namespace std::chrono_literals;

namespace {

long medir(const char* quando) {
    long total = 0;
    std::printf("memória (%s):\n", quando);
    for (const auto& p : bancada::arvore_de_processos(getpid())) {
        std::printf("  %-22s pid %-7d PSS %7ld KiB\n", p.nome.c_str(), p.pid, p.pss);
        total += p.pss;
    }
    std::printf("  total PSS %ld KiB (%.1f MiB)\n", total, total / 1024.0);
    return total;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Construcao c;
    c.contexto = trelvo::contexto::criar_contexto();
    c.contexto.janelas[0].visivel = true;
    c.contexto.janelas[0].scripts_iniciais.push_back(R"(
      window.__medirIdaEVolta = async (n) => {
        const N = window.__TRELVO__;
        for (let i = 0; i < 200; i++) await N.invocar('nada');
        const t = [];
        const inicio = performance.now();
        for (let i = 0; i < n; i++) {
          const a = performance.now();
          await N.invocar('nada');
          t.push(performance.now() - a);
        }
        const total = performance.now() - inicio;
        t.sort((x, y) => x - y);
        N.invocar('ida-e-volta', { n, mediaMs: total / n, medianaMs: t[n >> 1], p99Ms: t[Math.floor(n * 0.99)] });
      };
      addEventListener('load', () => window.__TRELVO__.invocar('carregou'));
    )");
    std::shared_ptr<Aplicacao> app;
    // Measures the memory once the round trips are done; joined when the run ends.
    trelvo::nucleo::Trabalhador medicao("medicao", "desempenho");
    c.ao_comando = [&](ChamadaIpc ch) {
        if (ch.comando == "nada") return ch.resposta->ok(nullptr);
        ch.resposta->ok(nullptr);
        if (ch.comando == "carregou" && ch.rotulo == "main") {
            app->janela("main")->avaliar_script("__medirIdaEVolta(3000)");
        } else if (ch.comando == "ida-e-volta") {
            std::printf("ida e volta de um comando vazio: %s\n", ch.args.dump().c_str());
            const auto iniciada = medicao.iniciar([&] {
                if (!medicao.dormir_por(3s)) return;
                long so_barra = medir("só a barra");
                OpcoesJanela reserva;
                reserva.rotulo = "painel-1";
                reserva.titulo = "Velunor";
                reserva.largura = 280;
                reserva.altura = 200;
                reserva.x = -32000;
                reserva.y = -32000;
                reserva.visivel = false;
                reserva.decorada = false;
                reserva.fora_da_barra_de_tarefas = true;
                app->criar_janela(reserva);
                OpcoesJanela config;
                config.rotulo = "config";
                config.titulo = "Configurações";
                config.largura = 760;
                config.altura = 600;
                config.centralizada = true;
                config.soltar_arquivos = false;
                app->criar_janela(config);
                if (!medicao.dormir_por(5s)) return;
                long tres = medir("barra, painel reserva e configurações");
                std::printf("as duas janelas a mais somam %ld KiB (%.1f MiB)\n", tres - so_barra,
                            (tres - so_barra) / 1024.0);
                app->sair(0);
            });
            if (!iniciada) {
                std::fprintf(stderr, "%s\n", iniciada.erro().c_str());
                app->sair(1);
            }
        }
    };
    gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    const int codigo = bancada::executar_gtk(std::move(c), og, app);
    medicao.parar();
    return codigo;
}
