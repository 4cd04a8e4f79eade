// End to end on a real display (run under com-xvfb): a window hidden while its page is still busy
// with a key the page leaves unhandled gets every key typed once it shows again. The browser hands
// such a key back to the toolkit once the page is done with it, and lets the key that follows it
// pass to the toolkit instead of the page; the toolkit drops a key meant for a hidden window, so the
// next key, the first one typed when the window shows again, would never reach the page. Exit code
// 0 when every case holds.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "bench/comum.hpp"
#include "casca/gtk.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo::casca;
using namespace std::chrono_literals;

namespace {

// A field with the focus; Escape keeps the page busy for a while after it told the back end, which
// hides the window meanwhile, and the page does not handle the key.
const char* kScript = R"(
const N = window.__TRELVO__;
let campo = null;
window.sondar = () => N.invocar('foco', {
  foco: document.hasFocus(), campo: !!campo && document.activeElement === campo, valor: campo ? campo.value : null });
addEventListener('DOMContentLoaded', () => {
  campo = document.createElement('input');
  document.body.append(campo);
  campo.focus();
  addEventListener('focus', () => campo.focus());
  campo.addEventListener('input', () => N.invocar('valor', { valor: campo.value }));
  addEventListener('keydown', (e) => {
    if (e.key !== 'Escape') return;
    N.invocar('escape', null);
    const fim = Date.now() + 1500;
    while (Date.now() < fim) {}
    N.invocar('escape-fim', { quando: Date.now() });
  });
  N.invocar('carregou', null);
});
)";

long long agora_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Estado {
    std::mutex m;
    std::condition_variable cv;
    std::map<std::string, int> vezes;  // command -> how many times the page sent it
    trelvo::nucleo::Json foco;         // the last 'foco' answer
    std::string valor;                 // the field's value, as its last 'input' told
    long long escondida_em = 0;        // when the window was hidden (ms since the epoch)
    long long fim_da_tecla = 0;        // when the page was done with Escape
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
    c.contexto.info = {"Teclas", "0", "teclas"};
    c.contexto.recursos = std::make_shared<bancada::RecursosSimples>(kScript);
    OpcoesJanela o;
    o.rotulo = "main";
    o.largura = 300;
    o.altura = 120;
    o.x = 200;
    o.y = 200;
    o.focada = true;
    c.contexto.janelas = {o};

    Estado e;
    std::shared_ptr<Aplicacao> app;
    const auto esperar = [&](const std::string& comando, int vezes) {
        std::unique_lock lk(e.m);
        return e.cv.wait_for(lk, 30s, [&] { return e.vezes[comando] >= vezes; });
    };
    // The page has the keyboard: its document has the focus and so does its field.
    const auto com_o_teclado = [&] {
        const auto fim = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < fim) {
            int antes;
            {
                std::lock_guard lk(e.m);
                antes = e.vezes["foco"];
            }
            (void)app->janela("main")->avaliar_script("window.sondar?.()");
            if (!esperar("foco", antes + 1)) continue;
            {
                std::lock_guard lk(e.m);
                if (e.foco.value("foco", false) && e.foco.value("campo", false)) return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    };

    trelvo::nucleo::Trabalhador cenario("cenario", "teste");
    c.ao_comando = [&](ChamadaIpc ch) {
        ch.resposta->ok(nullptr);
        {
            std::lock_guard lk(e.m);
            ++e.vezes[ch.comando];
            if (ch.comando == "foco") e.foco = ch.args;
            if (ch.comando == "valor") e.valor = ch.args.value("valor", "");
            if (ch.comando == "escape-fim") e.fim_da_tecla = ch.args.value("quando", 0LL);
        }
        e.cv.notify_all();
        if (ch.comando == "escape") {
            // Hidden while the page still holds the key.
            (void)app->janela("main")->esconder();
            app->no_principal([&] {
                std::lock_guard lk(e.m);
                if (!app->janela("main")->visivel().valor()) e.escondida_em = agora_ms();
            });
        }
        if (ch.comando != "carregou" || cenario.rodando()) return;
        const auto iniciado = cenario.iniciar([&] {
            verificar(e, com_o_teclado(), "the page's field has the keyboard");
            verificar(e, std::system("xdotool key Escape") == 0, "xdotool key Escape");
            verificar(e, esperar("escape-fim", 1), "the page was done with Escape");
            {
                std::lock_guard lk(e.m);
                verificar(e, e.escondida_em > 0 && e.escondida_em < e.fim_da_tecla,
                          "the window was hidden before the page was done with the key");
            }
            // One more round trip to the page: the browser's word on Escape came before its answer.
            int antes;
            {
                std::lock_guard lk(e.m);
                antes = e.vezes["foco"];
            }
            (void)app->janela("main")->avaliar_script("window.sondar?.()");
            verificar(e, esperar("foco", antes + 1), "the page answers while hidden");

            (void)app->janela("main")->mostrar();
            verificar(e, com_o_teclado(), "shown again, the page's field has the keyboard");
            verificar(e, std::system("xdotool type --delay 30 ab") == 0, "xdotool type ab");
            bool tudo;
            std::string visto;
            {
                std::unique_lock lk(e.m);
                tudo = e.cv.wait_for(lk, 20s, [&] { return e.valor == "ab"; });
                visto = e.valor;
            }
            verificar(e, tudo, "both keys typed reached the page (it shows \"" + visto + "\")");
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
