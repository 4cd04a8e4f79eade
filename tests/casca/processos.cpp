// End to end on a real display (run under com-xvfb): windows of one process
// group share a web process, another group gets its own, and a group's
// process goes away with its last window, so that the next window of the
// group starts afresh; a window recycled instead of closed keeps its group's
// process and loads its page again, and a reply meant for its last document
// never reaches the next one. Exit code 0 when every case holds.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "bench/comum.hpp"
#include "casca/gtk.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo::casca;
using namespace std::chrono_literals;

namespace {

std::set<pid_t> processos_web() {
    std::set<pid_t> r;
    for (const auto& p : bancada::arvore_de_processos(getpid()))
        if (p.nome == "WebKitWebProces") r.insert(p.pid);
    return r;
}

// Polls until `ok` holds or 20 s pass (a loaded machine starts a web process slowly).
template <typename F>
bool ate(F ok) {
    const auto fim = std::chrono::steady_clock::now() + 20s;
    while (!ok()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

struct Estado {
    std::mutex m;
    std::condition_variable cv;
    std::map<std::string, int> carregadas;         // label -> page loads
    std::map<std::string, std::string> respostas;  // label -> what its page last got back
    int falhas = 0;
};

void verificar(Estado& e, bool ok, const std::string& o_que) {
    std::printf("%s %s\n", ok ? "ok  " : "FALHA", o_que.c_str());
    if (!ok) ++e.falhas;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    Construcao c;
    c.contexto.info = {"Processos", "0", "processos"};
    // Each document asks 'lento' once it loaded; window a-3's two documents are answered together
    // once the second has asked, the first document's answer first.
    c.contexto.recursos = std::make_shared<bancada::RecursosSimples>(
        "const N = window.__TRELVO__;"
        "N.invocar('carregou', null);"
        "N.invocar('lento', null).then(v => N.invocar('recebeu', { v }));");
    OpcoesJanela principal;
    principal.rotulo = "main";
    principal.largura = 200;
    principal.altura = 100;
    c.contexto.janelas = {principal};

    Estado e;
    std::shared_ptr<Aplicacao> app;
    const auto carregada = [&](const std::string& r, int vezes = 1) {
        std::unique_lock lk(e.m);
        return e.cv.wait_for(lk, 20s, [&] { return e.carregadas[r] >= vezes; });
    };
    const auto abrir = [&](const std::string& rotulo, const std::string& grupo) {
        OpcoesJanela o;
        o.rotulo = rotulo;
        o.visivel = false;
        o.processo = grupo;
        return app->criar_janela(o).ok() && carregada(rotulo);
    };
    const auto fechar = [&](const std::string& rotulo) {
        if (auto j = app->janela(rotulo)) (void)j->fechar();
        return ate([&] { return !app->janela(rotulo); });
    };

    trelvo::nucleo::Trabalhador cenario("cenario", "teste");
    std::vector<std::shared_ptr<RespostaIpc>> adiadas;  // a-3's, one per document (under e.m)
    c.ao_comando = [&](ChamadaIpc ch) {
        if (ch.comando == "lento") {
            {
                std::lock_guard lk(e.m);
                if (ch.rotulo == "a-3") {
                    adiadas.push_back(ch.resposta);
                } else {
                    ch.resposta->ok(nullptr);
                    return;
                }
            }
            e.cv.notify_all();
            return;
        }
        ch.resposta->ok(nullptr);
        if (ch.comando == "recebeu") {
            {
                std::lock_guard lk(e.m);
                e.respostas[ch.rotulo] = ch.args.value("v", "");
            }
            e.cv.notify_all();
            return;
        }
        if (ch.comando != "carregou") return;
        {
            std::lock_guard lk(e.m);
            ++e.carregadas[ch.rotulo];
        }
        e.cv.notify_all();
        if (ch.rotulo != "main") return;
        const auto iniciado = cenario.iniciar([&] {
            std::set<pid_t> so_main;
            verificar(e, ate([&] { return (so_main = processos_web()).size() == 1; }), "one web process for main");
            verificar(e, abrir("a-1", "a") && abrir("a-2", "a"), "two windows of group a loaded");
            const auto com_a = processos_web();
            verificar(e, com_a.size() == 2, "group a shares one process of its own");
            pid_t pa = 0;
            for (pid_t p : com_a)
                if (!so_main.count(p)) pa = p;
            verificar(e, abrir("b-1", "b") && processos_web().size() == 3, "group b gets another");
            // A web process that dies leaves no window blank: its page loads again in a new one.
            for (pid_t p : processos_web())
                if (!com_a.count(p)) ::kill(p, SIGKILL);
            verificar(e, carregada("b-1", 2), "a window whose web process died loads its page again");
            verificar(e, fechar("a-1") && processos_web().count(pa),
                      "the process stays while a window of its group does");
            verificar(e, fechar("a-2") && ate([&] { return !processos_web().count(pa); }),
                      "the process goes with the last window of its group");
            verificar(e, abrir("a-3", "a"), "a new window of group a loaded");
            const auto depois = processos_web();
            verificar(e, depois.size() == 3 && !depois.count(pa) && depois.count(*so_main.begin()),
                      "it started a new process; main's is the same");

            // Recycled, the group's last window keeps its process and loads its page again.
            auto a3 = app->janela("a-3");
            std::atomic<int> recicladas{0}, destruidas{0};
            a3->ao_evento([&](EventoJanela ev) {
                if (ev == EventoJanela::reciclada) ++recicladas;
                if (ev == EventoJanela::destruida) ++destruidas;
            });
            verificar(e, a3->reciclar().ok() && carregada("a-3", 2), "a recycled window loads its page again");
            verificar(e, recicladas == 1 && destruidas == 0 && app->janela("a-3") == a3,
                      "under its label, its listeners told once");
            verificar(e, processos_web() == depois, "its process stays");
            // Both documents' calls have the same id: the first's answer reaches no page.
            bool respondida = false;
            {
                std::unique_lock lk(e.m);
                if (e.cv.wait_for(lk, 20s, [&] { return adiadas.size() == 2; })) {
                    auto primeira = adiadas[0], segunda = adiadas[1];
                    app->no_principal([primeira, segunda] {
                        primeira->ok("documento 1");
                        segunda->ok("documento 2");
                    });
                    respondida = e.cv.wait_for(lk, 20s, [&] { return e.respostas.count("a-3") > 0; });
                }
                verificar(e, respondida && e.respostas["a-3"] == "documento 2",
                          "the second document got its own answer, never the first's: " + e.respostas["a-3"]);
            }
            verificar(e, fechar("a-3"), "then closed");
            app->no_principal([&] { app->sair(e.falhas ? 1 : 0); });
        });
        if (!iniciado) {
            verificar(e, false, "the scenario's thread: " + iniciado.erro());
            app->sair(1);
        }
    };
    const int codigo = bancada::executar_gtk(std::move(c), og, app);
    cenario.parar();
    std::printf("%s (%d falhas)\n", codigo == 0 && e.falhas == 0 ? "PASSOU" : "FALHOU", e.falhas);
    return codigo == 0 && e.falhas == 0 ? 0 : 1;
}
