// Panels over the headless shell: placement, the opening decisions, the
// spare window, closes, sizing, the focus-loss watch and destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <variant>

#include "aplicacao/tarefas.hpp"
#include "barra/paineis/ambiente.hpp"
#include "casca/ponteiro.hpp"

namespace trelvo::barra::teste {
namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------- placement

struct CasoLugar {
    const char* nome;
    plataforma::Caixa barra;
    bool na_base;
    int dpi;
    std::int32_t centro;
    double largura, altura;
    RetanguloDip esperado;
};

TEST(Posicionamento, tabela) {
    const CasoLugar casos[] = {
        {"centrado abaixo da barra no topo", {0, 0, 1920, 54}, false, 96, 960, 300, 200, {810, 62, 300, 200}},
        {"tamanho mínimo e máximo de altura", {0, 0, 1920, 54}, false, 96, 960, 100, 1000, {860, 62, 200, 600}},
        {"largura máxima", {0, 0, 1920, 54}, false, 96, 960, 2000, 200, {480, 62, 960, 200}},
        {"bloco na ponta esquerda", {0, 0, 1920, 54}, false, 96, 0, 300, 200, {8, 62, 300, 200}},
        {"bloco na ponta direita", {0, 0, 1920, 54}, false, 96, 1920, 300, 200, {1612, 62, 300, 200}},
        {"barra mais estreita que o painel", {100, 0, 250, 54}, false, 96, 125, 300, 200, {108, 62, 300, 200}},
        {"barra flutuante deslocada", {300, 3, 800, 54}, false, 96, 400, 300, 200, {550, 65, 300, 200}},
        {"barra na base", {0, 1026, 1920, 54}, true, 96, 960, 300, 200, {810, 818, 300, 200}},
        {"144 DPI no topo", {0, 0, 2880, 81}, false, 144, 1440, 300, 200, {810, 62, 300, 200}},
        {"144 DPI na base", {0, 1359, 2880, 81}, true, 144, 1440, 300, 200, {810, 698, 300, 200}},
    };
    for (const auto& c : casos) {
        EstadoDaJanelaDaBarra b;
        b.janela_da_barra = 1;
        b.dpi_da_barra = c.dpi;
        const double s = escala_da_barra(b);
        EXPECT_EQ(posicao_do_painel(c.barra, c.na_base, s, c.centro, c.largura, c.altura), c.esperado) << c.nome;
    }
    EstadoDaJanelaDaBarra sem_barra;
    sem_barra.dpi_da_barra = 144;
    EXPECT_EQ(escala_da_barra(sem_barra), 1.0) << "without a bar window the scale is 1";
    EstadoDaJanelaDaBarra baixo;
    baixo.janela_da_barra = 1;
    baixo.dpi_da_barra = 72;
    EXPECT_EQ(escala_da_barra(baixo), 1.0) << "the DPI counts as at least 96";
}

TEST(Posicionamento, widget_valido) {
    for (const char* bom : {"relogio", "barra-menu-clima", "menu-ab_12", "A-z_0"})
        EXPECT_TRUE(widget_valido(bom)) << bom;
    for (const char* ruim : {"", "clima!", "a b", "ação", "../x"}) EXPECT_FALSE(widget_valido(ruim)) << ruim;
}

// ---------------------------------------------------------------- records

// What a panel window shows before any panel page loaded: the page's own window
// colour for the theme, taken from the style sheet the page uses.
TEST(Posicionamento, fundo_inicial_e_a_cor_da_pagina_para_o_tema) {
    std::ifstream f(std::string(TRELVO_FONTES) + "/web/src/estilos/base.css");
    ASSERT_TRUE(f) << "folha de estilo da página";
    std::stringstream css;
    css << f.rdbuf();
    const std::string texto = css.str();
    ASSERT_TRUE(std::regex_search(texto, std::regex(R"(\.janela-painel body \{\s*background: var\(--fundo-janela\);)")))
        << "a página de painel pinta o fundo com --fundo-janela";
    // The first value of a block's --fundo-janela, as 0xRRGGBB.
    auto fundo_do_bloco = [&](const std::string& seletor) -> long {
        const auto ini = texto.find(seletor + " {");
        if (ini == std::string::npos) return -1;
        std::smatch m;
        const std::string bloco = texto.substr(ini, texto.find('}', ini) - ini);
        if (!std::regex_search(bloco, m, std::regex(R"(--fundo-janela: #([0-9a-f]{6});)"))) return -1;
        return std::stol(m[1].str(), nullptr, 16);
    };
    auto hex = [](casca::Cor c) { return (long{c.r} << 16) | (long{c.g} << 8) | c.b; };
    EXPECT_EQ(hex(kFundoPainelEscuro), fundo_do_bloco(":root")) << "paleta escura, a padrão";
    EXPECT_EQ(hex(kFundoPainelClaro), fundo_do_bloco(":root[data-tema='claro']")) << "paleta clara";

    const std::pair<nucleo::Tema, std::optional<bool>> casos[] = {
        {nucleo::Tema::Escuro, true}, {nucleo::Tema::Claro, false}, {nucleo::Tema::Sistema, std::nullopt}};
    for (const auto& [tema, escuro] : casos) {
        const auto fi = fundo_inicial_dos_paineis(tema);
        EXPECT_EQ(fi.escuro_escolhido, escuro) << static_cast<int>(tema);
        EXPECT_EQ(fi.claro, kFundoPainelClaro);
        EXPECT_EQ(fi.escuro, kFundoPainelEscuro);
    }
}

TEST(Registros, formatos_json) {
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(CartaoAberto{})),
              R"({"geracao":0,"aberto":false,"esc":false,"widget":null})");
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(CartaoAberto{7, true, true, "clima"})),
              R"({"geracao":7,"aberto":true,"esc":true,"widget":"clima"})");
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(AberturaPainel{"clima", std::nullopt, 5})), R"({"widget":"clima"})");
    nucleo::Json menu = nucleo::Json::parse(R"({"z":1,"a":[true,null]})");
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(AberturaPainel{"menu-x", menu, 5})),
              R"({"widget":"menu-x","menuApp":{"z":1,"a":[true,null]}})");
}

// ---------------------------------------------------------------- opening decisions

enum class Fecho { nenhum, pela_barra, pela_propria_pagina };

struct CasoDecisao {
    const char* nome;
    const char* a;
    bool a_olhada;
    Fecho fecho;
    int avanco_ms;
    const char* b;
    bool b_olhada;
    std::uint64_t geracao;  // after the second call
    bool aberto;            // after the second call
    bool a_fechado;         // the first window got a close request from the second call
    bool a_focado;          // the first window got a focus request from the second call
};

TEST(Abertura, decisoes_com_relogio_falso) {
    const CasoDecisao casos[] = {
        {"segundo clique fecha (alternância)", "clima", false, Fecho::nenhum, 0, "clima", false, 1, false, true, false},
        {"reabertura em 399 ms suprimida", "clima", false, Fecho::pela_barra, 399, "clima", false, 1, false, false,
         false},
        {"reabertura em 400 ms aceita", "clima", false, Fecho::pela_barra, 400, "clima", false, 2, true, false, false},
        {"outro assunto logo após fechar", "clima", false, Fecho::pela_barra, 10, "midia", false, 2, true, false,
         false},
        {"olhada sobre olhada", "clima", true, Fecho::nenhum, 0, "midia", true, 2, true, true, false},
        {"olhada ignorada sobre painel", "clima", false, Fecho::nenhum, 0, "midia", true, 1, true, false, false},
        {"olhada do mesmo assunto não faz nada", "clima", true, Fecho::nenhum, 0, "clima", true, 1, true, false, false},
        {"olhada promovida a painel", "clima", true, Fecho::nenhum, 0, "clima", false, 1, true, false, true},
        {"outro assunto substitui o painel", "clima", false, Fecho::nenhum, 0, "midia", false, 2, true, true, false},
        {"menu do bloco fechado por si reabre logo", "barra-menu-clima", false, Fecho::pela_propria_pagina, 10,
         "barra-menu-clima", false, 2, true, false, false},
        {"painel fechado por si ainda suprime", "clima", false, Fecho::pela_propria_pagina, 10, "clima", false, 1,
         false, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbientePaineis amb;
        ASSERT_TRUE(amb.abrir(c.a, c.a_olhada));
        auto a = amb.janela("painel-1");
        ASSERT_TRUE(a);
        if (c.fecho == Fecho::pela_barra) amb.p->fechar_painel("main", false);
        if (c.fecho == Fecho::pela_propria_pagina) amb.p->fechar_painel("painel-1", false);
        amb.app->processar_fila();
        if (c.fecho != Fecho::nenhum) {
            // Closed as a panel; its window stays, loading its page again for the next opening.
            ASSERT_TRUE(amb.tem_operacao("painel-1", "reciclar"));
            ASSERT_FALSE(amb.p->rotulo_atual());
        }
        amb.relogio.avancar(std::chrono::milliseconds(c.avanco_ms));
        a->limpar_operacoes();

        ASSERT_TRUE(amb.abrir(c.b, c.b_olhada));
        const auto ops = a->operacoes();
        auto tem = [&](const std::string& op) { return std::find(ops.begin(), ops.end(), op) != ops.end(); };
        const auto cartao = amb.p->cartao_aberto();
        EXPECT_EQ(cartao.geracao, c.geracao);
        EXPECT_EQ(cartao.aberto, c.aberto);
        EXPECT_EQ(tem("fechar") || tem("reciclar"), c.a_fechado);
        EXPECT_EQ(tem("focar"), c.a_focado);
        if (c.a_focado) {
            EXPECT_FALSE(amb.p->painel_e_olhada());
        }
    }
}

TEST(Abertura, reabertura_conta_do_inicio_do_fechamento) {
    // A panel's window may finish closing well after the close began (its page writes what it holds
    // first; seconds on a loaded machine): opening the same subject again afterwards is a new
    // request of the user's, not the click that closed it, however late the window went.
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("galeria"));
    amb.p->fechar_painel("main", false);
    amb.relogio.avancar(1500ms);
    amb.app->processar_fila();  // the window is only now done closing
    ASSERT_TRUE(amb.tem_operacao("painel-1", "reciclar"));
    ASSERT_FALSE(amb.p->rotulo_atual());
    amb.relogio.avancar(100ms);
    ASSERT_TRUE(amb.abrir("galeria"));
    EXPECT_EQ(amb.p->cartao_aberto().geracao, 2u);
    EXPECT_TRUE(amb.p->cartao_aberto().aberto);

    // The click that closes a panel still doesn't open it again, however late its window went.
    amb.p->fechar_painel("main", false);
    amb.relogio.avancar(100ms);
    amb.app->processar_fila();
    ASSERT_TRUE(amb.abrir("galeria"));
    EXPECT_EQ(amb.p->cartao_aberto().geracao, 2u);
    EXPECT_FALSE(amb.p->cartao_aberto().aberto);
}

TEST(Abertura, recusas_e_anuncios) {
    AmbientePaineis amb;
    auto r = amb.abrir("clima!");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro(), "widget inválido");
    r = amb.abrir("menu-abc");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro(), "menu do app sem dados");
    EXPECT_TRUE(amb.cartoes().empty());
    EXPECT_EQ(amb.app->rotulos(), std::vector<std::string>{"main"});

    // A menu with data: announced with its data, no delayed re-focus.
    nucleo::Json dados = nucleo::Json::parse(R"({"app":"x"})");
    ASSERT_TRUE(amb.abrir("menu-abc", false, 960, 300, 200, dados));
    EXPECT_EQ(nucleo::json_compacto(amb.cartoes().back()),
              R"({"geracao":1,"aberto":true,"esc":false,"widget":"menu-abc"})");
    auto j = amb.janela("painel-1");
    ASSERT_TRUE(j);
    auto recebidos = j->eventos_recebidos();
    ASSERT_FALSE(recebidos.empty());
    EXPECT_EQ(recebidos.back().nome, "painel-abrir");
    EXPECT_EQ(nucleo::json_compacto(recebidos.back().payload), R"({"widget":"menu-abc","menuApp":{"app":"x"}})");
    EXPECT_TRUE(amb.nomes_das_tarefas().empty()) << "no thread only waits";
    EXPECT_EQ(amb.app->temporizadores(), (std::vector<std::chrono::milliseconds>{1500ms, kOciosoParaRenovar}))
        << "the spare's build and the idle wait";
    // Not shown by the opening; created hidden, undecorated, on top, off the taskbar.
    const auto& o = j->opcoes();
    EXPECT_FALSE(o.visivel);
    EXPECT_FALSE(o.focada);
    EXPECT_FALSE(o.decorada);
    EXPECT_TRUE(o.sempre_no_topo);
    EXPECT_TRUE(o.fora_da_barra_de_tarefas);
    EXPECT_FALSE(o.redimensionavel);
    EXPECT_EQ(o.titulo, "Velunor");
    EXPECT_EQ(o.x, 810);
    EXPECT_EQ(o.y, 62);

    // painel_abertura answers the same subject twice; null to a window without one.
    ASSERT_TRUE(amb.p->abertura_pendente("painel-1"));
    EXPECT_EQ(amb.p->abertura_pendente("painel-1")->widget, "menu-abc");
    EXPECT_FALSE(amb.p->abertura_pendente("main"));

    // A creation failure records nothing.
    amb.app->falhar_proxima_criacao("sem janela");
    r = amb.abrir("midia");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro(), "sem janela");
    EXPECT_EQ(amb.p->cartao_aberto().geracao, 1u);
}

TEST(Abertura, refoco_mostra_depois_de_700_ms) {
    {
        // A focus request that has not worked yet does not count as focus.
        AmbientePaineis amb;
        ASSERT_TRUE(amb.abrir("clima"));
        amb.frente->definir(5);
        amb.p->painel_pronto("painel-1");
        EXPECT_FALSE(amb.p->painel_atual_com_foco("painel-1"));
    }
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("clima"));
    auto j = amb.janela("painel-1");
    amb.frente->definir(amb.nativa("painel-1"));  // the focus request will work
    EXPECT_EQ(amb.avancar(699ms), 0);
    EXPECT_TRUE(j->operacoes().empty());
    EXPECT_EQ(amb.avancar(1ms), 1) << "the re-focus, on the shell's timer";
    EXPECT_EQ(j->operacoes(), (std::vector<std::string>{"mostrar_sem_foco", "focar"}));
    EXPECT_TRUE(amb.p->painel_atual_com_foco("painel-1"));
    // painel_pronto afterwards does not focus it again.
    amb.p->painel_pronto("painel-1");
    EXPECT_EQ(j->operacoes().size(), 2u);
}

TEST(Abertura, olhada_aparece_sem_foco) {
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("midia", true));
    auto j = amb.janela("painel-1");
    amb.p->painel_pronto("painel-1");
    EXPECT_EQ(j->operacoes(), std::vector<std::string>{"mostrar_sem_foco"});
    // A peek that was never focused is not watched when it loses the focus.
    j->disparar(casca::EventoJanela::foco_perdido);
    amb.app->processar_fila();
    EXPECT_EQ(amb.rodar("painel-foco"), 0);
}

// ---------------------------------------------------------------- spare window

TEST(Reserva, caminho_da_janela_reserva) {
    AmbientePaineis amb;
    amb.p->preparar_painel_reserva_depois(3000ms);
    EXPECT_FALSE(amb.p->painel_reserva());
    EXPECT_EQ(amb.avancar(3000ms), 1);
    // Two spares, the first built taken first.
    ASSERT_EQ(amb.p->paineis_reserva(), (std::vector<std::string>{"painel-2", "painel-1"}));
    ASSERT_EQ(amb.p->painel_reserva(), "painel-1");
    auto reserva = amb.janela("painel-1");
    EXPECT_EQ(reserva->opcoes().x, -32000);
    EXPECT_EQ(reserva->opcoes().largura, 280);
    EXPECT_EQ(reserva->opcoes().altura, 200);
    EXPECT_TRUE(reserva->opcoes().oculta_mapeada);
    EXPECT_TRUE(reserva->opcoes().fundo_da_pagina) << "shown before its page painted, a panel is never white";
    // A second builder finds the spares and makes nothing.
    amb.p->preparar_painel_reserva();
    EXPECT_EQ(amb.app->rotulos().size(), 3u);

    ASSERT_TRUE(amb.abrir("clima", false, 100));
    EXPECT_EQ(amb.p->rotulo_atual(), "painel-1");
    EXPECT_EQ(amb.p->painel_reserva(), "painel-2");
    EXPECT_EQ(reserva->operacoes(), (std::vector<std::string>{"tamanho 300x200", "posicao 8,62"}));

    // The next opening (a menu's item) takes the other spare; the replaced panel's window loads its
    // page again to be the next spare.
    ASSERT_TRUE(amb.abrir("midia"));
    EXPECT_EQ(amb.p->rotulo_atual(), "painel-2");
    EXPECT_TRUE(amb.tem_operacao("painel-1", "reciclar")) << "the replaced panel was closed";
    EXPECT_EQ(reserva->cargas(), 2);
    EXPECT_EQ(amb.p->reserva_reciclada(), "painel-1");
    EXPECT_EQ(amb.adiados(1500ms), 2) << "a build after each opening";
    EXPECT_EQ(amb.adiados(700ms), 2) << "a re-focus after each opening";
    EXPECT_EQ(amb.avancar(1500ms), 4);
    EXPECT_FALSE(amb.p->painel_reserva()) << "nothing is built while it is on its way";
    amb.p->pagina_sem_assunto("painel-1");
    EXPECT_EQ(amb.p->painel_reserva(), "painel-1");
    EXPECT_FALSE(amb.p->reserva_reciclada());

    // Destroying the spare forgets it; labels are never given to another window.
    (void)amb.janela("painel-1")->fechar();
    amb.app->processar_fila();
    EXPECT_FALSE(amb.p->painel_reserva());
    EXPECT_EQ(amb.p->rotulo_atual(), "painel-2") << "the spare's destruction leaves the current panel alone";
    amb.p->preparar_painel_reserva();
    EXPECT_EQ(amb.p->painel_reserva(), "painel-3");

    // A failed build is dropped and the next builder may try again.
    (void)amb.janela("painel-3")->fechar();
    amb.app->processar_fila();
    amb.app->falhar_proxima_criacao("sem recursos");
    amb.p->preparar_painel_reserva();
    EXPECT_FALSE(amb.p->painel_reserva());
    amb.p->preparar_painel_reserva();
    EXPECT_EQ(amb.p->painel_reserva(), "painel-5") << "the failed build used up its label";
}

// Once the exit steps have begun, a panel's timer that falls due does nothing: no spare is built
// and no panel is shown while the program goes.
TEST(Reserva, nada_depois_do_inicio_da_saida) {
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("clima"));
    auto j = amb.janela("painel-1");
    amb.frente->definir(amb.nativa("painel-1"));
    const int vistas = amb.app->janelas_criadas();
    aplicacao::parar_tarefas_do_app(*amb.app);
    EXPECT_GE(amb.avancar(kOciosoParaRenovar), 3) << "the re-focus, the spare's build and the idle wait fell due";
    EXPECT_EQ(amb.app->janelas_criadas(), vistas) << "a spare built during the exit";
    EXPECT_TRUE(j->operacoes().empty()) << "a panel shown during the exit";
}

// The panels' web process is never the bar's, and is replaced once the panels are idle after a
// number of openings: a spare is made ready in a new process, takes the old spare's place once its
// page has loaded, and the old spare closes, so that what a process keeps of the pages it held goes
// with it. No opening waits for the new process.
struct RenovacaoDoProcesso : ::testing::Test {
    AmbientePaineis amb;
    std::string ultimo_processo;  // of the last panel abrir_pela_reserva opened
    std::string processo(const std::string& rotulo) {
        auto j = amb.janela(rotulo);
        return j ? j->opcoes().processo : "(closed)";
    }
    // Opens a panel on the spare and returns its label; `fechar` closes it again.
    std::string abrir_pela_reserva(bool fechar = true) {
        amb.avancar(1500ms);
        amb.p->preparar_painel_reserva();
        const auto reserva = amb.p->painel_reserva();
        EXPECT_TRUE(reserva);
        EXPECT_TRUE(amb.abrir("clima"));
        EXPECT_EQ(amb.p->rotulo_atual(), reserva) << "the opening took the spare";
        ultimo_processo = processo(reserva.value_or(""));
        if (fechar) {
            amb.p->fechar_painel_atual(false);
            amb.app->processar_fila();
            // A closed panel's window whose page loaded again asks for its subject.
            if (auto r = amb.p->reserva_reciclada()) amb.p->pagina_sem_assunto(*r);
        }
        amb.relogio.avancar(1s);
        return reserva.value_or("");
    }
    void abrir_ate_renovar() {
        const int vistas = amb.app->janelas_criadas();
        for (std::uint32_t i = 0; i < kAberturasPorProcessoDePaineis; ++i) {
            abrir_pela_reserva();
            EXPECT_FALSE(ultimo_processo.empty()) << "a panel in the bar's process";
            if (i + 1 < kAberturasPorProcessoDePaineis) {
                amb.avancar(300ms);
                EXPECT_FALSE(amb.p->reserva_seguinte()) << "renewed after " << i + 1 << " openings";
            }
        }
        EXPECT_EQ(amb.app->janelas_criadas() - vistas, static_cast<int>(kReservasDePaineis))
            << "the spares' views for the process's openings";
        amb.p->preparar_painel_reserva();
    }
};

TEST_F(RenovacaoDoProcesso, a_nova_reserva_substitui_a_antiga_quando_carregada) {
    abrir_ate_renovar();
    const std::string primeiro = ultimo_processo;
    const auto antiga = amb.p->painel_reserva();
    ASSERT_TRUE(antiga);
    EXPECT_EQ(processo(*antiga), primeiro);
    EXPECT_TRUE(amb.nomes_das_tarefas().empty()) << "the renewal waits on the shell's timer";
    EXPECT_GE(amb.avancar(300ms), 1);
    const auto nova = amb.p->reserva_seguinte();
    ASSERT_TRUE(nova);
    EXPECT_NE(processo(*nova), primeiro) << "the new spare starts a process of its own";
    EXPECT_EQ(amb.p->painel_reserva(), antiga) << "the old spare serves until the new page has loaded";

    amb.p->pagina_sem_assunto(*antiga);  // the old spare asking changes nothing
    EXPECT_EQ(amb.rodar("painel-renovar"), 0);
    amb.p->pagina_sem_assunto(*nova);
    EXPECT_EQ(amb.rodar("painel-renovar"), 1);
    amb.app->processar_fila();
    EXPECT_EQ(amb.p->painel_reserva(), nova);
    EXPECT_FALSE(amb.p->reserva_seguinte());
    EXPECT_EQ(processo(*antiga), "(closed)") << "the old process goes with its spare";

    // The new process serves the following openings; a panel made without a spare joins it.
    const auto depois = abrir_pela_reserva();
    EXPECT_EQ(depois, *nova);
    amb.avancar(300ms);
    EXPECT_FALSE(amb.p->reserva_seguinte()) << "the count starts again";
    ASSERT_TRUE(amb.abrir("midia"));
    EXPECT_EQ(processo(*amb.p->rotulo_atual()), ultimo_processo);
}

TEST_F(RenovacaoDoProcesso, nunca_com_um_painel_aberto) {
    for (std::uint32_t i = 0; i + 1 < kAberturasPorProcessoDePaineis; ++i) abrir_pela_reserva();
    const auto aberto = abrir_pela_reserva(false);
    amb.p->preparar_painel_reserva();
    amb.avancar(300ms);
    EXPECT_FALSE(amb.p->reserva_seguinte()) << "a new process while a panel shows";
    amb.p->fechar_painel_atual(false);
    amb.app->processar_fila();
    EXPECT_EQ(amb.adiados(300ms), 1) << "the close brings the renewal";
    EXPECT_GE(amb.avancar(300ms), 1);
    EXPECT_TRUE(amb.p->reserva_seguinte());
}

// An opening while the new page loads takes the old spare; the spare built after it in the old
// process closes when the new one takes its place, and the open panel stays.
TEST_F(RenovacaoDoProcesso, abertura_durante_a_carga_usa_a_reserva_antiga) {
    abrir_ate_renovar();
    const auto antiga = amb.p->painel_reserva();
    amb.avancar(300ms);
    const auto nova = amb.p->reserva_seguinte();
    ASSERT_TRUE(nova);
    const auto aberto = abrir_pela_reserva(false);
    EXPECT_EQ(aberto, antiga);
    amb.p->preparar_painel_reserva();
    const auto extra = amb.p->painel_reserva();
    ASSERT_TRUE(extra);
    EXPECT_EQ(processo(*extra), processo(aberto)) << "not built in a process still starting";

    amb.p->pagina_sem_assunto(*nova);
    amb.rodar("painel-renovar");
    amb.app->processar_fila();
    EXPECT_EQ(amb.p->painel_reserva(), nova);
    EXPECT_EQ(processo(*extra), "(closed)");
    EXPECT_EQ(processo(aberto), ultimo_processo) << "the open panel stays in the old process";
    EXPECT_EQ(amb.p->rotulo_atual(), aberto);
    // Closed, it goes with its process instead of serving again.
    amb.p->fechar_painel_atual(false);
    amb.app->processar_fila();
    EXPECT_EQ(processo(aberto), "(closed)");
    EXPECT_EQ(amb.p->paineis_reserva(), std::vector<std::string>{*nova});
}

// Panels idle a while after one was shown: the panels move to a fresh process the same way, so
// that the program at rest holds what a fresh process holds. Never while a panel shows, and a
// process that has shown nothing stays.
TEST_F(RenovacaoDoProcesso, ociosa_passa_a_um_processo_novo) {
    // The idle waits: longer than any other timer of the panels.
    const auto ociosas = [&] {
        std::vector<std::chrono::milliseconds> v;
        for (auto t : amb.app->temporizadores())
            if (t > 10s) v.push_back(t);
        return v;
    };
    const auto aberto = abrir_pela_reserva(false);
    const std::string primeiro = ultimo_processo;
    EXPECT_EQ(ociosas(), std::vector<std::chrono::milliseconds>{kOciosoParaRenovar - 1s})
        << "the opening starts the idle wait";
    EXPECT_GE(amb.avancar(kOciosoParaRenovar), 1);
    EXPECT_FALSE(amb.p->reserva_seguinte()) << "a new process while a panel shows";

    amb.p->fechar_painel_atual(false);
    amb.app->processar_fila();
    ASSERT_EQ(amb.p->reserva_reciclada(), aberto);
    amb.p->pagina_sem_assunto(aberto);
    abrir_pela_reserva();  // another opening and close while the wait runs
    EXPECT_EQ(ociosas(), std::vector<std::chrono::milliseconds>{kOciosoParaRenovar - 1s})
        << "one wait at a time, from the last use";
    amb.avancar(kOciosoParaRenovar - 2s);
    EXPECT_FALSE(amb.p->reserva_seguinte()) << "not idle yet";
    EXPECT_TRUE(amb.nomes_das_tarefas().empty()) << "no thread waits for the idle minute";
    amb.avancar(1s);
    const auto nova = amb.p->reserva_seguinte();
    ASSERT_TRUE(nova) << "idle after a panel: a spare in a new process";
    EXPECT_NE(processo(*nova), primeiro);
    const auto antigas = amb.p->paineis_reserva();
    ASSERT_FALSE(antigas.empty());
    EXPECT_EQ(amb.p->painel_reserva(), antigas.back()) << "the old spare serves until the new page has loaded";

    amb.p->pagina_sem_assunto(*nova);
    EXPECT_EQ(amb.rodar("painel-renovar"), 1);
    amb.app->processar_fila();
    EXPECT_EQ(amb.p->paineis_reserva(), std::vector<std::string>{*nova});
    for (const auto& antiga : antigas) EXPECT_EQ(processo(antiga), "(closed)") << "the old process goes";

    // At rest in the fresh process nothing more is made.
    EXPECT_TRUE(ociosas().empty());
    amb.p->renovar_processo_dos_paineis(true);
    EXPECT_FALSE(amb.p->reserva_seguinte()) << "a process that showed nothing stays";
    EXPECT_EQ(abrir_pela_reserva(), *nova) << "the next opening takes the fresh spare";
}

// One new spare at a time; one whose page never asks for its subject is given up after a minute.
TEST_F(RenovacaoDoProcesso, nova_reserva_sem_pagina_da_lugar_a_outra) {
    abrir_ate_renovar();
    amb.avancar(300ms);
    const auto nova = amb.p->reserva_seguinte();
    ASSERT_TRUE(nova);
    amb.p->renovar_processo_dos_paineis();
    EXPECT_EQ(amb.p->reserva_seguinte(), nova) << "replaced while on its way";
    amb.relogio.avancar(61s);
    amb.p->renovar_processo_dos_paineis();
    amb.app->processar_fila();
    const auto outra = amb.p->reserva_seguinte();
    ASSERT_TRUE(outra);
    EXPECT_NE(outra, nova);
    EXPECT_EQ(processo(*nova), "(closed)");
    amb.p->pagina_sem_assunto(*outra);
    amb.rodar("painel-renovar");
    EXPECT_EQ(amb.p->painel_reserva(), outra);
}

// A new spare that goes away before its page loaded lets a later close try again.
TEST_F(RenovacaoDoProcesso, nova_reserva_perdida_permite_outra) {
    abrir_ate_renovar();
    amb.avancar(300ms);
    const auto nova = amb.p->reserva_seguinte();
    ASSERT_TRUE(nova);
    (void)amb.janela(*nova)->fechar();
    amb.app->processar_fila();
    EXPECT_FALSE(amb.p->reserva_seguinte());
    amb.p->pagina_sem_assunto(*nova);
    EXPECT_EQ(amb.rodar("painel-renovar"), 0);
    abrir_pela_reserva();
    amb.avancar(1500ms);  // the spare comes first
    EXPECT_GE(amb.avancar(300ms), 1);
    EXPECT_TRUE(amb.p->reserva_seguinte());
}

// The benchmark's comparison puts the panels in the bar's web process: their windows join it, no
// process is ever started for them (neither after twelve openings nor when idle), and the two
// spares' views serve every opening.
TEST(ProcessoDaBarra, sem_processo_proprio_nem_renovacao) {
    AmbientePaineis amb({0, 0, 1920, 54}, false, 96, true);
    amb.p->preparar_painel_reserva();
    const int vistas = amb.app->janelas_criadas();
    for (std::uint32_t i = 0; i < 3 * kAberturasPorProcessoDePaineis; ++i) {
        SCOPED_TRACE(i);
        amb.avancar(1500ms);
        ASSERT_TRUE(amb.abrir(i % 2 ? "clima" : "midia"));
        auto j = amb.janela(amb.p->rotulo_atual().value_or(""));
        ASSERT_TRUE(j);
        EXPECT_EQ(j->opcoes().processo, "") << "a process apart from the bar's";
        amb.p->fechar_painel_atual(false);
        amb.app->processar_fila();
        if (auto r = amb.p->reserva_reciclada()) amb.p->pagina_sem_assunto(*r);
        amb.avancar(300ms);
        EXPECT_FALSE(amb.p->reserva_seguinte()) << "a new process after " << i + 1 << " openings";
        amb.relogio.avancar(1s);
    }
    amb.avancar(kOciosoParaRenovar);
    amb.avancar(300ms);
    EXPECT_FALSE(amb.p->reserva_seguinte()) << "a new process once idle";
    EXPECT_EQ(amb.app->janelas_criadas(), vistas) << "views made for the openings";
    EXPECT_EQ(amb.p->paineis_reserva().size(), kReservasDePaineis);
}

// ---------------------------------------------------------------- reuse of a closed panel's window

// The program keeps part of every web view it makes, so a closed panel's window is the next spare:
// its page loads again and the following openings take it; views are made per web process, not
// per opening. Two spares, so that a panel replacing another takes one and the window it replaced
// is the next.
TEST(Reciclagem, fechado_vira_a_proxima_reserva) {
    AmbientePaineis amb;
    amb.p->preparar_painel_reserva();  // painel-1 and painel-2
    const int vistas = amb.app->janelas_criadas();
    auto um = amb.janela("painel-1");

    // Opened and closed (a quick peek): its window serves again.
    ASSERT_TRUE(amb.abrir("clima"));
    EXPECT_EQ(amb.p->rotulo_atual(), "painel-1");
    amb.p->fechar_painel_atual(false);
    amb.app->processar_fila();
    EXPECT_FALSE(amb.p->rotulo_atual());
    EXPECT_FALSE(amb.p->cartao_aberto().aberto);
    EXPECT_FALSE(um->destruida());
    EXPECT_FALSE(um->visivel().valor());
    EXPECT_EQ(um->cargas(), 2) << "its page loads again";
    EXPECT_EQ(amb.p->reserva_reciclada(), "painel-1");
    amb.avancar(1500ms);
    EXPECT_EQ(amb.app->janelas_criadas(), vistas) << "no spare built while it is on its way";
    amb.p->pagina_sem_assunto("painel-1");
    EXPECT_EQ(amb.p->painel_reserva(), "painel-1");
    amb.relogio.avancar(1s);
    ASSERT_TRUE(amb.abrir("midia"));
    EXPECT_EQ(amb.p->rotulo_atual(), "painel-1");

    // Panels replacing panels and closes reuse the two windows.
    ASSERT_TRUE(amb.abrir("agenda"));
    EXPECT_EQ(amb.p->rotulo_atual(), "painel-2");
    EXPECT_EQ(amb.p->reserva_reciclada(), "painel-1") << "the replaced panel";
    amb.p->pagina_sem_assunto("painel-1");
    ASSERT_TRUE(amb.abrir("clima"));
    EXPECT_EQ(amb.p->rotulo_atual(), "painel-1");
    amb.p->pagina_sem_assunto("painel-2");
    amb.p->fechar_painel_atual(false);
    amb.app->processar_fila();
    amb.p->pagina_sem_assunto("painel-1");
    EXPECT_EQ(amb.p->paineis_reserva(), (std::vector<std::string>{"painel-2", "painel-1"}));
    EXPECT_GE(amb.avancar(1500ms), 1);
    for (const char* w : {"midia", "agenda", "clima"}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(amb.abrir(w));
        ASSERT_TRUE(amb.p->rotulo_atual());
        const auto aberto = *amb.p->rotulo_atual();
        amb.p->fechar_painel(aberto, true);
        amb.app->processar_fila();
        amb.p->pagina_sem_assunto(aberto);
        amb.avancar(1500ms);
        amb.relogio.avancar(1s);
    }
    EXPECT_EQ(amb.app->janelas_criadas(), vistas) << "none made for the later openings";
    EXPECT_EQ(amb.p->paineis_reserva().size(), 2u);

    // A window that goes while its page loads again leaves the place to a new spare.
    ASSERT_TRUE(amb.abrir("midia"));
    const auto ultimo = *amb.p->rotulo_atual();
    amb.p->fechar_painel_atual(false);
    amb.app->processar_fila();
    EXPECT_EQ(amb.p->paineis_reserva().size(), 1u);
    ASSERT_EQ(amb.p->reserva_reciclada(), ultimo);
    (void)amb.janela(ultimo)->fechar();
    amb.app->processar_fila();
    EXPECT_FALSE(amb.p->reserva_reciclada());
    amb.p->pagina_sem_assunto(ultimo);  // too late: changes nothing
    EXPECT_EQ(amb.p->paineis_reserva().size(), 1u);
    EXPECT_GE(amb.avancar(1500ms), 1);
    EXPECT_EQ(amb.p->paineis_reserva().size(), 2u) << "a new spare in its place";
}

// A menu's item opens its panel while the menu's window loads its page again, and that panel may
// close before the menu's window is back: both windows come back, so rounds of a menu and the panel
// of its item make no view after the two spares, and each opening takes a spare.
TEST(Reciclagem, menu_e_o_painel_do_seu_item_sem_vista_nova) {
    AmbientePaineis amb;
    amb.p->preparar_painel_reserva();
    const int vistas = amb.app->janelas_criadas();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto reservas = amb.p->paineis_reserva();
        ASSERT_EQ(reservas.size(), 2u);
        ASSERT_TRUE(amb.abrir("barra-menu"));
        const auto menu = amb.p->rotulo_atual().value_or("");
        EXPECT_EQ(menu, reservas.back());
        ASSERT_TRUE(amb.abrir("galeria"));
        const auto galeria = amb.p->rotulo_atual().value_or("");
        EXPECT_EQ(galeria, reservas.front()) << "the gallery takes the other spare";
        // Closed before the menu's window is back.
        amb.p->fechar_painel(galeria, true);
        amb.app->processar_fila();
        EXPECT_EQ(amb.p->reservas_recicladas(), (std::vector<std::string>{menu, galeria}));
        amb.avancar(1500ms);
        amb.p->pagina_sem_assunto(menu);
        amb.p->pagina_sem_assunto(galeria);
        amb.relogio.avancar(1500ms);
    }
    EXPECT_EQ(amb.app->janelas_criadas(), vistas) << "ten openings, no view made";
}

// Nothing of the last panel is left when its window serves again: its subject and its page's
// events are gone, and its page's late calls (and its 700 ms re-focus) never touch the next panel.
TEST(Reciclagem, nada_do_painel_anterior) {
    AmbientePaineis amb;
    amb.p->preparar_painel_reserva();
    ASSERT_TRUE(amb.abrir("clima"));
    auto j = amb.janela("painel-1");
    const auto assuntos = [&] {
        int n = 0;
        for (const auto& e : j->eventos_recebidos()) n += e.nome == "painel-abrir";
        return n;
    };
    EXPECT_EQ(assuntos(), 1);
    amb.p->fechar_painel("painel-1", false);
    amb.app->processar_fila();
    EXPECT_FALSE(amb.p->abertura_pendente("painel-1"));
    EXPECT_EQ(assuntos(), 0) << "a new document";
    amb.p->painel_pronto("painel-1");
    amb.app->processar_fila();
    EXPECT_FALSE(j->visivel().valor()) << "the old page's late ready shows nothing";
    EXPECT_FALSE(amb.p->ajustar_painel("painel-1", 300, std::nullopt));
    amb.p->pagina_sem_assunto("painel-1");
    amb.relogio.avancar(1s);

    ASSERT_TRUE(amb.abrir("midia"));
    ASSERT_EQ(amb.p->rotulo_atual(), "painel-1");
    auto ab = amb.p->abertura_pendente("painel-1");
    ASSERT_TRUE(ab);
    EXPECT_EQ(ab->widget, "midia");
    // The first panel's re-focus comes while the second's page is still painting: it shows nothing.
    EXPECT_EQ(amb.adiados(700ms), 1) << "the second's";
    EXPECT_EQ(amb.avancar(0ms), 1) << "the first's, due a while ago";
    EXPECT_FALSE(j->visivel().valor()) << "the first panel's re-focus showed the second before it painted";
    EXPECT_GE(amb.avancar(700ms), 1);
    EXPECT_TRUE(j->visivel().valor()) << "its own re-focus shows it";
}

// While a closed panel's page writes what it holds, before it loads again, nothing shows the window
// again: neither the panel's 700 ms re-focus nor a late ready of its page.
TEST(Reciclagem, nao_reaparece_enquanto_grava) {
    AmbientePaineis amb;
    amb.p->preparar_painel_reserva();
    ASSERT_TRUE(amb.abrir("notas"));
    auto j = amb.janela("painel-1");
    std::function<void()> gravou;
    j->definir_pagina_descarrega([&](std::function<void()> g) { gravou = std::move(g); });
    amb.p->fechar_painel("painel-1", true);
    amb.app->processar_fila();
    ASSERT_TRUE(gravou) << "the page is writing what it holds";
    EXPECT_EQ(amb.adiados(700ms), 1);
    EXPECT_GE(amb.avancar(700ms), 1);
    amb.p->painel_pronto("painel-1");
    amb.app->processar_fila();
    EXPECT_FALSE(j->visivel().valor()) << "shown again while closing";
    gravou();
    amb.app->processar_fila();
    EXPECT_FALSE(j->visivel().valor());
    EXPECT_EQ(j->cargas(), 2);
    EXPECT_FALSE(amb.p->rotulo_atual());
}

// ---------------------------------------------------------------- closes

TEST(Fechamento, pedido_durante_a_abertura) {
    struct Caso {
        const char* nome;
        bool pela_pagina_nova;  // else the bar asks
        bool esc;
    } casos[] = {{"a barra pede", false, false}, {"a página nova pede com Escape", true, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbientePaineis amb;
        ASSERT_TRUE(amb.abrir("clima"));
        // The close arrives while the second opening is between taking the
        // record and handing out the subject.
        amb.ao_descartar = [&] {
            EXPECT_EQ(amb.p->fase(), FasePainel::abrindo);
            if (c.pela_pagina_nova) amb.p->fechar_painel("painel-2", c.esc);
            else amb.p->fechar_painel_atual(false);
        };
        auto novo_antes = amb.app->rotulos().size();
        ASSERT_TRUE(amb.abrir("midia"));
        EXPECT_TRUE(amb.fechado(amb.janela("painel-1"))) << "the first kept as the next spare";
        EXPECT_TRUE(amb.fechado(amb.janela("painel-2"))) << "the second kept as well, both loading their page";
        EXPECT_EQ(amb.p->reservas_recicladas(), (std::vector<std::string>{"painel-1", "painel-2"}));
        EXPECT_EQ(amb.app->rotulos().size(), novo_antes + 1);
        auto cartao = amb.p->cartao_aberto();
        EXPECT_EQ(cartao.geracao, 2u);
        EXPECT_FALSE(cartao.aberto);
        EXPECT_EQ(cartao.esc, c.esc);
        EXPECT_FALSE(amb.p->rotulo_atual());
        EXPECT_EQ(amb.p->fase(), FasePainel::estavel);
        EXPECT_EQ(amb.adiados(1500ms), 2);
        EXPECT_EQ(amb.adiados(700ms), 1) << "only the first opening";
        // The cards: open 1, open 2, closed 2 (the replaced one is never announced closed).
        auto cartoes = amb.cartoes();
        ASSERT_EQ(cartoes.size(), 3u);
        EXPECT_EQ(cartoes[1]["geracao"], 2);
        EXPECT_EQ(cartoes[1]["aberto"], true);
        EXPECT_EQ(cartoes[2]["geracao"], 2);
        EXPECT_EQ(cartoes[2]["aberto"], false);
        EXPECT_EQ(cartoes[2]["widget"], nullptr);
    }
}

TEST(Fechamento, janela_destruida_durante_a_abertura) {
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("clima"));
    amb.ao_descartar = [&] {
        (void)amb.janela("painel-2")->fechar();
        amb.app->processar_fila();
    };
    ASSERT_TRUE(amb.abrir("midia"));
    EXPECT_FALSE(amb.p->abertura_pendente("painel-2")) << "no subject is recorded for a window already gone";
    EXPECT_FALSE(amb.p->rotulo_atual());
    EXPECT_EQ(nucleo::json_compacto(amb.cartoes().back()), R"({"geracao":2,"aberto":false,"esc":false,"widget":null})");
    EXPECT_EQ(amb.adiados(1500ms), 1) << "only the first opening ended";
}

TEST(Fechamento, escape_olhada_e_paineis_que_nao_sao_atuais) {
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("clima"));
    // Another panel's page cannot close the current one.
    amb.p->fechar_painel("painel-9", true);
    amb.app->processar_fila();
    EXPECT_TRUE(amb.p->cartao_aberto().aberto);
    // fechar_olhada leaves an ordinary panel open.
    amb.p->fechar_olhada();
    amb.app->processar_fila();
    EXPECT_TRUE(amb.p->cartao_aberto().aberto);
    // Escape from its own page.
    amb.p->fechar_painel("painel-1", true);
    amb.app->processar_fila();
    EXPECT_EQ(nucleo::json_compacto(amb.cartoes().back()), R"({"geracao":1,"aberto":false,"esc":true,"widget":null})");

    // A peek stays while the pointer is inside it.
    ASSERT_TRUE(amb.abrir("midia", true));
    amb.p->mouse_no_painel(true);
    amb.p->fechar_olhada();
    amb.app->processar_fila();
    EXPECT_TRUE(amb.p->cartao_aberto().aberto);
    amb.p->mouse_no_painel(false);
    amb.p->fechar_olhada();
    amb.app->processar_fila();
    EXPECT_FALSE(amb.p->cartao_aberto().aberto);
    EXPECT_FALSE(amb.p->cartao_aberto().esc) << "esc is false again at each opening";
}

// The pointer leaving the bar's surface or the peek's, as the windows report it: the page may
// never see it go (a compositor sends the bar leave and enter as the peek maps, nothing after).
TEST(Fechamento, olhada_fecha_com_o_ponteiro_longe_da_barra_e_dela) {
    enum class Onde { nenhum, barra, olhada };
    struct Caso {
        const char* nome;
        bool olhada;
        const char* saiu_de;  // the window whose surface the pointer left
        Onde depois;          // where the pointer is once the pause ends
        bool pagina_dentro;   // the peek's page still says the pointer is in it
        bool aberto;
    };
    const Caso casos[] = {
        {"saiu da barra para outra janela", true, "main", Onde::nenhum, false, false},
        {"saiu da barra para a olhada", true, "main", Onde::olhada, false, true},
        {"saída e volta da barra enquanto a olhada aparece", true, "main", Onde::barra, false, true},
        {"saiu da olhada para outra janela", true, "painel-1", Onde::nenhum, false, false},
        {"a página da olhada não viu o ponteiro sair", true, "painel-1", Onde::nenhum, true, false},
        {"da olhada de volta à barra", true, "painel-1", Onde::barra, false, true},
        {"um painel aberto pelo usuário fica", false, "main", Onde::nenhum, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbientePaineis amb;
        ASSERT_TRUE(amb.abrir("janelas-a", c.olhada));
        ASSERT_EQ(amb.p->rotulo_atual(), "painel-1");
        casca::anotar_ponteiro("main", casca::Posicao{40, 20});
        if (c.pagina_dentro) amb.p->mouse_no_painel(true);
        casca::anotar_ponteiro(c.saiu_de, std::nullopt);
        amb.janela(c.saiu_de)->disparar(casca::EventoJanela::ponteiro_saiu);
        amb.app->processar_fila();
        casca::anotar_ponteiro("main", std::nullopt);
        if (c.depois == Onde::barra) casca::anotar_ponteiro("main", casca::Posicao{40, 20});
        if (c.depois == Onde::olhada) casca::anotar_ponteiro("painel-1", casca::Posicao{10, 10});
        EXPECT_TRUE(amb.nomes_das_tarefas().empty()) << "no thread waits for the pause";
        amb.avancar(kOlhadaSemPonteiro);
        EXPECT_EQ(amb.p->cartao_aberto().aberto, c.aberto);
        casca::anotar_ponteiro("main", std::nullopt);
        casca::anotar_ponteiro("painel-1", std::nullopt);
    }
}

// ---------------------------------------------------------------- destruction

TEST(Destruicao, atual_substituido_e_reserva) {
    AmbientePaineis amb;
    amb.p->preparar_painel_reserva();  // painel-1 and painel-2, the spares
    for (const char* r : {"painel-1", "painel-2"}) (void)amb.janela(r)->fechar();
    amb.app->processar_fila();
    EXPECT_FALSE(amb.p->painel_reserva());
    EXPECT_TRUE(amb.cartoes().empty()) << "a spare's destruction announces nothing";

    ASSERT_TRUE(amb.abrir("clima"));  // painel-3
    // Keep the replaced window alive past the replacement: its destruction
    // comes late, after the new panel is current.
    auto antigo = amb.janela("painel-3");
    amb.relogio.avancar(50ms);
    ASSERT_TRUE(amb.abrir("midia"));  // painel-4; painel-3 closed
    EXPECT_TRUE(amb.fechado(antigo));
    EXPECT_FALSE(amb.p->ultimo_fechamento()) << "a replaced panel leaves the last close alone";
    EXPECT_FALSE(amb.p->abertura_pendente("painel-3")) << "its subject pair went with it";
    EXPECT_EQ(amb.p->rotulo_atual(), "painel-4");
    EXPECT_EQ(amb.cartoes().size(), 2u);
    EXPECT_EQ(amb.descartes, 1) << "thumbnails released at the replacement";

    // The current one: record cleared, last close stamped, thumbnails released.
    amb.relogio.avancar(50ms);
    (void)amb.janela("painel-4")->fechar();
    amb.app->processar_fila();
    auto u = amb.p->ultimo_fechamento();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->first, "midia");
    EXPECT_EQ(u->second.time_since_epoch(), std::chrono::steady_clock::duration(100ms));
    EXPECT_EQ(amb.descartes, 2);
    EXPECT_FALSE(amb.p->rotulo_atual());
    EXPECT_EQ(nucleo::json_compacto(amb.cartoes().back()), R"({"geracao":2,"aberto":false,"esc":false,"widget":null})");
    EXPECT_FALSE(amb.p->assunto_do_painel_aberto());
}

TEST(Destruicao, assunto_do_painel_aberto) {
    AmbientePaineis amb;
    EXPECT_FALSE(amb.p->assunto_do_painel_aberto());
    ASSERT_TRUE(amb.abrir("opcoes-widget-clima"));
    EXPECT_EQ(amb.p->assunto_do_painel_aberto(), "opcoes-widget-clima");
    EXPECT_TRUE(amb.p->widget_em_uso("clima"));
    EXPECT_FALSE(amb.p->widget_em_uso("midia"));
    amb.p->fechar_painel("painel-1", false);  // close asked: no longer counts
    EXPECT_FALSE(amb.p->assunto_do_painel_aberto());
}

// ---------------------------------------------------------------- sizing

struct CasoAjuste {
    const char* nome;
    const char* widget;
    plataforma::Caixa barra;
    bool na_base;
    double escala;
    std::optional<casca::Monitor> monitor;
    double altura;
    std::optional<double> largura;
    std::variant<double, std::string> resposta;
    std::vector<std::string> ops;  // window operations sent
};

TEST(Ajuste, tabela) {
    const casca::Monitor m1080{0, 0, 1920, 1080, 1.0};
    const double nan = std::nan("");
    const CasoAjuste casos[] = {
        {"700 com espaço de sobra dá 600",
         "clima",
         {0, 0, 1920, 54},
         false,
         1,
         m1080,
         700,
         std::nullopt,
         600.0,
         {"tamanho 300x600", "posicao 810,62"}},
        {"80.2 arredonda para 81",
         "clima",
         {0, 0, 1920, 54},
         false,
         1,
         m1080,
         80.2,
         std::nullopt,
         81.0,
         {"tamanho 300x81", "posicao 810,62"}},
        {"79 sobe para 80",
         "clima",
         {0, 0, 1920, 54},
         false,
         1,
         m1080,
         79,
         std::nullopt,
         80.0,
         {"tamanho 300x80", "posicao 810,62"}},
        {"0.4 de diferença não envia nada", "clima", {0, 0, 1920, 54}, false, 1, m1080, 199.6, std::nullopt, 200.0, {}},
        {"300 DIPs até a borda dão 284",
         "clima",
         {0, 0, 1920, 54},
         false,
         1,
         casca::Monitor{0, 0, 1920, 354, 1.0},
         500,
         std::nullopt,
         284.0,
         {"tamanho 300x284", "posicao 810,62"}},
        {"barra na base em 906 DIPs cresce para cima",
         "clima",
         {0, 1359, 2880, 81},
         true,
         1.5,
         casca::Monitor{0, 0, 2880, 1440, 1.5},
         700,
         std::nullopt,
         600.0,
         {"tamanho 300x600", "posicao 810,298"}},
        {"sem monitor conta 600",
         "clima",
         {0, 0, 1920, 54},
         false,
         1,
         std::nullopt,
         650,
         std::nullopt,
         600.0,
         {"tamanho 300x600", "posicao 810,62"}},
        {"menu do bloco muda a largura e recentra",
         "barra-menu-clima",
         {0, 0, 1920, 54},
         false,
         1,
         m1080,
         200,
         250.2,
         200.0,
         {"tamanho 251x200", "posicao 834,62"}},
        {"largura do menu limitada a 360",
         "barra-menu-clima",
         {0, 0, 1920, 54},
         false,
         1,
         m1080,
         200,
         999,
         200.0,
         {"tamanho 360x200", "posicao 780,62"}},
        {"largura de outro painel recusada",
         "clima",
         {0, 0, 1920, 54},
         false,
         1,
         m1080,
         200,
         250,
         std::string("só o menu do widget ajusta a largura"),
         {}},
        {"largura não finita",
         "barra-menu-clima",
         {0, 0, 1920, 54},
         false,
         1,
         m1080,
         200,
         nan,
         std::string("largura inválida"),
         {}},
        {"altura não finita",
         "clima",
         {0, 0, 1920, 54},
         false,
         1,
         m1080,
         nan,
         std::nullopt,
         std::string("painel ou altura inválida"),
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbientePaineis amb(c.barra, c.na_base, static_cast<int>(c.escala * 96));
        ASSERT_TRUE(amb.abrir(c.widget, false, static_cast<std::int32_t>(960 * c.escala), 300, 200));
        auto j = amb.janela("painel-1");
        j->definir_escala(c.escala);
        j->definir_monitor_atual(c.monitor);
        j->limpar_operacoes();
        auto r = amb.p->ajustar_painel("painel-1", c.altura, c.largura);
        if (std::holds_alternative<double>(c.resposta)) {
            ASSERT_TRUE(r) << r.erro();
            EXPECT_DOUBLE_EQ(*r, std::get<double>(c.resposta));
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.erro(), std::get<std::string>(c.resposta));
        }
        EXPECT_EQ(j->operacoes(), c.ops);
    }
}

// A spare's window reports its parked place and size until the shell's main loop has applied the
// opening's move, and the page's size can arrive before that (a loaded machine): the fit starts from
// where and how big the bar placed the panel, never from those lagging figures.
TEST(Ajuste, parte_de_onde_a_barra_pos_o_painel) {
    AmbientePaineis amb;
    amb.p->preparar_painel_reserva_depois(3000ms);
    ASSERT_EQ(amb.avancar(3000ms), 1);
    auto reserva = amb.janela("painel-1");
    ASSERT_TRUE(reserva);
    reserva->reter_geometria(true);
    ASSERT_TRUE(amb.abrir("clima"));
    ASSERT_EQ(amb.p->rotulo_atual(), "painel-1");
    reserva->limpar_operacoes();
    auto r = amb.p->ajustar_painel("painel-1", 300, std::nullopt);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_EQ(reserva->operacoes(), (std::vector<std::string>{"tamanho 300x300", "posicao 810,62"}));
    // A second fit starts from the first's.
    reserva->limpar_operacoes();
    r = amb.p->ajustar_painel("painel-1", 300, std::nullopt);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_TRUE(reserva->operacoes().empty()) << "the same size again is no change";
}

TEST(Ajuste, so_o_painel_atual) {
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("clima"));
    for (const char* rotulo : {"main", "painel-7", "config"}) {
        auto r = amb.p->ajustar_painel(rotulo, 300, std::nullopt);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.erro(), "painel ou altura inválida");
    }
}

// The ready report with the size its page measured: the window is sized and placed (as a fit
// would), then shown, in that order and in one step; the peek and focus rules are the same.
struct CasoProntoComTamanho {
    const char* nome;
    const char* widget;
    bool olhada;
    bool na_base;  // the bar 54 DIPs tall at the top or at the bottom of a 1920 x 1080 monitor
    std::optional<double> altura, largura;
    bool ja_visivel;                    // shown by the late refocus before its page was ready
    std::optional<std::string> recusa;  // the answer's error
    std::vector<std::string> ops;
};

TEST(Ajuste, pronto_com_tamanho) {
    const auto nada = std::nullopt;
    const CasoProntoComTamanho casos[] = {
        {"dimensionado e depois mostrado com o foco",
         "clima",
         false,
         false,
         250.2,
         nada,
         false,
         nada,
         {"tamanho 300x251", "posicao 810,62", "mostrar_sem_foco", "focar"}},
        {"olhada dimensionada, mostrada sem foco",
         "midia",
         true,
         false,
         250,
         nada,
         false,
         nada,
         {"tamanho 300x250", "posicao 810,62", "mostrar_sem_foco"}},
        {"na base, contido no monitor: cresce para cima até 600",
         "clima",
         false,
         true,
         2000,
         nada,
         false,
         nada,
         {"tamanho 300x600", "posicao 810,418", "mostrar_sem_foco", "focar"}},
        {"menu do bloco com largura, recentrado",
         "barra-menu-clima",
         false,
         false,
         150,
         250.2,
         false,
         nada,
         {"tamanho 251x150", "posicao 834,62", "mostrar_sem_foco", "focar"}},
        {"do tamanho que já tem: só mostrado",
         "clima",
         false,
         false,
         199.6,
         nada,
         false,
         nada,
         {"mostrar_sem_foco", "focar"}},
        {"sem tamanho: só mostrado", "clima", false, false, nada, nada, false, nada, {"mostrar_sem_foco", "focar"}},
        {"largura recusada: mostrado assim mesmo, a recusa na resposta",
         "clima",
         false,
         false,
         250,
         250,
         false,
         std::string("só o menu do widget ajusta a largura"),
         {"mostrar_sem_foco", "focar"}},
        {"já visível: dimensionado, sem foco de novo",
         "clima",
         false,
         false,
         250,
         nada,
         true,
         nada,
         {"tamanho 300x250", "posicao 810,62"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbientePaineis amb(c.na_base ? plataforma::Caixa{0, 1026, 1920, 54} : plataforma::Caixa{0, 0, 1920, 54},
                            c.na_base);
        ASSERT_TRUE(amb.abrir(c.widget, c.olhada));
        auto j = amb.janela("painel-1");
        j->definir_monitor_atual(casca::Monitor{0, 0, 1920, 1080, 1.0});
        if (c.ja_visivel) {
            amb.frente->definir(amb.nativa("painel-1"));
            ASSERT_EQ(amb.avancar(700ms), 1);
        }
        j->limpar_operacoes();
        auto st = amb.p->painel_pronto("painel-1", c.altura, c.largura);
        if (c.recusa) {
            ASSERT_FALSE(st);
            EXPECT_EQ(st.erro(), *c.recusa);
        } else {
            EXPECT_TRUE(st) << st.erro();
        }
        EXPECT_EQ(j->operacoes(), c.ops);
        EXPECT_TRUE(j->visivel().valor());
    }

    // Not the current panel: neither sized nor shown, and nothing to answer.
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("clima"));
    amb.p->fechar_painel("painel-1", false);
    amb.app->processar_fila();
    auto j = amb.janela("painel-1");
    j->limpar_operacoes();
    EXPECT_TRUE(amb.p->painel_pronto("painel-1", 250, std::nullopt));
    EXPECT_EQ(j->operacoes(), std::vector<std::string>{});

    // Through the spare (a closed panel's window whose page loaded again): placed by the opening,
    // then sized by its page's report and shown.
    ASSERT_EQ(amb.p->reserva_reciclada(), "painel-1");
    amb.p->pagina_sem_assunto("painel-1");
    ASSERT_EQ(amb.p->painel_reserva(), "painel-1");
    amb.relogio.avancar(1s);
    ASSERT_TRUE(amb.abrir("midia", false, 100));
    ASSERT_EQ(amb.p->rotulo_atual(), "painel-1");
    j->limpar_operacoes();
    EXPECT_TRUE(amb.p->painel_pronto("painel-1", 320, std::nullopt));
    EXPECT_EQ(j->operacoes(),
              (std::vector<std::string>{"tamanho 300x320", "posicao 8,62", "mostrar_sem_foco", "focar"}));
}

// ---------------------------------------------------------------- focus loss

struct CasoFoco {
    const char* nome;
    std::deque<nucleo::IdJanela> frente;  // answers at each look (0 = none, 1 = the panel, else another window)
    bool area;                            // whether none in front means the desktop took the focus
    bool fecha;
};

// The window in front is followed until the panel closes; the fake's change notices end with its
// script, as a display gone, so each case ends.
TEST(PerdaDeFoco, vigia) {
    std::deque<nucleo::IdJanela> longa_sem_nenhuma(40, 0);
    for (int i = 0; i < 4; ++i) longa_sem_nenhuma.push_back(5);
    const CasoFoco casos[] = {
        {"outra janela fica 150 ms na frente", {5, 5, 5, 5}, true, true},
        {"piscada de outra janela e volta", {5, 5, 1}, true, false},
        {"janelas diferentes alternando e o painel volta", {5, 6, 5, 6, 5, 6, 5, 6, 1}, true, false},
        {"nenhuma janela na frente e depois outra", {0, 5, 5, 5, 5}, false, true},
        {"nenhuma por muito tempo e depois outra", longa_sem_nenhuma, false, true},
        {"clique na área de trabalho: nenhuma fica na frente", {0, 0, 0, 0}, true, true},
        {"nenhuma, onde o gerenciador não diz o que ela é", {0, 0, 0, 0, 0, 0}, false, false},
        {"piscada de nenhuma e o painel volta", {0, 0, 1}, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbientePaineis amb;
        amb.frente->nenhuma_e_a_area = c.area;
        ASSERT_TRUE(amb.abrir("clima"));
        auto j = amb.janela("painel-1");
        const auto eu = amb.nativa("painel-1");
        amb.frente->definir(eu);
        j->disparar(casca::EventoJanela::foco_ganho);
        amb.app->processar_fila();
        ASSERT_TRUE(amb.p->painel_atual_com_foco("painel-1"));

        std::deque<nucleo::IdJanela> roteiro;
        for (auto v : c.frente) roteiro.push_back(v == 1 ? eu : v);
        amb.frente->roteiro(roteiro);
        j->disparar(casca::EventoJanela::foco_perdido);
        amb.app->processar_fila();
        ASSERT_EQ(amb.rodar("painel-foco"), 1);
        amb.app->processar_fila();  // the main-thread confirmation
        EXPECT_EQ(amb.fechado(j), c.fecha);
    }
}

TEST(PerdaDeFoco, confirmacao_refeita_no_principal) {
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("clima"));
    auto j = amb.janela("painel-1");
    const auto eu = amb.nativa("painel-1");
    amb.frente->definir(eu);
    j->disparar(casca::EventoJanela::foco_ganho);
    amb.app->processar_fila();
    // The panel was in front again before the main thread confirmed.
    amb.frente->roteiro({5, 5, 5, 5, eu});
    j->disparar(casca::EventoJanela::foco_perdido);
    amb.app->processar_fila();
    amb.rodar("painel-foco");
    amb.app->processar_fila();
    EXPECT_FALSE(amb.fechado(j));
}

TEST(PerdaDeFoco, olhada_clicada_vira_painel) {
    AmbientePaineis amb;
    ASSERT_TRUE(amb.abrir("midia", true));
    auto olhada = amb.janela("painel-1");
    // Showing it takes no focus; the window system's focus report then counts
    // even before the active window is published.
    amb.p->painel_pronto("painel-1");
    EXPECT_TRUE(amb.p->painel_e_olhada());
    amb.frente->definir(5);
    olhada->disparar(casca::EventoJanela::foco_ganho);
    amb.app->processar_fila();
    EXPECT_FALSE(amb.p->painel_e_olhada());
    EXPECT_TRUE(amb.p->painel_atual_com_foco("painel-1"));
}

// ---------------------------------------------------------------- settings window

TEST(JanelaConfig, nova_ou_existente_com_e_sem_cidade) {
    struct Caso {
        const char* nome;
        bool existe;
        bool cidade;
        nucleo::IdiomaConfig idioma;
        bool sistema_pt;
        std::vector<std::string> ops;      // on the existing window
        std::vector<std::string> scripts;  // initial scripts of a new window
        const char* titulo;
    };
    const std::string script = "script " + std::string(kScriptCidade);
    const Caso casos[] = {
        {"nova em português",
         false,
         false,
         nucleo::IdiomaConfig::PtBr,
         false,
         {"focar"},
         {},
         "Configurações do Velunor"},
        {"nova em inglês pela cidade",
         false,
         true,
         nucleo::IdiomaConfig::En,
         true,
         {"focar"},
         {std::string(kScriptCidade)},
         "Settings · Velunor"},
        {"sistema em português",
         false,
         false,
         nucleo::IdiomaConfig::Sistema,
         true,
         {"focar"},
         {},
         "Configurações do Velunor"},
        {"sistema em outra língua",
         false,
         false,
         nucleo::IdiomaConfig::Sistema,
         false,
         {"focar"},
         {},
         "Settings · Velunor"},
        {"existente vem à frente", true, false, nucleo::IdiomaConfig::PtBr, true, {"restaurar", "focar"}, {}, nullptr},
        {"existente troca para a cidade",
         true,
         true,
         nucleo::IdiomaConfig::PtBr,
         true,
         {"restaurar", "focar", script},
         {},
         nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbientePaineis amb;
        amb.config->travar()->idioma = c.idioma;
        amb.portugues_do_sistema = c.sistema_pt;
        if (c.existe) {
            ASSERT_TRUE(amb.p->abrir_janela_config(false));
            amb.janela("config")->limpar_operacoes();
        }
        ASSERT_TRUE(amb.abrir("clima"));
        ASSERT_TRUE(amb.p->abrir_janela_config(c.cidade));
        amb.app->processar_fila();
        EXPECT_FALSE(amb.p->cartao_aberto().aberto) << "the panel is closed first";
        auto j = amb.janela("config");
        ASSERT_TRUE(j);
        EXPECT_EQ(j->operacoes(), c.ops);
        if (!c.existe) {
            const auto& o = j->opcoes();
            EXPECT_EQ(o.titulo, c.titulo);
            EXPECT_EQ(o.scripts_iniciais, c.scripts);
            EXPECT_EQ(o.largura, 760);
            EXPECT_EQ(o.altura, 600);
            EXPECT_EQ(o.largura_minima, 640);
            EXPECT_EQ(o.altura_minima, 420);
            EXPECT_TRUE(o.centralizada);
            EXPECT_TRUE(o.redimensionavel);
            EXPECT_FALSE(o.soltar_arquivos);
            EXPECT_EQ(o.pagina, "index.html");
        }
    }
}

// The settings window fits the bar's monitor: a scaled or small screen gets it whole beside
// the bar, room left for its title bar (at 200 % a 1920 x 1080 screen is 960 x 540, less than
// the window's 600).
TEST(JanelaConfig, cabe_no_monitor_da_barra) {
    struct Caso {
        const char* nome;
        casca::Monitor monitor;
        plataforma::Caixa barra;
        double largura, altura, largura_minima, altura_minima;
    };
    const Caso casos[] = {
        {"1080p a 100 %", {0, 0, 1920, 1080, 1.0}, {0, 0, 1920, 54}, 760, 600, 640, 420},
        {"1080p a 200 %", {0, 0, 1920, 1080, 2.0}, {0, 0, 1920, 108}, 760, 422, 640, 420},
        {"1366 x 768 a 125 %", {0, 0, 1366, 768, 1.25}, {0, 0, 1366, 68}, 760, 496, 640, 420},
        {"2560 x 1600 a 400 %", {0, 0, 2560, 1600, 4.0}, {0, 0, 2560, 216}, 608, 282, 608, 282},
        {"tela minúscula", {0, 0, 640, 400, 1.0}, {0, 0, 640, 54}, 608, 282, 608, 282},
        {"barra embaixo num segundo monitor", {1920, 0, 1600, 900, 1.0}, {1920, 846, 1600, 54}, 760, 600, 640, 420},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbientePaineis amb(c.barra);
        amb.janela("main")->definir_monitor_atual(c.monitor);
        ASSERT_TRUE(amb.p->abrir_janela_config(false));
        const auto& o = amb.janela("config")->opcoes();
        EXPECT_EQ(o.largura, c.largura);
        EXPECT_EQ(o.altura, c.altura);
        EXPECT_EQ(o.largura_minima, c.largura_minima);
        EXPECT_EQ(o.altura_minima, c.altura_minima);
    }
    AmbientePaineis sem_monitor;
    sem_monitor.janela("main")->definir_monitor_atual(std::nullopt);
    ASSERT_TRUE(sem_monitor.p->abrir_janela_config(false));
    EXPECT_EQ(sem_monitor.janela("config")->opcoes().altura, 600) << "an unknown monitor keeps the wished size";
}

TEST(JanelaConfig, titulo_segue_o_idioma_com_a_janela_aberta) {
    AmbientePaineis amb;
    amb.config->travar()->idioma = nucleo::IdiomaConfig::PtBr;
    amb.p->aplicar_idioma();
    EXPECT_FALSE(amb.janela("config")) << "no window is opened to be retitled";

    amb.config->travar()->idioma = nucleo::IdiomaConfig::En;
    ASSERT_TRUE(amb.p->abrir_janela_config(false));
    amb.janela("config")->limpar_operacoes();
    for (const auto& [idioma, titulo] : {std::pair{nucleo::IdiomaConfig::PtBr, "titulo Configurações do Velunor"},
                                         std::pair{nucleo::IdiomaConfig::En, "titulo Settings · Velunor"}}) {
        amb.config->travar()->idioma = idioma;
        amb.p->aplicar_idioma();
        amb.app->processar_fila();
        EXPECT_EQ(amb.janela("config")->operacoes(), std::vector<std::string>{titulo});
        amb.janela("config")->limpar_operacoes();
    }
}

TEST(JanelaConfig, falhas_e_bandeja) {
    AmbientePaineis amb;
    amb.app->falhar_proxima_criacao("não deu");
    auto s = abrir_janela_config(*amb.app, false);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.erro(), "não deu");

    // The tray insists every 150 ms for 2 s while the window is not in front,
    // on the shell's timer: no thread waits, and the opening lasts until the last try.
    std::atomic<bool> abrindo{true};
    const auto focos = [&amb] {
        auto ops = amb.janela("config")->operacoes();
        return std::count(ops.begin(), ops.end(), "focar");
    };
    abrir_config_com_foco(*amb.app, &abrindo);
    EXPECT_TRUE(amb.nomes_das_tarefas().empty());
    EXPECT_EQ(focos(), 1 + 1);
    for (int i = 0; i < 13; ++i) {
        ASSERT_EQ(amb.adiados(150ms), 1) << i;
        EXPECT_TRUE(abrindo.load());
        EXPECT_EQ(amb.avancar(150ms), 1);
    }
    EXPECT_EQ(focos(), 1 + 14);
    EXPECT_EQ(amb.avancar(150ms), 1);  // 2 s gone: the last look, no more focus asked
    EXPECT_EQ(focos(), 1 + 14);
    EXPECT_TRUE(amb.app->temporizadores().empty());
    EXPECT_FALSE(abrindo.load());

    // It stops as soon as the window is in front.
    AmbientePaineis amb2;
    ASSERT_TRUE(amb2.p->abrir_janela_config(false));
    amb2.frente->roteiro({0, amb2.nativa("config")});
    amb2.janela("config")->limpar_operacoes();
    abrindo = true;
    abrir_config_com_foco(*amb2.app, &abrindo);
    EXPECT_TRUE(abrindo.load());
    EXPECT_EQ(amb2.avancar(150ms), 1);
    EXPECT_TRUE(amb2.app->temporizadores().empty());
    EXPECT_FALSE(abrindo.load());
    EXPECT_EQ(amb2.janela("config")->operacoes(), (std::vector<std::string>{"restaurar", "focar", "focar"}));

    // Once the exit steps have begun the pending try is dropped, and the opening ends with it.
    AmbientePaineis amb3;
    abrindo = true;
    abrir_config_com_foco(*amb3.app, &abrindo);
    ASSERT_EQ(amb3.adiados(150ms), 1);
    aplicacao::parar_tarefas_do_app(*amb3.app);
    amb3.janela("config")->limpar_operacoes();
    EXPECT_EQ(amb3.avancar(150ms), 1);
    EXPECT_TRUE(amb3.janela("config")->operacoes().empty());
    EXPECT_FALSE(abrindo.load());
}

}  // namespace
}  // namespace trelvo::barra::teste
