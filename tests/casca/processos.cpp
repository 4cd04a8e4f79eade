// End to end on a real display (run under com-xvfb): windows of one process
// group share a web process, another group gets its own, and a group's
// process goes away with its last window, so that the next window of the
// group starts afresh. Exit code 0 when every case holds.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "bench/comum.hpp"
#include "casca/gtk.hpp"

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
    std::set<std::string> carregadas;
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
    c.contexto.recursos = std::make_shared<bancada::RecursosSimples>("window.__TRELVO__.invocar('carregou', null);");
    OpcoesJanela principal;
    principal.rotulo = "main";
    principal.largura = 200;
    principal.altura = 100;
    c.contexto.janelas = {principal};

    Estado e;
    std::shared_ptr<Aplicacao> app;
    const auto carregada = [&](const std::string& r) {
        std::unique_lock lk(e.m);
        return e.cv.wait_for(lk, 20s, [&] { return e.carregadas.count(r) > 0; });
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

    std::thread cenario;
    c.ao_comando = [&](ChamadaIpc ch) {
        ch.resposta->ok(nullptr);
        if (ch.comando != "carregou") return;
        {
            std::lock_guard lk(e.m);
            e.carregadas.insert(ch.rotulo);
        }
        e.cv.notify_all();
        if (ch.rotulo != "main") return;
        cenario = std::thread([&] {
            std::set<pid_t> so_main;
            verificar(e, ate([&] { return (so_main = processos_web()).size() == 1; }), "one web process for main");
            verificar(e, abrir("a-1", "a") && abrir("a-2", "a"), "two windows of group a loaded");
            const auto com_a = processos_web();
            verificar(e, com_a.size() == 2, "group a shares one process of its own");
            pid_t pa = 0;
            for (pid_t p : com_a)
                if (!so_main.count(p)) pa = p;
            verificar(e, abrir("b-1", "b") && processos_web().size() == 3, "group b gets another");
            verificar(e, fechar("a-1") && processos_web().count(pa),
                      "the process stays while a window of its group does");
            verificar(e, fechar("a-2") && ate([&] { return !processos_web().count(pa); }),
                      "the process goes with the last window of its group");
            verificar(e, abrir("a-3", "a"), "a new window of group a loaded");
            const auto depois = processos_web();
            verificar(e, depois.size() == 3 && !depois.count(pa) && depois.count(*so_main.begin()),
                      "it started a new process; main's is the same");
            app->no_principal([&] { app->sair(e.falhas ? 1 : 0); });
        });
    };
    const int codigo = bancada::executar_gtk(std::move(c), og, app);
    if (cenario.joinable()) cenario.join();
    std::printf("%s (%d falhas)\n", codigo == 0 && e.falhas == 0 ? "PASSOU" : "FALHOU", e.falhas);
    return codigo == 0 && e.falhas == 0 ? 0 : 1;
}
