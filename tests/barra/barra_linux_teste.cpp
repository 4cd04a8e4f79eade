#include <gtest/gtest.h>

#include "barra/barra_linux.hpp"
#include "barra/vigia.hpp"
#include "casca/falsa.hpp"
#include "plataforma/falsos/appbar_simulada.hpp"
#include "plataforma/falsos/area_de_trabalho_falsa.hpp"

namespace trelvo::barra {
namespace {

using casca::AplicacaoFalsa;

// The bar wired to the headless shell, with the simulated application-bar
// shell and no display.
struct BancaCasca {
    std::shared_ptr<AplicacaoFalsa> app;
    std::shared_ptr<casca::JanelaFalsa> janela;
    EstadoDaJanelaDaBarra estado;
    plataforma::AppbarSimulada* shell = nullptr;
    std::unique_ptr<BarraLinux> barra;

    explicit BancaCasca(double escala, GanchosDaBarra ganchos = {}) {
        casca::Construcao c;
        c.contexto.info = {"Trelvo", "0.9.0", "teste"};
        casca::OpcoesJanela main;
        main.rotulo = "main";
        main.visivel = false;
        main.tipo_doca = true;
        c.contexto.janelas.push_back(main);
        c.ao_comando = [](casca::ChamadaIpc ch) { ch.resposta->erro("sem comandos"); };
        app = *AplicacaoFalsa::criar(c);
        janela = app->janela_falsa("main");
        janela->definir_escala(escala);
        OpcoesBarraLinux op;
        op.ganchos = std::move(ganchos);
        op.criar_shell = [this] {
            auto s = std::make_unique<plataforma::AppbarSimulada>();
            shell = s.get();
            return std::unique_ptr<plataforma::ShellAppbar>(std::move(s));
        };
        op.abrir_area = [] {
            return std::unique_ptr<plataforma::AreaDeTrabalho>(std::make_unique<plataforma::AreaDeTrabalhoFalsa>());
        };
        op.criar_janela_x11 = [] { return std::unique_ptr<plataforma::JanelaDaBarra>(); };
        op.ouvir_area_de_trabalho = false;
        op.instalar_gdk = false;
        auto r = iniciar_barra_linux(*app, janela, estado, true, std::move(op));
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.erro());
        if (r.ok()) barra = std::move(r.valor());
        app->processar_fila();
    }
    std::vector<std::string> eventos() const {
        std::vector<std::string> v;
        for (const auto& e : app->eventos()) v.push_back(e.nome + "=" + e.payload.dump());
        return v;
    }
};

TEST(BarraNaCasca, ColocaEmPixelsLogicos) {
    struct Caso {
        double escala;
        std::vector<std::string> operacoes;
    };
    const Caso casos[] = {
        {1.0, {"mostrar_sem_foco", "posicao 0,978", "tamanho 1920x54", "topo 1"}},
        {2.0, {"mostrar_sem_foco", "posicao 0,462", "tamanho 960x54", "topo 1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escala);
        BancaCasca b(c.escala);
        ASSERT_TRUE(b.barra);
        EXPECT_EQ(b.janela->operacoes(), c.operacoes);
        EXPECT_EQ(b.estado.dpi_da_barra.load(), static_cast<int>(96 * c.escala));
        EXPECT_EQ(b.estado.janela_da_barra.load(), *b.janela->janela_nativa());
        EXPECT_TRUE(b.shell->registrada(*b.janela->janela_nativa()));
    }
}

TEST(BarraNaCasca, ComandoPassaPelaFilaPrincipal) {
    BancaCasca b(2.0);
    b.janela->limpar_operacoes();
    Postador postar = [&](std::function<void()> f) { return b.app->no_principal(std::move(f)); };
    auto r =
        comando_aplicar_ocultar_barra(true, nucleo::ModoEsconder::Sempre, true, postar, b.estado, b.barra->ambiente());
    ASSERT_TRUE(r.is_null());
    EXPECT_TRUE(b.janela->operacoes().empty());  // not before the main thread runs it
    b.app->processar_fila();
    const std::vector<std::string> ops{"mostrar_sem_foco", "posicao 0,514", "tamanho 960x2", "topo 1"};
    EXPECT_EQ(b.janela->operacoes(), ops);
}

TEST(BarraNaCasca, TelaCheiaEInstaladorChegamAAplicacao) {
    GanchosDaBarra g;
    AplicacaoFalsa* app = nullptr;
    g.pedir_saida = [&] {
        app->sair(0);
        return GanchosDaBarra::Saida::pedida;
    };
    BancaCasca b(1.0, g);
    app = b.app.get();
    const nucleo::IdJanela id = *b.janela->janela_nativa();
    auto& ctx = b.barra->contexto();
    b.janela->limpar_operacoes();

    // The watcher's confirmed reading, run by the main thread as the watcher posts it.
    ASSERT_NE(ctx.area, nullptr);
    b.estado.tela_cheia_do_vigia = true;
    atualizar_tela_cheia(b.estado, *ctx.ambiente, *ctx.area, ctx.ganchos.emitir, id);
    b.app->processar_fila();
    EXPECT_EQ(b.janela->operacoes(), std::vector<std::string>{"esconder"});
    const auto ev = b.eventos();
    EXPECT_NE(std::find(ev.begin(), ev.end(), "tela-cheia=true"), ev.end());

    plataforma::EventoDaAreaDeTrabalho instalador(plataforma::EventoDaAreaDeTrabalho::Tipo::mensagem);
    instalador.id = b.estado.mensagem_instalador.load();
    tratar_evento_da_area_de_trabalho(ctx, id, instalador);
    EXPECT_EQ(b.app->codigo_de_saida(), 0);

    b.barra->remover_da_borda();
    b.barra->remover_da_borda();
    EXPECT_FALSE(b.shell->registrada(id));
    EXPECT_EQ(b.estado.janela_da_barra.load(), 0u);
}

TEST(BarraNaCasca, SemJanelaNativaOuSemAreaDeTrabalho) {
    casca::Construcao c;
    c.contexto.info = {"Trelvo", "0.9.0", "teste"};
    casca::OpcoesJanela main;
    main.rotulo = "main";
    main.visivel = false;
    c.contexto.janelas.push_back(main);
    auto app = *AplicacaoFalsa::criar(c);
    EstadoDaJanelaDaBarra e;
    OpcoesBarraLinux op;
    op.criar_shell = [] { return std::unique_ptr<plataforma::ShellAppbar>(); };
    op.instalar_gdk = false;
    op.ouvir_area_de_trabalho = false;
    auto r = iniciar_barra_linux(*app, app->janela("main"), e, false, op);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erro(), "área de trabalho indisponível");
    EXPECT_EQ(e.janela_da_barra.load(), 0u);
    auto r2 = iniciar_barra_linux(*app, nullptr, e, false, op);
    ASSERT_FALSE(r2.ok());
    EXPECT_EQ(r2.erro(), "barra não encontrada");
}

}  // namespace
}  // namespace trelvo::barra
