#include <gtest/gtest.h>

#include <algorithm>

#include "banca.hpp"
#include "barra/procedimento.hpp"

namespace trelvo::barra {
namespace {

using teste::Banca;

// The bar registered, with every outside hook writing to one trace.
struct BancaEventos : Banca {
    plataforma::AreaDeTrabalhoFalsa area;
    ContextoProcedimento ctx;
    std::vector<std::string> rastro;
    GanchosDaBarra::Saida saida = GanchosDaBarra::Saida::pedida;
    bool vidro = true;

    BancaEventos() {
        ctx.estado = &estado;
        ctx.ambiente = &ambiente;
        ctx.area = &area;
        auto& g = ctx.ganchos;
        g.pedir_saida = [this] {
            rastro.push_back("pedir saída");
            return saida;
        };
        g.sair_ja = [this](int c) { rastro.push_back("sair já " + std::to_string(c)); };
        g.restaurar_barra_windows = [this] { rastro.push_back("restaurar barra do windows"); };
        g.desligar_oculta = [this] { rastro.push_back("desligar oculta"); };
        g.anotar_atencao = [this](nucleo::IdJanela j, bool a) {
            rastro.push_back("atenção " + std::to_string(j) + (a ? " piscando" : " ativada"));
        };
        g.vidro_acompanhando = [this] { return vidro; };
        g.acordar_vidro = [this] { rastro.push_back("acordar vidro"); };
        g.remapear_janelas_sobre_barra = [this](nucleo::IdJanela j) {
            rastro.push_back("remapear " + std::to_string(j));
        };
        g.emitir = [this](const std::string& ev, bool v) { rastro.push_back(ev + "=" + (v ? "true" : "false")); };
        registrar(true);
        shell.chamadas.clear();
        janela.chamadas.clear();
    }

    void enviar(const EventoDaBarra& e) {
        // Shell calls join the trace by their first word.
        const auto antes = shell.chamadas.size();
        tratar_evento_da_barra(ctx, kBarra, e);
        for (auto i = antes; i < shell.chamadas.size(); ++i)
            rastro.push_back("shell " + shell.chamadas[i].substr(0, shell.chamadas[i].find(' ')));
    }
};

EventoDaBarra evento(EventoDaBarra::Tipo t, nucleo::IdJanela janela = 0, plataforma::Caixa caixa = {}) {
    EventoDaBarra e(t);
    e.janela = janela;
    e.caixa = caixa;
    return e;
}

TEST(EventosDaBarra, TabelaDeDespacho) {
    using T = EventoDaBarra::Tipo;
    struct Caso {
        const char* nome;
        EventoDaBarra evento;
        std::vector<std::string> rastro;
    };
    const std::vector<Caso> casos = {
        {"instalador", evento(T::fechar_para_instalador), {"pedir saída"}},
        {"reservas mudaram", evento(T::reservas_mudaram), {"shell consultar", "shell definir"}},
        {"janela ativada", evento(T::janela_ativada, 55), {"atenção 55 ativada"}},
        {"janela pede atenção", evento(T::janela_pede_atencao, 57), {"atenção 57 piscando"}},
        {"fim de sessão", evento(T::fim_de_sessao), {"restaurar barra do windows"}},
        {"janela moveu para o lugar", evento(T::janela_moveu, 0, {0, 978, 1920, 54}), {"remapear 7", "shell janela"}},
        {"tela mudou", evento(T::tela_mudou), {"acordar vidro", "shell consultar", "shell definir"}},
        {"escala mudou", evento(T::escala_mudou), {"acordar vidro", "shell consultar", "shell definir"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        BancaEventos b;
        b.enviar(c.evento);
        // The shell's calls are appended after the hooks; compare as sets of
        // the two orders that matter: hooks in order, shell calls in order.
        std::vector<std::string> rastro = b.rastro;
        std::vector<std::string> esperado = c.rastro;
        auto separar = [](const std::vector<std::string>& v, bool shell) {
            std::vector<std::string> r;
            for (const auto& s : v)
                if ((s.rfind("shell ", 0) == 0) == shell) r.push_back(s);
            return r;
        };
        EXPECT_EQ(separar(rastro, false), separar(esperado, false));
        EXPECT_EQ(separar(rastro, true), separar(esperado, true));
    }
}

TEST(EventosDaBarra, VidroDesligadoNaoAcorda) {
    BancaEventos b;
    b.vidro = false;
    for (auto t : {EventoDaBarra::Tipo::tela_mudou, EventoDaBarra::Tipo::escala_mudou}) b.enviar(t);
    for (const auto& s : b.rastro) EXPECT_NE(s, "acordar vidro");
}

TEST(EventosDaBarra, InstaladorSemEntregaEncerraOProcesso) {
    struct Caso {
        GanchosDaBarra::Saida saida;
        std::vector<std::string> rastro;
    };
    const Caso casos[] = {
        {GanchosDaBarra::Saida::pedida, {"pedir saída"}},
        {GanchosDaBarra::Saida::sem_aplicacao, {"pedir saída"}},
        {GanchosDaBarra::Saida::falhou, {"pedir saída", "sair já 0"}},
    };
    for (const auto& c : casos) {
        BancaEventos b;
        b.saida = c.saida;
        b.enviar(EventoDaBarra::Tipo::fechar_para_instalador);
        EXPECT_EQ(b.rastro, c.rastro);
    }
}

TEST(EventosDaBarra, RegraDeFixarPosicao) {
    struct Caso {
        const char* nome;
        plataforma::Caixa colocada, pedido, resultado;
    };
    const Caso casos[] = {
        {"mover e redimensionar", {0, 978, 1920, 54}, {10, 20, 300, 400}, {0, 978, 1920, 54}},
        {"antes da primeira colocação", {0, 0, 0, 0}, {10, 20, 300, 400}, {10, 20, 300, 400}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(posicao_fixada(c.pedido, c.colocada), c.resultado);
    }
}

TEST(Limpeza, RemoveUmaVezMesmoComCorrida) {
    BancaEventos b;
    EXPECT_TRUE(limpar_barra(b.estado, b.shell, b.ctx.ganchos));
    EXPECT_FALSE(limpar_barra(b.estado, b.shell, b.ctx.ganchos));
    int remocoes = 0;
    for (const auto& c : b.shell.chamadas) remocoes += c.rfind("remover", 0) == 0;
    EXPECT_EQ(remocoes, 1);
    const std::vector<std::string> rastro{"desligar oculta", "restaurar barra do windows", "desligar oculta",
                                          "restaurar barra do windows"};
    EXPECT_EQ(b.rastro, rastro);
    EXPECT_EQ(b.shell.area_de_trabalho(), (plataforma::Retangulo{0, 0, 1920, 1032}));
}

}  // namespace
}  // namespace trelvo::barra

namespace trelvo::barra {
namespace {

TEST(Eventos, DaAreaDeTrabalhoParaOsDaBarra) {
    using T = plataforma::EventoDaAreaDeTrabalho::Tipo;
    struct Caso {
        const char* nome;
        plataforma::EventoDaAreaDeTrabalho evento;
        std::vector<std::string> rastro;
    };
    auto ev = [](T t, nucleo::IdJanela j = 0, plataforma::Caixa c = {}) {
        plataforma::EventoDaAreaDeTrabalho e(t);
        e.janela = j;
        e.caixa = c;
        return e;
    };
    const std::vector<Caso> casos = {
        {"ativada", ev(T::ativada, 90), {"atenção 90 ativada"}},
        {"atenção", ev(T::atencao, 91), {"atenção 91 piscando"}},
        {"tela mudou",
         ev(T::tela_mudou),
         {"mover 7 (0,978,1920,54)", "acordar vidro", "shell consultar", "shell definir"}},
        {"escala mudou",
         ev(T::escala_mudou),
         {"mover 7 (0,978,1920,54)", "acordar vidro", "shell consultar", "shell definir"}},
        {"fim de sessão", ev(T::fim_de_sessao), {"restaurar barra do windows"}},
        {"movida para longe volta",
         ev(T::janela_moveu, 0, {5, 5, 300, 30}),
         {"mover 7 (0,978,1920,54)", "remapear 7", "shell janela"}},
        {"no lugar certo fica", ev(T::janela_moveu, 0, {0, 978, 1920, 54}), {"remapear 7", "shell janela"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        BancaEventos b;
        tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, c.evento);
        std::vector<std::string> rastro = b.rastro;
        for (const auto& s : b.janela.chamadas)
            if (s.rfind("mover", 0) == 0) rastro.insert(rastro.begin(), s);
        for (const auto& s : b.shell.chamadas) rastro.push_back("shell " + s.substr(0, s.find(' ')));
        EXPECT_EQ(rastro, c.rastro);
    }
    // A window manager that keeps moving the bar elsewhere wins after a few
    // tries: the bar stays where it was put, fitted to the monitor from there
    // (never past its end), and is pinned there; a later move counts afresh.
    {
        BancaEventos b;
        auto movimentos = [&] {
            std::vector<std::string> m;
            for (const auto& s : b.janela.chamadas)
                if (s.rfind("mover", 0) == 0) m.push_back(s);
            return m;
        };
        auto longe = ev(T::janela_moveu, 0, {5, 5, 1920, 54});
        for (int i = 0; i < kMaxFixacoesSemEfeito; ++i) tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, longe);
        EXPECT_EQ(movimentos(), std::vector<std::string>(kMaxFixacoesSemEfeito, "mover 7 (0,978,1920,54)"));
        tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, longe);
        ASSERT_EQ(movimentos().size(), static_cast<std::size_t>(kMaxFixacoesSemEfeito + 1));
        EXPECT_EQ(movimentos().back(), "mover 7 (5,5,1910,54)");
        tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, ev(T::janela_moveu, 0, {5, 5, 1910, 54}));
        tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, ev(T::janela_moveu, 0, {40, 300, 1910, 54}));
        EXPECT_EQ(movimentos().size(), static_cast<std::size_t>(kMaxFixacoesSemEfeito + 2));
        EXPECT_EQ(movimentos().back(), "mover 7 (5,5,1910,54)");
    }
    // Of the registered messages only the installer's is the bar's.
    BancaEventos b;
    plataforma::EventoDaAreaDeTrabalho e(T::mensagem);
    for (const std::uint32_t outra : {0u, b.janela.registrar_mensagem("outra")}) {
        e.id = outra;
        tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, e);
    }
    EXPECT_TRUE(b.rastro.empty());
    e.id = b.estado.mensagem_instalador.load();
    tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, e);
    EXPECT_EQ(b.rastro, std::vector<std::string>{"pedir saída"});
}

}  // namespace
}  // namespace trelvo::barra
