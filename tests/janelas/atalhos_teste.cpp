// The observer and the shortcut step over a fake clock: the events the bar
// page receives, the keyboard diagnostics with their limits, and the
// requests for a fresh hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "janelas/atalhos.hpp"
#include "janelas/gancho_do_programa.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::janelas {
namespace {

using S = SimboloDeTecla;

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Cenario {
    EstadoGancho gancho;
    CanalGancho canal;
    nucleo::RelogioFalso relogio;
    std::uint8_t windows = 0;
    std::uint32_t tick = 100000;
    bool app = true;
    std::optional<bool> thread_do_gancho = true;
    int pedidos = 0;
    std::vector<std::string> eventos, linhas;

    AmbientePasso amb() {
        AmbientePasso a;
        a.gancho = &gancho;
        a.canal = &canal;
        a.relogio = &relogio;
        a.relogio_ns = [] { return std::int64_t{0}; };
        a.agora_ms = [this] { return tick; };
        a.teclas_super = [this] { return windows; };
        a.emitir = [this](const char* e, const nucleo::Json& p) -> std::optional<bool> {
            if (!app) return std::nullopt;
            eventos.push_back(std::string(e) + " " + p.dump());
            return true;
        };
        a.postar_reinstalacao = [this]() -> std::optional<bool> {
            if (thread_do_gancho) ++pedidos;
            return thread_do_gancho;
        };
        a.registrar = [this](std::string_view nivel, const std::string& m) {
            linhas.push_back(std::string(nivel) + " " + m);
        };
        return a;
    }
    EstadoPasso estado{amb()};

    void tecla_windows(bool solta, std::uint32_t tempo, std::uint8_t qual = 1) {
        Tecla t;
        t.tecla = qual == 1 ? S::super_esquerda : S::super_direita;
        t.tempo = tempo;
        t.solta = solta;
        t.teclasSuperDaTecla = qual;
        canal.enviar({std::nullopt, t});
    }
    void captura(std::uint8_t n, std::uint32_t tempo, std::uint32_t eventos_injetados = 2) {
        Tecla t;
        t.tecla = plataforma::simbolo_do_digito(n % 10);
        t.tempo = tempo;
        t.decisao = Decisao{false, false, true, true, true, 1};
        t.atalhoCapturado = Captura{tempo, n, false};
        canal.enviar({Injecao{5, eventos_injetados, 7}, t});
    }
    void passo(bool emitir = true) { passo_de_atalhos(estado, emitir, milliseconds(0)); }
    int contar(const std::string& trecho) const {
        return static_cast<int>(std::count_if(
            linhas.begin(), linhas.end(), [&](const std::string& l) { return l.find(trecho) != std::string::npos; }));
    }
};

struct Passo : ::testing::Test, Cenario {};

TEST_F(Passo, CapturaViraAtalhoBarraDepoisDaLinhaDaFila) {
    captura(4, 5000);
    passo(false);
    ASSERT_EQ(eventos, std::vector<std::string>{R"(atalho-barra {"n":4,"nova":false,"tick":5000})"});
    const auto fila = std::find_if(linhas.begin(), linhas.end(),
                                   [](const std::string& l) { return l.find("gancho fila retirado n=4") != l.npos; });
    ASSERT_NE(fila, linhas.end());
    EXPECT_EQ(*(fila + 1), "info atalho-barra n=4 nova=false tick=5000: emitido");
    EXPECT_EQ(contar("mascara_injetada=Some(2)          mascara_us=Some(5) injecao_us=Some(7)"), 1);
    // A partly refused mask is a warning on the capture line.
    captura(5, 5100, 1);
    passo(false);
    EXPECT_EQ(contar("aviso gancho captura tecla=5"), 1);
}

TEST_F(Passo, TeclaWindows) {
    struct Caso {
        const char* nome;
        std::function<void(Cenario&)> roteiro;
        std::vector<std::string> eventos;
    };
    const std::vector<Caso> casos = {
        {"toque dentro de um passo",
         [](Cenario& p) {
             p.tecla_windows(false, 1);
             p.tecla_windows(true, 2);
             p.passo();
         },
         {R"(tecla-windows {"apertada":true})", R"(tecla-windows {"apertada":false})"}},
        {"segurada com modo nunca e depois sempre",
         [](Cenario& p) {
             p.tecla_windows(false, 1);
             p.windows = 1;
             p.passo(false);
             p.passo(false);
             p.passo(true);
             p.passo(true);
         },
         {R"(tecla-windows {"apertada":true})"}},
        {"solta vista pelo gancho vence a amostra",
         [](Cenario& p) {
             p.tecla_windows(false, 1, 2);
             p.windows = 2;
             p.passo();
             p.tecla_windows(true, 2, 2);
             p.passo();  // the sample still shows it down
         },
         {R"(tecla-windows {"apertada":true})", R"(tecla-windows {"apertada":false})"}},
        {"aplicacao ainda ausente",
         [](Cenario& p) {
             p.app = false;
             p.tecla_windows(false, 1);
             p.passo();
         },
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Cenario p;
        c.roteiro(p);
        EXPECT_EQ(p.eventos, c.eventos);
        if (!p.app) {
            EXPECT_EQ(p.contar("tecla-windows apertada"), 0);
        }
    }
}

TEST_F(Passo, LinhasDeTeclaLimitadasForaDaJanelaDeCaptura) {
    for (std::uint32_t i = 0; i < 30; ++i) tecla_windows(i % 2, 1000 + i);
    passo();
    EXPECT_EQ(contar("gancho tecla-windows tecla="), 20);
    relogio.avancar(seconds(60));
    tecla_windows(false, 2000);
    passo();
    EXPECT_EQ(contar("gancho tecla-windows tecla="), 21);

    // Within 10 s of a capture every line is written, and a Windows-key
    // release there logs its state 20 ms later.
    linhas.clear();
    captura(2, 3000);
    for (std::uint32_t i = 0; i < 30; ++i) tecla_windows(i % 2 == 0, 3001 + i);
    passo();
    EXPECT_EQ(contar("gancho tecla-windows tecla="), 30);
    EXPECT_EQ(contar("gancho após soltura"), 0);
    relogio.avancar(milliseconds(20));
    passo();
    EXPECT_EQ(contar("gancho após soltura tick=3029 win_async=0x00"), 1);
    passo();
    EXPECT_EQ(contar("gancho após soltura"), 1);
}

TEST_F(Passo, PerdaPedeReinstalacaoNoMaximoACada500ms) {
    gancho.eventos_perdidos = 3;
    passo();
    EXPECT_EQ(contar("aviso gancho perdeu eventos: fila cheia descartes=3"), 1);
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(contar("motivo=perda confirmada"), 1);

    Tecla t;
    t.tecla = S::shift_esquerdo;
    t.soltaSemAperto = true;
    t.solta = true;
    canal.enviar({std::nullopt, t});
    relogio.avancar(milliseconds(499));
    passo();
    EXPECT_EQ(contar("soltura sem aperto tecla=shift_esquerdo"), 1);
    EXPECT_EQ(pedidos, 1);
    canal.enviar({std::nullopt, t});
    relogio.avancar(milliseconds(1));
    passo();
    EXPECT_EQ(pedidos, 2);

    // No hook thread recorded: nothing is posted and nothing logged.
    thread_do_gancho = std::nullopt;
    relogio.avancar(seconds(1));
    gancho.eventos_perdidos = 1;
    passo();
    EXPECT_EQ(contar("pedido de reinstalação"), 2);
    // A refused post is a warning.
    thread_do_gancho = false;
    relogio.avancar(seconds(1));
    gancho.eventos_perdidos = 1;
    passo();
    EXPECT_EQ(contar("aviso gancho pedido de reinstalação"), 1);
    EXPECT_EQ(contar("motivo=perda confirmada: a thread do gancho não recebe mais pedidos"), 1);
}

TEST_F(Passo, WindowsBaixaSemEventoDoGancho) {
    windows = 1;
    for (int s = 0; s < 35; ++s) {
        passo(false);
        relogio.avancar(seconds(1));
    }
    // Seven liveness lines (every 5 s) and two requests (every 30 s).
    EXPECT_EQ(contar("pulso do gancho tick=100000 win_async=0x01 win_sem_gancho=0x01"), 7);
    EXPECT_EQ(contar("houve_tecla=false idade_ms=None"), 7);
    EXPECT_EQ(contar("motivo=Win baixa sem evento no pulso"), 2);

    // A real key within 5 s: the hook is alive, no request.
    linhas.clear();
    gancho.ultima_tecla_real = tick - 100;
    relogio.avancar(seconds(60));
    passo(false);
    EXPECT_EQ(contar("houve_tecla=true idade_ms=Some(100)"), 1);
    EXPECT_EQ(contar("pedido de reinstalação"), 0);

    // Seen by the hook: not suspect.
    linhas.clear();
    gancho.ultima_tecla_real = 0;
    tecla_windows(false, 1);
    relogio.avancar(seconds(60));
    passo(false);
    EXPECT_EQ(contar("win_sem_gancho=0x00"), 1);
    EXPECT_EQ(contar("pedido de reinstalação"), 0);
}

TEST_F(Passo, ReinstalacoesETextosDoGancho) {
    canal.enviar({std::nullopt, Texto{true, "gancho de teclado não instalou"}});
    canal.enviar({std::nullopt, Instalado{10, 3, 3}});
    canal.enviar({std::nullopt, Reinstalacao{false, 20, 21, 3, 3, true}});
    gancho.reinstalacoes_pendentes.push_back(Reinstalacao{true, 30, 31, 3, 3, false});
    passo();
    EXPECT_EQ(linhas, (std::vector<std::string>{
                          "aviso gancho de teclado não instalou",
                          "info gancho de teclado instalado tick=10 tid_instalou=3 tid_bombeia=3",
                          "info gancho reinstalado inicio_tick=20 fim_tick=21 anterior_removido=true tid_instalou=3 "
                          "tid_bombeia=3",
                          "aviso falha ao reinstalar gancho inicio_tick=30 fim_tick=31 anterior_removido=false "
                          "tid_instalou=3 tid_bombeia=3",
                      }));
    EXPECT_TRUE(gancho.reinstalacoes_pendentes.empty());
}

TEST_F(Passo, NoMaximo256MensagensPorPassoEmOrdem) {
    for (std::uint32_t i = 0; i < 300; ++i) canal.enviar({std::nullopt, Instalado{i, 0, 0}});
    passo();
    EXPECT_EQ(contar("gancho de teclado instalado"), 256);
    EXPECT_EQ(contar("instalado tick=255 "), 1);
    passo();
    EXPECT_EQ(contar("gancho de teclado instalado"), 300);
    EXPECT_EQ(linhas.back().find("instalado tick=299 ") != std::string::npos, true);
}

TEST_F(Passo, RelatorioDoTempoDoGancho) {
    gancho.duracao_maxima_do_gancho = 1500000;  // ns
    relogio.avancar(seconds(59));
    passo();
    EXPECT_EQ(contar("max_us"), 0);
    relogio.avancar(seconds(1));
    passo();
    EXPECT_EQ(contar("info gancho tempo total max_us=1500"), 1);
    EXPECT_EQ(gancho.duracao_maxima_do_gancho.load(), 0u);
}

TEST(Observador, MascaraSoNasCapturasEEncaminhaTudo) {
    EstadoGancho g;
    CanalGancho canal;
    int injecoes = 0;
    std::int64_t relogio_ns = 0;
    trelvo::nucleo::Trabalhador obs("obs", "teste");
    ASSERT_TRUE(obs.iniciar([&] {
        observar_fila_do_gancho(
            g.fila, canal, [&] { return relogio_ns += 10000; }, [&] { return ++injecoes, 2u; });
    }));
    Tecla captura;
    captura.entrada_ns = 0;
    captura.atalhoCapturado = Captura{1, 3, false};
    g.fila.empurrar(Tecla{});
    g.fila.empurrar(captura);
    g.fila.empurrar(Texto{false, "x"});
    std::vector<MensagemGancho> recebidas;
    while (recebidas.size() < 3) {
        auto m = canal.receber_por(milliseconds(2000));
        if (!m) break;
        recebidas.push_back(std::move(*m));
    }
    g.fila.fechar();
    obs.parar();
    ASSERT_EQ(recebidas.size(), 3u);
    EXPECT_FALSE(recebidas[0].injecao);
    ASSERT_TRUE(recebidas[1].injecao);
    EXPECT_EQ(recebidas[1].injecao->eventos, 2u);
    EXPECT_EQ(recebidas[1].injecao->mascaraUs, 10u);
    EXPECT_EQ(recebidas[1].injecao->injecaoUs, 10u);
    EXPECT_FALSE(recebidas[2].injecao);
    EXPECT_EQ(injecoes, 1);
}

TEST(Observador, TerminaQuandoOReceptorSome) {
    EstadoGancho g;
    CanalGancho canal;
    canal.fechar();
    g.fila.empurrar(Texto{});
    observar_fila_do_gancho(g.fila, canal, {}, {});  // returns at once
    SUCCEED();
}

// The pulse waits long on the channel outside the hide modes: acordar ends
// that wait (or the next one) with no message, once, and loses none.
TEST(Canal, AcordarEncerraAEsperaUmaVezSemPerderMensagens) {
    CanalGancho canal;
    canal.acordar();
    EXPECT_FALSE(canal.tentar_receber());  // taking without waiting leaves the wake-up
    EXPECT_FALSE(canal.receber_por(std::chrono::hours(1)));
    canal.enviar(MensagemGancho{{}, Texto{false, "a"}});
    canal.acordar();
    const auto m = canal.receber_por(std::chrono::hours(1));
    ASSERT_TRUE(m);
    EXPECT_TRUE(std::holds_alternative<Texto>(m->evento));
    // The wake-up went with that wait.
    canal.enviar(MensagemGancho{{}, Texto{false, "b"}});
    EXPECT_TRUE(canal.receber_por(std::chrono::hours(1)));
    trelvo::nucleo::Trabalhador t("t", "teste");
    ASSERT_TRUE(t.iniciar([&] { canal.acordar(); }));
    EXPECT_FALSE(canal.receber_por(std::chrono::hours(1)));
    t.parar();
}

TEST(Microssegundos, NegativoOuGrande) {
    EXPECT_EQ(microssegundos(1999), 1u);
    EXPECT_EQ(microssegundos(-5), 0u);
    EXPECT_EQ(microssegundos(INT64_MAX), static_cast<std::uint64_t>(INT64_MAX / 1000));
}

}  // namespace
}  // namespace trelvo::janelas
