#include <gtest/gtest.h>

#include <algorithm>

#include "banca.hpp"
#include "barra/procedimento.hpp"

namespace trelvo::barra {
namespace {

using teste::Banca;

// The bar registered, with every outside hook writing to one trace.
struct BancaMensagens : Banca {
    plataforma::AreaDeTrabalhoFalsa area;
    ContextoProcedimento ctx;
    std::vector<std::string> rastro;
    GanchosDaBarra::Saida saida = GanchosDaBarra::Saida::pedida;
    bool vidro = true;

    BancaMensagens() {
        ctx.estado = &estado;
        ctx.ambiente = &ambiente;
        ctx.area = &area;
        auto& g = ctx.ganchos;
        g.pedir_saida = [this] {
            rastro.push_back("pedir saída");
            return saida;
        };
        g.sair_ja = [this](int c) { rastro.push_back("sair já " + std::to_string(c)); };
        g.reaplicar_barra_windows = [this] { rastro.push_back("reaplicar barra do windows"); };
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

    std::int64_t enviar(MensagemBarra m) {
        // Shell calls join the trace by their first word.
        const auto antes = shell.chamadas.size();
        auto r = procedimento_da_barra(ctx, kBarra, m, [this] {
            rastro.push_back("padrão");
            return std::int64_t{77};
        });
        for (auto i = antes; i < shell.chamadas.size(); ++i)
            rastro.push_back("shell " + shell.chamadas[i].substr(0, shell.chamadas[i].find(' ')));
        return r;
    }
};

TEST(Mensagens, TabelaDeDespacho) {
    enum Id { instalador, appbar, taskbar, shellhook, outro };
    struct Caso {
        const char* nome;
        Id tipo;
        std::uint32_t id;  // for outro
        std::uint64_t wparam;
        std::int64_t lparam;
        std::optional<std::string> texto;
        std::int64_t resposta;
        std::vector<std::string> rastro;
    };
    const std::vector<Caso> casos = {
        {"mensagem zero", outro, 0, 0, 0, {}, 77, {"padrão"}},
        {"instalador", instalador, 0, 0, 0, {}, 0, {"pedir saída"}},
        {"appbar estado", appbar, 0, kAbnStateChange, 0, {}, 0, {}},
        {"appbar arranjo", appbar, 0, kAbnWindowArrange, 0, {}, 0, {}},
        {"appbar posição", appbar, 0, kAbnPosChanged, 0, {}, 0, {"shell consultar", "shell definir"}},
        {"appbar tela cheia",
         appbar,
         0,
         kAbnFullScreenApp,
         1,
         {},
         0,
         {"tela-cheia=true", "shell consultar", "shell definir"}},
        {"explorer reiniciou",
         taskbar,
         0,
         0,
         0,
         {},
         77,
         {"shell nova", "shell consultar", "shell definir", "reaplicar barra do windows", "padrão"}},
        {"shell ativou", shellhook, 0, kHshellWindowActivated, 55, {}, 0, {"atenção 55 ativada"}},
        {"shell ativou à força", shellhook, 0, kHshellRudeAppActivated, 56, {}, 0, {"atenção 56 ativada"}},
        {"shell piscou", shellhook, 0, kHshellFlash, 57, {}, 0, {"atenção 57 piscando"}},
        {"shell outro", shellhook, 0, 1, 58, {}, 0, {}},
        {"ativar", outro, kWmActivate, 1, 0, {}, 77, {"shell ativar", "padrão"}},
        {"cores", outro, kWmSysColorChange, 0, 0, {}, 77, {"acordar vidro", "padrão"}},
        {"tema", outro, kWmThemeChanged, 0, 0, {}, 77, {"acordar vidro", "padrão"}},
        {"fim de sessão", outro, kWmEndSession, 1, 0, {}, 77, {"restaurar barra do windows", "padrão"}},
        {"fim de sessão cancelado", outro, kWmEndSession, 0, 0, {}, 77, {"padrão"}},
        {"papel de parede", outro, kWmSettingChange, kSpiSetDeskWallpaper, 0, {}, 77, {"acordar vidro", "padrão"}},
        {"cores imersivas", outro, kWmSettingChange, 0, 0, "ImmersiveColorSet", 77, {"acordar vidro", "padrão"}},
        {"cores imersivas minúsculas", outro, kWmSettingChange, 0, 0, "immersivecolorset", 77, {"padrão"}},
        {"área de trabalho", outro, kWmSettingChange, 0, 0, "Control Panel\\Desktop", 77, {"acordar vidro", "padrão"}},
        {"ajuste sem texto", outro, kWmSettingChange, 0, 0, {}, 77, {"padrão"}},
        {"posição mudou", outro, kWmWindowPosChanged, 0, 0, {}, 77, {"remapear 7", "padrão", "shell janela"}},
        {"tela mudou",
         outro,
         kWmDisplayChange,
         0,
         0,
         {},
         77,
         {"padrão", "acordar vidro", "shell consultar", "shell definir"}},
        {"dpi mudou",
         outro,
         kWmDpiChanged,
         0,
         0,
         {},
         77,
         {"padrão", "acordar vidro", "shell consultar", "shell definir"}},
        {"qualquer outra", outro, 0x0201, 0, 0, {}, 77, {"padrão"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        BancaMensagens b;
        MensagemBarra m;
        switch (c.tipo) {
            case instalador:
                m.id = b.estado.mensagem_instalador.load();
                break;
            case appbar:
                m.id = b.estado.mensagem_appbar.load();
                break;
            case taskbar:
                m.id = b.estado.mensagem_taskbar_created.load();
                break;
            case shellhook:
                m.id = b.estado.mensagem_shellhook.load();
                break;
            case outro:
                m.id = c.id;
                break;
        }
        m.wparam = c.wparam;
        m.lparam = c.lparam;
        m.texto = c.texto;
        EXPECT_EQ(b.enviar(m), c.resposta);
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

TEST(Mensagens, VidroDesligadoNaoAcorda) {
    BancaMensagens b;
    b.vidro = false;
    for (auto id : {kWmSysColorChange, kWmThemeChanged, kWmDisplayChange}) b.enviar({id, 0, 0, {}, nullptr});
    b.enviar({kWmSettingChange, kSpiSetDeskWallpaper, 0, {}, nullptr});
    for (const auto& s : b.rastro) EXPECT_NE(s, "acordar vidro");
}

TEST(Mensagens, InstaladorSemEntregaEncerraOProcesso) {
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
        BancaMensagens b;
        b.saida = c.saida;
        EXPECT_EQ(b.enviar({b.estado.mensagem_instalador.load(), 0, 0, {}, nullptr}), 0);
        EXPECT_EQ(b.rastro, c.rastro);
    }
}

TEST(Mensagens, RegraDeFixarPosicao) {
    struct Caso {
        const char* nome;
        plataforma::Caixa colocada;
        PosicaoJanela pedido, resultado;
    };
    const Caso casos[] = {
        {"mover e redimensionar", {0, 978, 1920, 54}, {10, 20, 300, 400, 0}, {0, 978, 1920, 54, 0}},
        {"só mover", {0, 978, 1920, 54}, {10, 20, 300, 400, kSwpNoSize}, {0, 978, 300, 400, kSwpNoSize}},
        {"só redimensionar", {0, 978, 1920, 54}, {10, 20, 300, 400, kSwpNoMove}, {10, 20, 1920, 54, kSwpNoMove}},
        {"nem um nem outro",
         {0, 978, 1920, 54},
         {10, 20, 300, 400, kSwpNoMove | kSwpNoSize},
         {10, 20, 300, 400, kSwpNoMove | kSwpNoSize}},
        {"antes da primeira colocação", {0, 0, 0, 0}, {10, 20, 300, 400, 0}, {10, 20, 300, 400, 0}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        BancaMensagens b;
        b.estado.retangulo_da_janela.gravar(c.colocada);
        PosicaoJanela p = c.pedido;
        b.enviar({kWmWindowPosChanging, 0, 0, {}, &p});
        EXPECT_EQ(p, c.resultado);
    }
}

TEST(Mensagens, ExplorerReiniciadoRegistraDeNovoEDesfazTelaCheiaDoShell) {
    BancaMensagens b;
    b.area.adicionar(teste::janela_de_app(40, 500, "jogo", {100, 100, 500, 500}));
    b.area.frente = 40;
    b.enviar({b.estado.mensagem_appbar.load(), kAbnFullScreenApp, 1, {}, nullptr});
    ASSERT_TRUE(b.estado.tela_cheia.load());
    ASSERT_FALSE(b.estado.barra_visivel.load());

    // The shell restarts during the game and never sends the "off" notice.
    b.shell.reiniciar_explorer();
    ASSERT_EQ(b.shell.avisos.size(), 1u);
    EXPECT_TRUE(b.shell.avisos[0].taskbar_criada);
    EXPECT_FALSE(b.shell.registrada(Banca::kBarra));
    b.enviar({b.estado.mensagem_taskbar_created.load(), 0, 0, {}, nullptr});
    EXPECT_TRUE(b.shell.registrada(Banca::kBarra));
    EXPECT_FALSE(b.estado.tela_cheia_do_shell.load());
    EXPECT_FALSE(b.estado.tela_cheia.load());
    EXPECT_TRUE(b.estado.barra_visivel.load());
    EXPECT_EQ(b.shell.reserva(Banca::kBarra), (plataforma::Retangulo{0, 978, 1920, 1032}));
    EXPECT_EQ(b.janela.chamadas.back(), "mover 7 (0,978,1920,54)");
}

TEST(Mensagens, NotificacoesDoShellSimuladoChegamAoProcedimento) {
    BancaMensagens b;
    b.area.adicionar(teste::janela_de_app(40, 500, "jogo", {0, 0, 1920, 1080}));
    b.area.frente = 40;
    b.shell.anunciar_tela_cheia(true);
    for (const auto& a : b.shell.avisos) b.enviar({a.mensagem, a.wparam, a.lparam, {}, nullptr});
    EXPECT_TRUE(b.estado.tela_cheia.load());
    b.shell.avisos.clear();
    b.shell.anunciar_tela_cheia(false);
    for (const auto& a : b.shell.avisos) b.enviar({a.mensagem, a.wparam, a.lparam, {}, nullptr});
    EXPECT_FALSE(b.estado.tela_cheia.load());
    const std::vector<std::string> eventos{"tela-cheia=true", "tela-cheia=false"};
    std::vector<std::string> vistos;
    for (const auto& s : b.rastro)
        if (s.rfind("tela-cheia", 0) == 0) vistos.push_back(s);
    EXPECT_EQ(vistos, eventos);
}

TEST(Limpeza, RemoveUmaVezMesmoComCorrida) {
    BancaMensagens b;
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

TEST(Eventos, DaAreaDeTrabalhoParaMensagens) {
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
        BancaMensagens b;
        tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, c.evento);
        std::vector<std::string> rastro = b.rastro;
        for (const auto& s : b.janela.chamadas)
            if (s.rfind("mover", 0) == 0) rastro.insert(rastro.begin(), s);
        for (const auto& s : b.shell.chamadas) rastro.push_back("shell " + s.substr(0, s.find(' ')));
        EXPECT_EQ(rastro, c.rastro);
    }
    // A window manager that keeps moving the bar elsewhere wins after a few
    // tries; once the bar is back in place, pinning starts afresh.
    {
        BancaMensagens b;
        auto longe = ev(T::janela_moveu, 0, {5, 5, 300, 30});
        for (int i = 0; i < 6; ++i) tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, longe);
        auto movimentos = [&] {
            return std::count_if(b.janela.chamadas.begin(), b.janela.chamadas.end(),
                                 [](const std::string& s) { return s.rfind("mover", 0) == 0; });
        };
        EXPECT_EQ(movimentos(), kMaxFixacoesSemEfeito);
        tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, ev(T::janela_moveu, 0, {0, 978, 1920, 54}));
        tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, longe);
        EXPECT_EQ(movimentos(), kMaxFixacoesSemEfeito + 1);
    }
    // A registered message goes through as it came.
    BancaMensagens b;
    plataforma::EventoDaAreaDeTrabalho e(T::mensagem);
    e.id = b.estado.mensagem_instalador.load();
    tratar_evento_da_area_de_trabalho(b.ctx, Banca::kBarra, e);
    EXPECT_EQ(b.rastro, std::vector<std::string>{"pedir saída"});
}

}  // namespace
}  // namespace trelvo::barra
