#include <gtest/gtest.h>

#include <array>

#include "banca.hpp"
#include "barra/procedimento.hpp"

namespace trelvo::barra {
namespace {

using teste::Banca;

// Independent figures: heights by DPI and size, strip, pill inset and margin.
struct PorDpi {
    int dpi;
    std::array<int, 3> alturas;
    int faixa, inset, margem;
};
const PorDpi kPorDpi[] = {
    {96, {44, 54, 64}, 2, 3, 12},
    {120, {55, 67, 80}, 2, 3, 15},
    {144, {66, 81, 96}, 3, 4, 18},
    {192, {88, 108, 128}, 4, 6, 24},
};

TEST(Posicionamento, TabelaCompletaContraOShellSimulado) {
    constexpr int kW = 1920, kTarefas = 1080 - 48;  // the taskbar keeps the bottom 48 px
    for (const auto& d : kPorDpi)
        for (int tam = 0; tam < 3; ++tam)
            for (bool base : {false, true})
                for (auto modo :
                     {nucleo::ModoEsconder::Nunca, nucleo::ModoEsconder::Sempre, nucleo::ModoEsconder::Cobrindo})
                    for (bool recolhida : {false, true})
                        for (int pilula : {0, 800, 5000})
                            for (bool cheia : {false, true}) {
                                SCOPED_TRACE(testing::Message()
                                             << "dpi=" << d.dpi << " tam=" << tam << " base=" << base
                                             << " modo=" << texto_do_modo(modo) << " recolhida=" << recolhida
                                             << " pilula=" << pilula << " cheia=" << cheia);
                                Banca b;
                                b.janela.valor_dpi = d.dpi;
                                b.estado.altura_px = altura_para_tamanho(tam);
                                b.estado.modo_esconder = modo;
                                b.estado.recolhida = recolhida;
                                b.estado.largura_pilula = pilula;
                                b.estado.tela_cheia = cheia;
                                b.registrar(base);

                                const int B = d.alturas[tam];
                                const bool esconde = modo != nucleo::ModoEsconder::Nunca;
                                const int R = esconde ? d.faixa : B;
                                const plataforma::Retangulo reserva =
                                    base ? plataforma::Retangulo{0, kTarefas - R, kW, kTarefas}
                                         : plataforma::Retangulo{0, 0, kW, R};
                                EXPECT_EQ(b.shell.reserva(Banca::kBarra), reserva);
                                const int y = base ? kTarefas - B : 0;
                                EXPECT_EQ(b.estado.retangulo_da_barra.ler(), (plataforma::Caixa{0, y, kW, B}));
                                EXPECT_EQ(b.estado.dpi_da_barra.load(), d.dpi);

                                plataforma::Caixa esperada{0, y, kW, B};
                                if (esconde && recolhida && !cheia) {
                                    esperada = {0, base ? kTarefas - d.faixa : 0, kW, d.faixa};
                                } else if (pilula > 0) {
                                    const int u = std::min(pilula, kW - 2 * d.margem);
                                    esperada = {(kW - u) / 2, y + d.inset, u, B - 2 * d.inset};
                                }
                                EXPECT_EQ(b.estado.retangulo_da_janela.ler(), esperada);
                                EXPECT_EQ(b.estado.barra_visivel.load(), !cheia);
                                ASSERT_FALSE(b.janela.chamadas.empty());
                                if (cheia) {
                                    EXPECT_EQ(b.janela.chamadas.back(), "ocultar 7");
                                } else {
                                    EXPECT_EQ(b.janela.chamadas.back(), "mover 7 (" + std::to_string(esperada.x) + "," +
                                                                            std::to_string(esperada.y) + "," +
                                                                            std::to_string(esperada.largura) + "," +
                                                                            std::to_string(esperada.altura) + ")");
                                }
                            }
}

// Where the window manager keeps the bar (weston frames it 32 px in from the monitor's left and
// ignores every place asked for), the bar stays there, as wide as the monitor less that gap on both
// sides; the pill, the strip and a place off the monitor follow from it.
TEST(Posicionamento, NoLugarImpostoCabeNoMonitor) {
    struct Caso {
        const char* nome;
        plataforma::Ponto lugar;
        bool base;
        int pilula;
        bool recolhida;
        plataforma::Caixa barra, janela;
    };
    const Caso casos[] = {
        {"topo", {32, 617}, false, 0, false, {32, 617, 1216, 54}, {32, 617, 1216, 54}},
        {"base", {32, 40}, true, 0, false, {32, 40, 1216, 54}, {32, 40, 1216, 54}},
        {"pílula", {32, 617}, false, 400, false, {32, 617, 1216, 54}, {440, 620, 400, 48}},
        {"faixa no topo", {32, 300}, false, 0, true, {32, 300, 1216, 54}, {32, 300, 1216, 2}},
        {"faixa na base", {32, 300}, true, 0, true, {32, 300, 1216, 54}, {32, 352, 1216, 2}},
        {"além do meio: até a borda direita", {700, 100}, false, 0, false, {700, 100, 580, 54}, {700, 100, 580, 54}},
        {"fora do monitor: a borda", {1500, 10}, false, 0, false, {0, 0, 1280, 54}, {0, 0, 1280, 54}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Banca b;
        b.definir_tela({0, 0, 1280, 720});
        b.estado.largura_pilula = c.pilula;
        b.estado.recolhida = c.recolhida;
        if (c.recolhida) b.estado.modo_esconder = nucleo::ModoEsconder::Sempre;
        b.estado.lugar_imposto.gravar({c.lugar.x, c.lugar.y, 1, 1});
        b.registrar(c.base);
        EXPECT_EQ(b.estado.retangulo_da_barra.ler(), c.barra);
        EXPECT_EQ(b.estado.retangulo_da_janela.ler(), c.janela);
    }
    // Another edge is asked of the window manager afresh.
    Banca b;
    b.definir_tela({0, 0, 1280, 720});
    b.estado.lugar_imposto.gravar({32, 617, 1, 1});
    b.registrar(false);
    aplicar_posicao_da_barra(b.estado, b.ambiente, true);
    EXPECT_EQ(b.estado.lugar_imposto.ler().largura, 0);
    EXPECT_EQ(b.estado.retangulo_da_janela.ler().largura, 1280);
}

TEST(Posicionamento, DpiDesconhecidoOuBaixoContaComo96) {
    for (int dpi : {0, -5, 72, 96}) {
        SCOPED_TRACE(dpi);
        Banca b;
        b.janela.valor_dpi = dpi;
        b.registrar();
        EXPECT_EQ(b.estado.retangulo_da_barra.ler(), (plataforma::Caixa{0, 0, 1920, 54}));
        EXPECT_EQ(b.estado.dpi_da_barra.load(), 96);
    }
}

TEST(Posicionamento, MonitorPrimarioForaDaOrigem) {
    struct Caso {
        bool base;
        plataforma::Retangulo reserva;
        plataforma::Caixa barra;
    };
    const Caso casos[] = {
        {false, {1920, -200, 3200, -146}, {1920, -200, 1280, 54}},
        {true, {1920, 472 - 54, 3200, 472}, {1920, 472 - 54, 1280, 54}},
    };
    for (const auto& c : casos) {
        Banca b;
        b.definir_tela({1920, -200, 3200, 520});  // 1280 x 720, taskbar 48 at its bottom
        b.registrar(c.base);
        EXPECT_EQ(b.shell.reserva(Banca::kBarra), c.reserva);
        EXPECT_EQ(b.estado.retangulo_da_barra.ler(), c.barra);
        EXPECT_EQ(b.shell.area_de_trabalho().topo, c.base ? -200 : -146);
    }
}

TEST(Posicionamento, OShellEmpurraParaForaDeOutraBarra) {
    Banca b;
    b.shell.nova({99, 0, {}});
    plataforma::RegistroAppbar outra{99, plataforma::kBordaTopo, {0, 0, 1920, 30}};
    b.shell.definir_posicao(outra);
    b.registrar(false);
    EXPECT_EQ(b.shell.reserva(Banca::kBarra), (plataforma::Retangulo{0, 30, 1920, 84}));
    EXPECT_EQ(b.estado.retangulo_da_barra.ler(), (plataforma::Caixa{0, 30, 1920, 54}));
    EXPECT_EQ(b.shell.area_de_trabalho(), (plataforma::Retangulo{0, 84, 1920, 1032}));
    // The other bar hears that the space changed.
    ASSERT_FALSE(b.shell.avisos.empty());
    EXPECT_EQ(b.shell.avisos.back().janela, 99u);
    EXPECT_EQ(b.shell.avisos.back().tipo, plataforma::AppbarSimulada::Aviso::Tipo::reservas_mudaram);
}

TEST(Posicionamento, RegistroNaOrdemEPrimeiraColocacaoMostra) {
    Banca b;
    b.registrar(true);
    EXPECT_TRUE(b.estado.na_base.load());
    EXPECT_EQ(b.estado.janela_da_barra.load(), Banca::kBarra);
    const auto& m = b.janela.mensagens;
    EXPECT_EQ(b.estado.mensagem_instalador.load(), m.at("Trelvo.fechar-para-instalador"));
    const std::vector<std::string> janela{"marcar barra 7", "gancho 7", "mostrar 7", "mover 7 (0,978,1920,54)"};
    EXPECT_EQ(b.janela.chamadas, janela);
    ASSERT_EQ(b.shell.chamadas.size(), 3u);
    EXPECT_EQ(b.shell.chamadas[0], "nova janela=7");
    EXPECT_EQ(b.shell.chamadas[1], "consultar janela=7 borda=base (0,1026,1920,1080) -> (0,978,1920,1032)");
    EXPECT_EQ(b.shell.chamadas[2], "definir janela=7 borda=base (0,978,1920,1032) -> (0,978,1920,1032)");
}

// The bar shown or hidden is logged and wakes the keyboard hook, whose grabs
// follow it; a placement that changes nothing does neither.
TEST(Posicionamento, LinhaDeVisibilidadeSoQuandoMuda) {
    Banca b;
    b.estado.modo_esconder = nucleo::ModoEsconder::Sempre;
    b.registrar();
    int despertares = 0;
    b.estado.visibilidade.definir([&] { ++despertares; });
    std::vector<std::string> linhas;
    auto passo = [&](bool cheia, bool recolhida) {
        b.estado.tela_cheia = cheia;
        b.estado.recolhida = recolhida;
        auto r = b.posicionar();
        ASSERT_TRUE(r);
        if (r->mensagem) linhas.push_back(*r->mensagem);
    };
    passo(false, false);
    passo(true, false);
    passo(true, true);  // hidden even when collapsed; the reservation stays
    EXPECT_EQ(b.shell.reserva(Banca::kBarra), (plataforma::Retangulo{0, 0, 1920, 2}));
    passo(false, true);
    passo(false, false);
    passo(true, false);
    passo(false, false);
    const std::vector<std::string> esperadas{"VISIVEL=false motivo=tela cheia", "VISIVEL=true motivo=faixa recolhida",
                                             "VISIVEL=false motivo=tela cheia", "VISIVEL=true motivo=barra à mostra"};
    EXPECT_EQ(linhas, esperadas);
    EXPECT_EQ(despertares, 4);
}

TEST(Posicionamento, ReentradaNaoFazNada) {
    Banca b;
    b.registrar();
    const auto antes = b.shell.chamadas.size();
    b.estado.posicionando = true;
    EXPECT_FALSE(b.posicionar());
    EXPECT_EQ(b.shell.chamadas.size(), antes);
    b.estado.posicionando = false;
    EXPECT_TRUE(b.posicionar());
    EXPECT_FALSE(b.estado.posicionando.load());
}

TEST(Posicionamento, MoverRecusadoEIgnorado) {
    Banca b;
    b.janela.recusar_mover = true;
    b.registrar();
    EXPECT_EQ(b.estado.retangulo_da_janela.ler(), (plataforma::Caixa{0, 0, 1920, 54}));
}

TEST(Ganchos, AntesDoRegistroEDepoisDaLimpezaSoGuardam) {
    Banca b;
    aplicar_altura_da_barra(b.estado, b.ambiente, 64);
    aplicar_posicao_da_barra(b.estado, b.ambiente, true);
    aplicar_ocultacao(b.estado, b.ambiente, true, false, nucleo::ModoEsconder::Cobrindo);
    aplicar_largura_flutuante(b.estado, b.ambiente, 600);
    EXPECT_TRUE(b.shell.chamadas.empty());
    EXPECT_TRUE(b.janela.chamadas.empty());
    EXPECT_EQ(b.estado.altura_px.load(), 64);
    EXPECT_TRUE(b.estado.na_base.load());
    EXPECT_TRUE(b.estado.recolhida.load());
    EXPECT_EQ(b.estado.modo_esconder.load(), nucleo::ModoEsconder::Cobrindo);
    EXPECT_EQ(b.estado.largura_pilula.load(), 600);

    b.registrar(false);
    EXPECT_EQ(b.estado.retangulo_da_janela.ler(), (plataforma::Caixa{0, 0, 1920, 2}));  // stored values applied
    EXPECT_TRUE(limpar_barra(b.estado, b.shell, {}));
    EXPECT_FALSE(b.shell.registrada(Banca::kBarra));
    const auto chamadas = b.shell.chamadas.size();
    aplicar_altura_da_barra(b.estado, b.ambiente, 44);
    EXPECT_EQ(b.shell.chamadas.size(), chamadas);
    EXPECT_EQ(b.estado.altura_px.load(), 44);
}

TEST(Ganchos, LarguraFlutuante) {
    struct Caso {
        int largura;
        int guardada;
        const char* cantos;  // nullptr: nothing happens
    };
    const Caso casos[] = {
        {0, 0, nullptr},  // already stored: no corner change, no placement
        {-30, 0, nullptr}, {700, 700, "cantos redondos 7"}, {700, 700, nullptr}, {-1, 0, "cantos retos 7"},
    };
    Banca b;
    b.registrar();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.largura);
        const auto antes = b.janela.chamadas.size();
        aplicar_largura_flutuante(b.estado, b.ambiente, c.largura);
        EXPECT_EQ(b.estado.largura_pilula.load(), c.guardada);
        if (!c.cantos) {
            EXPECT_EQ(b.janela.chamadas.size(), antes);
        } else {
            ASSERT_GT(b.janela.chamadas.size(), antes);
            EXPECT_EQ(b.janela.chamadas[antes], c.cantos);
            EXPECT_EQ(b.janela.chamadas.back().rfind("mover 7", 0), 0u);
        }
    }
}

// The dispatcher read and checked the arguments; the commands only post.
TEST(Comandos, AplicarOcultarBarraELarguraFlutuante) {
    struct Caso {
        const char* comando;
        std::int32_t largura;
    };
    const Caso casos[] = {{"ocultar", 0}, {"largura", 640}, {"largura", -3}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.comando) + " " + std::to_string(c.largura));
        Banca b;
        b.registrar();
        std::vector<std::function<void()>> fila;
        Postador postar = [&](std::function<void()> f) {
            fila.push_back(std::move(f));
            return true;
        };
        const auto r =
            std::string(c.comando) == "ocultar"
                ? comando_aplicar_ocultar_barra(true, nucleo::ModoEsconder::Sempre, false, postar, b.estado, b.ambiente)
                : comando_largura_flutuante(
                      c.largura, postar, [&] { return &b.ambiente; }, b.estado);
        EXPECT_TRUE(r.is_null());
        ASSERT_EQ(fila.size(), 1u);
        EXPECT_EQ(b.estado.largura_pilula.load(), 0);  // nothing before the main thread runs it
        fila[0]();
        if (std::string(c.comando) == "ocultar") {
            EXPECT_TRUE(b.estado.recolhida.load());
            EXPECT_EQ(b.estado.modo_esconder.load(), nucleo::ModoEsconder::Sempre);
            EXPECT_EQ(b.estado.retangulo_da_janela.ler(), (plataforma::Caixa{0, 0, 1920, 2}));
        } else {
            EXPECT_EQ(b.estado.largura_pilula.load(), std::max(0, c.largura));
        }
    }
}

TEST(Comandos, PostagemRecusadaAindaResponde) {
    Banca b;
    Postador recusa = [](std::function<void()>) { return false; };
    EXPECT_TRUE(comando_aplicar_ocultar_barra(false, nucleo::ModoEsconder::Nunca, false, recusa, b.estado, b.ambiente)
                    .is_null());
}

TEST(Comandos, FaixaCoberta) {
    EstadoDaJanelaDaBarra e;
    EXPECT_EQ(*comando_faixa_coberta(e), nucleo::Json(false));
    e.barra_coberta = true;
    EXPECT_EQ(*comando_faixa_coberta(e), nucleo::Json(true));
}

}  // namespace
}  // namespace trelvo::barra
