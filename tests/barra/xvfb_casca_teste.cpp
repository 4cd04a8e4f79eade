// The bar window of the real desktop shell (GTK) docked on a real X server
// with openbox: the edge is reserved, the installer's request reaches the
// bar through GTK's own connection, and SIGTERM ends the session cleanly.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "barra/barra_linux.hpp"
#include "casca/gtk.hpp"
#include "plataforma/processos/mensagens_x11.hpp"
#include "plataforma/x11/x11_area_de_trabalho.hpp"
#include "plataforma/x11/x11_janela_simples.hpp"

using namespace trelvo;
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

bool esperar(const std::function<bool()>& f) {
    for (int i = 0; i < 250; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

int falhas = 0;
void verificar(bool ok, const char* o_que) {
    std::printf("%s %s\n", ok ? "ok   " : "FALHA", o_que);
    if (!ok) ++falhas;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    EstadoDaBarra estado;
    std::unique_ptr<BarraLinux> barra;
    std::atomic<bool> saida_pedida{false}, barra_windows_restaurada{false};

    casca::Construcao c;
    c.contexto.info = {"Trelvo", "0.9.0", "teste.barra"};
    c.contexto.recursos = std::make_shared<Pagina>();
    casca::OpcoesJanela main;
    main.rotulo = "main";
    main.decorada = false;
    main.transparente = true;
    main.sempre_no_topo = true;
    main.fora_da_barra_de_tarefas = true;
    main.tipo_doca = true;
    main.visivel = false;
    main.largura = 400;
    main.altura = 54;
    c.contexto.janelas.push_back(main);
    c.ao_comando = [](casca::ChamadaIpc ch) { ch.resposta->erro("sem comandos"); };
    c.configurar = [&](casca::Aplicacao& app) -> Status {
        estado.altura_px = altura_para_tamanho(TamanhoBarra::Media);
        OpcoesBarraLinux op;
        op.ganchos.pedir_saida = [&] {
            saida_pedida = true;
            return GanchosDaBarra::Saida::pedida;
        };
        op.ganchos.restaurar_barra_windows = [&] { barra_windows_restaurada = true; };
        auto r = iniciar_barra_linux(app, app.janela("main"), estado, false, std::move(op));
        if (!r.ok()) return erro(r.erro());
        barra = std::move(r.valor());
        const IdJanela id = *app.janela("main")->janela_nativa();
        std::thread([&app, &saida_pedida, id] {
            verificar(esperar([] { return area_de_trabalho_ewmh() == Retangulo{0, 54, 1920, 1080}; }),
                      "a área de trabalho perde a altura da barra no topo");
            auto area = abrir_area_de_trabalho_x11();
            verificar(area && esperar([&] {
                          auto i = area->info(id);
                          return i && i->visivel && i->retangulo == Retangulo{0, 0, 1920, 54};
                      }),
                      "a janela da barra ocupa a faixa do topo");
            auto& m = mensagens_do_sistema();
            m.postar_ao_processo(static_cast<std::uint32_t>(::getpid()), m.registrar("Trelvo.fechar-para-instalador"));
            verificar(esperar([&] { return saida_pedida.load(); }), "o pedido do instalador chega pela conexão do GTK");
            ::kill(::getpid(), SIGTERM);
            std::this_thread::sleep_for(5s);
            app.sair(3);  // SIGTERM did not end the loop
        }).detach();
        return Status{};
    };

    casca::gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    auto app = casca::gtk::criar_aplicacao(std::move(c), og);
    if (!app.ok()) {
        std::printf("FALHA a casca não abriu: %s\n", app.erro().c_str());
        return 1;
    }
    const int codigo = (*app)->executar([](casca::Aplicacao&, const casca::EventoExecucao&) {});
    verificar(codigo == 0, "SIGTERM termina o laço com código 0");
    verificar(barra_windows_restaurada.load(), "o fim da sessão restaura a barra do Windows");
    barra.reset();
    return falhas == 0 ? 0 : 1;
}
