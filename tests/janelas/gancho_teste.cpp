// The keyboard hook's decisions over scripted key sequences: what is
// swallowed, what is queued for the observer, and the per-digit state shared
// with the bar page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "janelas/gancho.hpp"
#include "janelas/gancho_do_programa.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/falsos/gancho_teclado_falso.hpp"

namespace trelvo::janelas {
namespace {

using S = SimboloDeTecla;

constexpr bool kD = true, kU = false;

struct Ev {
    bool baixa;
    SimboloDeTecla tecla;
    bool engole;
};

// A record in a short form: "W1+" / "W2-" Super key down/up, "!" prefix for
// a release without a press, "C3" a captured digit (with "s" when Shift),
// "E3" a swallowed repeat, "P3" a digit passed with a decision, "K" other.
std::string resumo(const EventoGancho& e) {
    const auto* t = std::get_if<Tecla>(&e);
    if (!t) return "?";
    std::string s = t->soltaSemAperto ? "!" : "";
    if (t->teclasSuperDaTecla) return s + "W" + std::to_string(t->teclasSuperDaTecla) + (t->solta ? "-" : "+");
    const auto n = digito_do_bit(bit_da_tecla(t->tecla));
    if (t->atalhoCapturado)
        return s + "C" + std::to_string(t->atalhoCapturado->n) + (t->atalhoCapturado->nova ? "s" : "");
    if (t->decisao) return s + (t->decisao->engolida ? "E" : "P") + std::to_string(n) + (t->solta ? "-" : "+");
    return s + "K" + std::string(plataforma::nome_da_tecla(t->tecla));
}

std::vector<std::string> drenar(EstadoGancho& g) {
    std::vector<std::string> r;
    while (auto e = g.fila.retirar()) r.push_back(resumo(*e));
    return r;
}

struct Ambiente {
    std::atomic<bool> visivel{true}, substitui{true};
    bool digito_baixo = true;
    AmbienteGancho amb() {
        AmbienteGancho a;
        a.barra_visivel = &visivel;
        a.barra_windows_alterada = &substitui;
        a.tecla_baixa = [this](SimboloDeTecla) { return digito_baixo; };
        return a;
    }
};

TEST(Gancho, BitsDasTeclas) {
    EXPECT_EQ(bit_da_tecla(S::super_esquerda), 0x1u);
    EXPECT_EQ(bit_da_tecla(S::super_direita), 0x2u);
    EXPECT_EQ(bit_da_tecla(S::shift_direito), 0x8u);
    EXPECT_EQ(bit_da_tecla(S::shift_esquerdo), 0x4u);
    EXPECT_EQ(bit_da_tecla(S::ctrl_direito), 0x20u);
    EXPECT_EQ(bit_da_tecla(S::alt_esquerdo), 0x40u);
    EXPECT_EQ(bit_da_tecla(S::alt_direito), 0x80u);
    EXPECT_EQ(bit_da_tecla(S::digito_1), 0x200u);
    EXPECT_EQ(bit_da_tecla(S::digito_9), 0x20000u);
    EXPECT_EQ(bit_da_tecla(S::digito_0), 0x40000u);
    EXPECT_EQ(digito_do_bit(0x40000), 10);
    EXPECT_EQ(bit_da_tecla(S::outra), 0u);  // the numeric keypad's 1 among them
    EXPECT_EQ(bit_da_tecla(S::neutra), 0u);
}

TEST(Gancho, TabelaDeSequencias) {
    struct Caso {
        const char* nome;
        bool permitido;
        std::vector<Ev> eventos;
        std::vector<std::string> registros;
    };
    const std::vector<Caso> casos = {
        {"digito sem Super", true, {{kD, S::digito_3, false}, {kU, S::digito_3, false}}, {}},
        {"Win+3 com repeticao",
         true,
         {{kD, S::super_esquerda, false},
          {kD, S::digito_3, true},
          {kD, S::digito_3, true},
          {kU, S::digito_3, false},
          {kU, S::super_esquerda, false}},
         {"W1+", "C3", "E3+", "P3-", "W1-"}},
        {"Super solto primeiro",
         true,
         {{kD, S::super_direita, false},
          {kD, S::digito_4, true},
          {kU, S::super_direita, false},
          {kU, S::digito_4, false},
          {kD, S::digito_4, false},
          {kU, S::digito_4, false}},
         {"W2+", "C4", "W2-", "P4-"}},
        {"Win+Shift+5 e Win+0",
         true,
         {{kD, S::super_esquerda, false},
          {kD, S::shift_esquerdo, false},
          {kD, S::digito_5, true},
          {kU, S::digito_5, false},
          {kU, S::shift_esquerdo, false},
          {kD, S::digito_0, true},
          {kU, S::digito_0, false},
          {kU, S::super_esquerda, false}},
         {"W1+", "C5s", "P5-", "C10", "P10-", "W1-"}},
        {"Win+Ctrl+3 passa",
         true,
         {{kD, S::super_esquerda, false},
          {kD, S::ctrl_esquerdo, false},
          {kD, S::digito_3, false},
          {kU, S::digito_3, false}},
         {"W1+", "P3+", "P3-"}},
        {"barra sem substituir passa",
         false,
         {{kD, S::super_esquerda, false}, {kD, S::digito_3, false}, {kU, S::digito_3, false}},
         {"W1+", "P3+", "P3-"}},
        {"solturas sem aperto",
         true,
         {{kU, S::shift_esquerdo, false},
          {kU, S::super_direita, false},
          {kU, S::digito_7, false},
          {kD, S::ctrl_esquerdo, false},
          {kU, S::ctrl_esquerdo, false}},
         {"!Kshift_esquerdo", "!W2-", "!K7"}},
        {"teclado numerico nao conta", true, {{kD, S::super_esquerda, false}, {kD, S::outra, false}}, {"W1+"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EstadoGancho g;
        Ambiente a;
        a.visivel = c.permitido;
        const auto amb = a.amb();
        std::uint32_t tempo = 1000;
        for (std::size_t i = 0; i < c.eventos.size(); ++i) {
            const auto& e = c.eventos[i];
            EXPECT_EQ(gancho_teclado(g, amb, {e.tecla, e.baixa, tempo++}), e.engole) << "evento " << i;
        }
        EXPECT_EQ(drenar(g), c.registros);
    }
}

TEST(Gancho, EstadoDosDigitosECaptura) {
    EstadoGancho g;
    Ambiente a;
    const auto amb = a.amb();
    gancho_teclado(g, amb, {S::super_esquerda, kD, 10});
    EXPECT_EQ(g.digito(3), EstadoDigito::Solto);
    gancho_teclado(g, amb, {S::digito_3, kD, 11});
    EXPECT_EQ(g.digito(3), EstadoDigito::Visto);
    drenar(g);

    // The bar page acted on a press the hook did not see: its repeats are
    // swallowed while the key is down and nothing is queued.
    g.estado_dos_digitos[5].store(static_cast<std::uint8_t>(EstadoDigito::Acionado));
    EXPECT_TRUE(gancho_teclado(g, amb, {S::digito_6, kD, 12}));
    EXPECT_TRUE(drenar(g).empty());
    // The key no longer down: the next down is a fresh press.
    a.digito_baixo = false;
    EXPECT_TRUE(gancho_teclado(g, amb, {S::digito_6, kD, 13}));
    EXPECT_EQ(g.digito(6), EstadoDigito::Visto);
    EXPECT_EQ(drenar(g), std::vector<std::string>{"C6"});
    gancho_teclado(g, amb, {S::digito_6, kU, 14});
    EXPECT_EQ(g.digito(6), EstadoDigito::Solto);
}

TEST(Gancho, EntradaPropriaNaoContaComoReal) {
    EstadoGancho g;
    Ambiente a;
    const auto amb = a.amb();
    gancho_teclado(g, amb, {S::outra, kD, 500});
    EXPECT_EQ(g.ultima_tecla_real.load(), 500u);
    EntradaGancho propria{S::neutra, kD, 900, true, true};
    EXPECT_FALSE(gancho_teclado(g, amb, propria));
    EXPECT_EQ(g.ultima_tecla_real.load(), 500u);
    // Injected by someone else: a real key for this purpose.
    EntradaGancho alheia{S::outra, kD, 950, true, false};
    gancho_teclado(g, amb, alheia);
    EXPECT_EQ(g.ultima_tecla_real.load(), 950u);
    EXPECT_TRUE(drenar(g).empty());
}

// Chords sent by a program (xdotool key super+1, ctrl+c) as the X server
// passes them on: the modifier's release comes twice. The repeat is no lost
// press; a typed key's release without its press still is.
TEST(Gancho, SolturaInjetadaRepetidaNaoEhPerda) {
    struct Caso {
        const char* nome;
        bool injetada;
        std::vector<std::pair<bool, SimboloDeTecla>> eventos;
        std::vector<std::string> registros;
    };
    const Caso casos[] = {
        {"super+1 injetado",
         true,
         {{kD, S::super_esquerda},
          {kD, S::digito_1},
          {kU, S::super_esquerda},
          {kU, S::super_esquerda},
          {kU, S::digito_1}},
         {"W1+", "P1+", "W1-"}},
        {"ctrl+c injetado",
         true,
         {{kD, S::ctrl_esquerdo}, {kD, S::outra}, {kU, S::outra}, {kU, S::ctrl_esquerdo}, {kU, S::ctrl_esquerdo}},
         {}},
        {"super+1 digitado",
         false,
         {{kD, S::super_esquerda},
          {kD, S::digito_1},
          {kU, S::super_esquerda},
          {kU, S::super_esquerda},
          {kU, S::digito_1}},
         {"W1+", "P1+", "W1-", "!W1-"}},
        {"ctrl digitado",
         false,
         {{kD, S::ctrl_esquerdo}, {kU, S::ctrl_esquerdo}, {kU, S::ctrl_esquerdo}},
         {"!Kctrl_esquerdo"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EstadoGancho g;
        Ambiente a;
        a.substitui = false;
        const auto amb = a.amb();
        std::uint32_t tempo = 1000;
        for (const auto& [baixa, tecla] : c.eventos)
            EXPECT_FALSE(gancho_teclado(g, amb, {tecla, baixa, tempo++, c.injetada, false}));
        EXPECT_EQ(drenar(g), c.registros);
        EXPECT_EQ(g.mascara_teclas, 0u);
    }
}

TEST(Gancho, FilaCheiaPassaOAtalhoAoSistema) {
    EstadoGancho g;
    Ambiente a;
    const auto amb = a.amb();
    for (std::uint64_t i = 0; i < FilaGancho::kCapacidade; ++i) ASSERT_TRUE(g.fila.empurrar(Texto{}));
    EXPECT_FALSE(gancho_teclado(g, amb, {S::super_esquerda, kD, 1}));
    EXPECT_FALSE(gancho_teclado(g, amb, {S::digito_2, kD, 2}));
    EXPECT_EQ(g.eventos_perdidos.load(), 2u);
    EXPECT_EQ(g.teclas_engolidas, 0u);
    // Its repeat is not swallowed either.
    EXPECT_FALSE(gancho_teclado(g, amb, {S::digito_2, kD, 3}));

    // A reinstallation result that finds the ring full waits aside.
    anotar_reinstalacao(g, Reinstalacao{.inicio_ms = 7});
    EXPECT_EQ(g.eventos_perdidos.load(), 4u);
    ASSERT_EQ(g.reinstalacoes_pendentes.size(), 1u);
    EXPECT_EQ(g.reinstalacoes_pendentes[0].inicio_ms, 7u);
    g.fila.retirar();
    anotar_reinstalacao(g, Reinstalacao{.inicio_ms = 8});
    EXPECT_EQ(g.reinstalacoes_pendentes.size(), 1u);
}

TEST(Gancho, ResincronizarAposReinstalar) {
    EstadoGancho g;
    Ambiente a;
    const auto amb = a.amb();
    gancho_teclado(g, amb, {S::super_esquerda, kD, 1});
    EXPECT_TRUE(gancho_teclado(g, amb, {S::digito_3, kD, 2}));
    gancho_teclado(g, amb, {S::digito_4, kD, 3});
    // The hook came back with digit 4 and the Super key still held.
    resincronizar_gancho(g, 0x1 | bit_do_digito(4));
    EXPECT_EQ(g.mascara_teclas, 0x1 | bit_do_digito(4));
    EXPECT_EQ(g.teclas_engolidas, 0u);
    EXPECT_EQ(g.digito(3), EstadoDigito::Solto);
    EXPECT_EQ(g.digito(4), EstadoDigito::Visto);
    drenar(g);
    // Digit 3's release is now one the hook never saw go down.
    EXPECT_FALSE(gancho_teclado(g, amb, {S::digito_3, kU, 4}));
    EXPECT_EQ(drenar(g), std::vector<std::string>{"!P3-"});
}

TEST(Gancho, FilaEntreDuasThreadsNaoPerdeNemRepete) {
    EstadoGancho g;
    constexpr std::uint32_t kTotal = 20000;
    trelvo::nucleo::Trabalhador consumidor("consumidor", "teste");
    ASSERT_TRUE(consumidor.iniciar([&] {
        std::uint32_t esperado = 0;
        while (esperado < kTotal) {
            auto e = g.fila.retirar();
            if (!e) {
                ASSERT_TRUE(g.fila.esperar());
                continue;
            }
            ASSERT_EQ(std::get<Instalado>(*e).instante_ms, esperado);
            ++esperado;
        }
    }));
    for (std::uint32_t i = 0; i < kTotal;)
        if (g.fila.empurrar(Instalado{i, 0, 0})) ++i;
    consumidor.parar();
    g.fila.fechar();
    EXPECT_FALSE(g.fila.esperar());
}

// The hook's installations as the observer sees them: the first one, then
// reinstallations that read the keyboard again, a refused one that keeps the
// old hook, the removal, and one that finds the ring full.
TEST(Gancho, SequenciasDeReinstalacao) {
    EstadoGancho g;
    Ambiente a;
    plataforma::TecladoFalso teclado;
    auto base = std::make_unique<plataforma::GanchoTecladoFalso>(procedimento_do_gancho(g, a.amb()));
    auto* falso = base.get();
    GanchoComRegistros gancho(g, std::move(base), teclado);
    std::string erro;

    ASSERT_TRUE(gancho.instalar(erro));
    auto e = g.fila.retirar();
    ASSERT_TRUE(e && std::holds_alternative<Instalado>(*e));
    // Win+3 captured, then the hook is lost while Win and 3 are released
    // and 5 goes down.
    falso->entregar({S::super_esquerda, kD, 1});
    EXPECT_TRUE(falso->entregar({S::digito_3, kD, 2}));
    drenar(g);
    teclado.apertar(S::digito_5, true);
    ASSERT_TRUE(gancho.instalar(erro));  // over the hook in force: the new one first
    e = g.fila.retirar();
    ASSERT_TRUE(e && std::holds_alternative<Reinstalacao>(*e));
    const auto r = std::get<Reinstalacao>(*e);
    EXPECT_FALSE(r.falhou);
    EXPECT_TRUE(r.anteriorRemovido);
    EXPECT_LE(r.inicio_ms, r.fim_ms);
    EXPECT_EQ(g.mascara_teclas, bit_do_digito(5));
    EXPECT_EQ(g.teclas_engolidas, 0u);
    EXPECT_EQ(g.digito(3), EstadoDigito::Solto);
    // A 3 typed now is an ordinary key.
    EXPECT_FALSE(falso->entregar({S::digito_3, kD, 3}));

    // A refused reinstallation keeps the old hook working.
    falso->recusar = true;
    EXPECT_FALSE(gancho.instalar(erro));
    e = g.fila.retirar();
    ASSERT_TRUE(e && std::holds_alternative<Reinstalacao>(*e));
    EXPECT_TRUE(std::get<Reinstalacao>(*e).falhou);
    EXPECT_FALSE(std::get<Reinstalacao>(*e).anteriorRemovido);
    EXPECT_TRUE(falso->ativo.load());
    EXPECT_EQ(falso->removido.load(), 0);

    // Removed: a line says so, once.
    gancho.remover();
    gancho.remover();
    e = g.fila.retirar();
    ASSERT_TRUE(e && std::holds_alternative<Texto>(*e));
    EXPECT_FALSE(std::get<Texto>(*e).falhou);
    EXPECT_STREQ(std::get<Texto>(*e).texto, "gancho de teclado removido");
    EXPECT_FALSE(g.fila.retirar());

    // Back again, from no hook: nothing was removed; the ring is full.
    falso->recusar = false;
    for (std::uint64_t i = 0; i < FilaGancho::kCapacidade; ++i) g.fila.empurrar(Texto{});
    ASSERT_TRUE(gancho.instalar(erro));
    ASSERT_EQ(g.reinstalacoes_pendentes.size(), 1u);
    EXPECT_FALSE(g.reinstalacoes_pendentes[0].anteriorRemovido);
    EXPECT_EQ(g.eventos_perdidos.load(), 1u);
}

TEST(Gancho, PrimeiraInstalacaoRecusadaViraTexto) {
    EstadoGancho g;
    plataforma::TecladoFalso teclado;
    auto base = std::make_unique<plataforma::GanchoTecladoFalso>();
    base->recusar = true;
    GanchoComRegistros gancho(g, std::move(base), teclado);
    std::string erro;
    EXPECT_FALSE(gancho.instalar(erro));
    auto e = g.fila.retirar();
    ASSERT_TRUE(e && std::holds_alternative<Texto>(*e));
    EXPECT_TRUE(std::get<Texto>(*e).falhou);
    EXPECT_STREQ(std::get<Texto>(*e).texto, "gancho de teclado não instalou");
}

// Super+digit is the bar's when it holds the system's grab of those keys
// (no taskbar owns them on this desktop) as much as when the taskbar mode
// changed; with neither, the digit passes.
TEST(Gancho, SuperDigitoCapturadoPelaBarraSemMudarABarraDeTarefas) {
    struct Caso {
        bool alterada, capturado, engole;
        std::vector<std::string> registros;
    };
    const Caso casos[] = {
        {false, true, true, {"W1+", "C1"}},
        {true, false, true, {"W1+", "C1"}},
        {false, false, false, {"W1+", "P1+"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.alterada) + std::to_string(c.capturado));
        EstadoGancho g;
        g.super_digito_capturado = c.capturado;
        Ambiente a;
        a.substitui = c.alterada;
        const auto amb = a.amb();
        EXPECT_FALSE(gancho_teclado(g, amb, {S::super_esquerda, kD, 10}));
        EXPECT_EQ(gancho_teclado(g, amb, {S::digito_1, kD, 11}), c.engole);
        EXPECT_EQ(drenar(g), c.registros);
    }
}

}  // namespace
}  // namespace trelvo::janelas
