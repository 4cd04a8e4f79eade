// The bar window of the real desktop shell (GTK), set up as the program sets
// it up, docked on a real X server (run under com-xvfb, once per window
// manager): it takes its strip, other windows keep off it, a full-screen
// window hides it and it comes back, the installer's request reaches it
// through GTK's own connection, and SIGTERM ends the session cleanly. The
// start, and all of that, never has the bar pinned back: nobody else moved it.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "barra/barra_linux.hpp"
#include "casca/gtk.hpp"
#include "ferramentas/gerenciador.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/x11/mensagens_x11.hpp"
#include "plataforma/x11/x11_area_de_trabalho.hpp"
#include "plataforma/x11/x11_janela_simples.hpp"

using namespace trelvo;
using namespace trelvo::barra;
using namespace std::chrono_literals;

namespace {

class Pagina : public casca::FonteDeRecursos {
public:
    std::optional<casca::Recurso> buscar(std::string_view caminho) const override {
        static const char* html = "<!doctype html><html><body style='background:#123'></body></html>";
        if (caminho == "/index.html") return casca::Recurso{{html, html + std::strlen(html)}, "text/html"};
        return std::nullopt;
    }
};

// Up to 10 s: the shell's main loop may be slow on a busy machine.
bool esperar(const std::function<bool()>& f) {
    for (int i = 0; i < 500; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

int falhas = 0;
void verificar(bool ok, const std::string& o_que) {
    std::printf("%s %s\n", ok ? "ok   " : "FALHA", o_que.c_str());
    if (!ok) ++falhas;
}

std::vector<std::string> linhas_com(const std::filesystem::path& log, const std::vector<std::string>& textos) {
    std::vector<std::string> achadas;
    std::ifstream f(log);
    for (std::string l; std::getline(f, l);)
        for (const auto& t : textos)
            if (l.find(t) != std::string::npos) achadas.push_back(l);
    return achadas;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PastaTemporaria dados;
    ::setenv("LOCALAPPDATA", dados->c_str(), 1);
    const auto& gerenciador = trelvo::teste::gerenciador_da_execucao();
    std::printf("gerenciador: %s\n", gerenciador.nome.c_str());

    EstadoDaJanelaDaBarra estado;
    std::unique_ptr<BarraLinux> barra;
    std::atomic<bool> saida_pedida{false}, barra_windows_restaurada{false};
    // The checks run beside the shell's loop; joined before the shell goes,
    // so none of them outlives what it looks at (the exit may be slow).
    nucleo::Trabalhador roteiro("roteiro", "teste");

    casca::Construcao c;
    c.contexto.info = {"Trelvo", "0.9.0", "teste.barra"};
    c.contexto.recursos = std::make_shared<Pagina>();
    // The program's bar window: fixed size, undecorated, on top, hidden
    // until it is docked.
    casca::OpcoesJanela main;
    main.rotulo = "main";
    main.largura = 800;
    main.altura = 44;
    main.redimensionavel = false;
    main.transparente = true;
    main.visivel = false;
    main.decorada = false;
    main.sempre_no_topo = true;
    main.fora_da_barra_de_tarefas = true;
    main.focada = true;
    c.contexto.janelas.push_back(main);
    c.ao_comando = [](casca::ChamadaIpc ch) { ch.resposta->erro("sem comandos"); };
    c.configurar = [&](casca::Aplicacao& app) -> nucleo::Status {
        estado.altura_px = altura_para_tamanho(nucleo::TamanhoBarra::Media);
        OpcoesBarraLinux op;
        op.ganchos.pedir_saida = [&] {
            saida_pedida = true;
            return GanchosDaBarra::Saida::pedida;
        };
        op.ganchos.restaurar_barra_windows = [&] { barra_windows_restaurada = true; };
        auto r = iniciar_barra_linux(app, app.janela("main"), estado, false, std::move(op));
        if (!r.ok()) return nucleo::erro(r.erro());
        barra = std::move(r.valor());
        const nucleo::IdJanela id = *app.janela("main")->janela_nativa();
        const auto log = *dados / "Trelvo" / "trelvo.log";
        const auto iniciado = roteiro.iniciar([&app, &saida_pedida, &estado, &gerenciador, &roteiro, id, log] {
            auto area = plataforma::abrir_area_de_trabalho_x11();
            auto no_lugar = [&] {
                auto i = area->info(id);
                return i && i->visivel && i->retangulo == plataforma::Retangulo{0, 0, 1920, 54};
            };
            verificar(area && esperar(no_lugar), "a janela da barra ocupa a faixa do topo");
            const plataforma::Retangulo livre{0, 54, 1920, 1080};
            if (gerenciador.publica_area_de_trabalho) {
                verificar(esperar([&] { return plataforma::area_de_trabalho_ewmh() == livre; }),
                          "a área de trabalho perde a altura da barra no topo");
            }
            const auto maximizada = trelvo::teste::lugar_de_janela_maximizada();
            verificar(trelvo::teste::ocupa_area_livre(maximizada, livre, false),
                      "uma janela maximizada fica fora da faixa: " + trelvo::teste::descrever(maximizada));

            // Another program's window going full screen in front.
            auto jogo = plataforma::JanelaX11Simples::criar("Jogo", "jogo", {200, 200, 800, 600},
                                                            static_cast<std::uint32_t>(::getppid()));
            jogo->mostrar();
            jogo->pedir_tela_cheia(true);
            jogo->ativar();
            verificar(esperar([&] {
                          auto i = area->info(id);
                          return estado.tela_cheia.load() && i && !i->visivel;
                      }),
                      "tela cheia esconde a barra");
            jogo->fechar();
            verificar(esperar([&] { return !estado.tela_cheia.load() && no_lugar(); }),
                      "a barra volta à faixa quando a tela cheia acaba");

            // The primary output changes its mode live (RandR): the bar docks again on it as it is now,
            // and back when the mode comes back.
            const auto na_faixa = [&](int largura) {
                return [&, largura] {
                    auto i = area->info(id);
                    return i && i->visivel && i->retangulo == plataforma::Retangulo{0, 0, largura, 54};
                };
            };
            const bool modo = std::system(
                                  "xrandr --newmode trelvo-1280 100 1280 1320 1360 1440 1080 1083 1088 1100 "
                                  "&& xrandr --addmode screen trelvo-1280 "
                                  "&& xrandr --output screen --mode trelvo-1280") == 0;
            const auto onde = [&] {
                const auto i = area->info(id);
                if (!i || !i->retangulo) return std::string("(sumiu)");
                const auto& ret = *i->retangulo;
                return std::to_string(ret.esquerda) + "," + std::to_string(ret.topo) + " " +
                       std::to_string(ret.largura()) + "x" + std::to_string(ret.altura());
            };
            verificar(modo && esperar(na_faixa(1280)), "a barra segue a saída primária que mudou de modo: " + onde());
            verificar(std::system("xrandr --output screen --mode 1920x1080") == 0 && esperar(na_faixa(1920)),
                      "e volta à largura da saída quando o modo volta: " + onde());

            auto& m = plataforma::mensagens_do_sistema();
            m.postar_ao_processo(static_cast<std::uint32_t>(::getpid()), m.registrar("Trelvo.fechar-para-instalador"));
            verificar(esperar([&] { return saida_pedida.load(); }), "o pedido do instalador chega pela conexão do GTK");

            std::this_thread::sleep_for(300ms);  // a late answer would show up in the log by now
            const auto fixacoes =
                linhas_com(log, {"barra fora do lugar", "o gerenciador de janelas não deixa a barra no lugar"});
            for (const auto& l : fixacoes) std::printf("      %s\n", l.c_str());
            verificar(fixacoes.empty(), "ninguém moveu a barra: ela nunca voltou ao lugar");

            ::kill(::getpid(), SIGTERM);
            if (roteiro.dormir_por(5s)) app.sair(3);  // SIGTERM did not end the loop
        });
        return iniciado;
    };

    casca::gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    auto app = casca::gtk::criar_aplicacao(std::move(c), og);
    if (!app.ok()) {
        std::printf("FALHA a casca não abriu: %s\n", app.erro().c_str());
        return 1;
    }
    const int codigo = (*app)->executar([](casca::Aplicacao&, const casca::EventoExecucao&) {});
    roteiro.parar();
    verificar(codigo == 0, "SIGTERM termina o laço com código 0");
    verificar(barra_windows_restaurada.load(), "o fim da sessão restaura a barra do Windows");
    barra.reset();
    return falhas == 0 ? 0 : 1;
}
