#include <gtest/gtest.h>

#include <future>

#include "banca.hpp"
#include "barra/procedimento.hpp"
#include "barra/vigia.hpp"

namespace trelvo::barra {
namespace {

using teste::Banca;
using teste::janela_de_app;
using namespace std::chrono_literals;

// The watcher with the main thread played inline: a post runs the
// full-screen rule at once.
struct BancaVigia : Banca {
    plataforma::AreaDeTrabalhoFalsa area;
    std::vector<std::string> eventos;
    int postagens = 0;
    EmissorBool emitir = [this](const std::string& ev, bool v) {
        eventos.push_back(ev + "=" + (v ? "true" : "false"));
    };
    VigiaDaJanelaDaBarra vigia{estado, area, emitir, [this] {
                                   ++postagens;
                                   atualizar_tela_cheia(estado, ambiente, area, emitir, kBarra);
                               }};

    BancaVigia() {
        registrar(false);
        area.processos[500] = "/usr/bin/jogo";
    }
};

TEST(TelaCheia, Sequencias) {
    enum Acao { ciclo, sem_frente, com_frente };
    struct Passo {
        Acao acao;
        bool cheia;
    };
    struct Caso {
        const char* nome;
        std::function<void(plataforma::AreaDeTrabalhoFalsa&)> preparar;
        std::vector<Passo> passos;
    };
    const auto cobrindo = [](plataforma::AreaDeTrabalhoFalsa& a) {
        a.adicionar(janela_de_app(40, 500, "jogo", {0, 0, 1920, 1080}));
    };
    const std::vector<Caso> casos = {
        {"janela sem borda cobrindo o monitor, duas leituras para entrar e para sair",
         cobrindo,
         {{ciclo, false}, {ciclo, true}, {ciclo, true}, {sem_frente, true}, {ciclo, true}, {ciclo, false}}},
        {"moldura maior que o monitor também conta",
         [](plataforma::AreaDeTrabalhoFalsa& a) {
             a.adicionar(janela_de_app(40, 500, "jogo", {-8, -8, 1928, 1088}));
         },
         {{ciclo, false}, {ciclo, true}}},
        {"maximizada nunca",
         [](plataforma::AreaDeTrabalhoFalsa& a) {
             a.adicionar(janela_de_app(40, 500, "jogo", {0, 0, 1920, 1080})).maximizada = true;
         },
         {{ciclo, false}, {ciclo, false}, {ciclo, false}}},
        {"em outro monitor",
         [](plataforma::AreaDeTrabalhoFalsa& a) {
             a.monitores.push_back({1920, 0, 3840, 1080});
             a.adicionar(janela_de_app(40, 500, "jogo", {1920, 0, 3840, 1080}));
         },
         {{ciclo, false}, {ciclo, false}, {ciclo, false}}},
        {"janela do próprio programa",
         [](plataforma::AreaDeTrabalhoFalsa& a) {
             a.adicionar(janela_de_app(40, 100, "trelvo", {0, 0, 1920, 1080}));
         },
         {{ciclo, false}, {ciclo, false}}},
        {"área de trabalho do shell",
         [](plataforma::AreaDeTrabalhoFalsa& a) {
             a.adicionar(janela_de_app(40, 500, "xfdesktop", {0, 0, 1920, 1080})).area_de_trabalho = true;
         },
         {{ciclo, false}, {ciclo, false}}},
        {"leituras alternadas nunca contam",
         cobrindo,
         {{ciclo, false},
          {sem_frente, false},
          {ciclo, false},
          {com_frente, false},
          {ciclo, false},
          {sem_frente, false},
          {ciclo, false}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        BancaVigia b;
        c.preparar(b.area);
        b.area.frente = 40;
        for (size_t i = 0; i < c.passos.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& p = c.passos[i];
            switch (p.acao) {
                case ciclo:
                    b.vigia.ciclo();
                    break;
                case sem_frente:
                    b.area.frente.reset();
                    break;
                case com_frente:
                    b.area.frente = 40;
                    break;
            }
            EXPECT_EQ(b.estado.tela_cheia.load(), p.cheia);
            EXPECT_EQ(b.estado.barra_visivel.load(), !p.cheia);
            EXPECT_EQ(b.janela.chamadas.back() == "ocultar 7", p.cheia);
        }
        // "tela-cheia" goes out once per change.
        bool ultimo = false;
        for (const auto& ev : b.eventos) {
            if (ev.rfind("tela-cheia=", 0) != 0) continue;
            const bool v = ev == "tela-cheia=true";
            EXPECT_NE(v, ultimo) << ev;
            ultimo = v;
        }
    }
}

TEST(TelaCheia, LinhaDeLogNomeiaProcessoEClasse) {
    BancaVigia b;
    b.area.adicionar(janela_de_app(40, 500, "jogo", {0, 0, 1920, 1080}));
    b.area.processos[500] = "/usr/games/Jogo";
    b.area.frente = 40;
    b.estado.tela_cheia_do_vigia = true;
    EXPECT_EQ(atualizar_tela_cheia(b.estado, b.ambiente, b.area, b.emitir, Banca::kBarra),
              "tela cheia ligada (processo=Jogo, classe=jogo)");
    EXPECT_EQ(atualizar_tela_cheia(b.estado, b.ambiente, b.area, b.emitir, Banca::kBarra), std::nullopt);
    b.area.processos.erase(500);
    b.estado.tela_cheia_do_vigia = false;
    EXPECT_EQ(atualizar_tela_cheia(b.estado, b.ambiente, b.area, b.emitir, Banca::kBarra),
              "tela cheia desligada (processo=?, classe=jogo)");
}

TEST(Vigia, SemBarraRegistradaNaoFazNada) {
    plataforma::AreaDeTrabalhoFalsa area;
    EstadoDaJanelaDaBarra e;
    int eventos = 0, postagens = 0;
    area.adicionar(janela_de_app(40, 500, "jogo", {0, 0, 1920, 1080}));
    area.frente = 40;
    VigiaDaJanelaDaBarra v(
        e, area, [&](const std::string&, bool) { ++eventos; }, [&] { ++postagens; });
    for (int i = 0; i < 3; ++i) v.ciclo();
    EXPECT_EQ(eventos + postagens, 0);
    EXPECT_FALSE(e.tela_cheia_do_vigia.load());
}

TEST(Vigia, MenuIniciar) {
    struct Caso {
        const char* caminho;
        bool aberto;
    };
    const Caso casos[] = {
        {"/usr/bin/krunner", true},
        {"/usr/bin/xfce4-appfinder", true},
        {"/usr/local/bin/rofi", true},
        {"/usr/bin/xfce4-terminal", false},
        {"/usr/bin/rofi-theme-selector", false},
        {"/opt/rofi/bin/outro", false},
        {"/usr/bin/krunner.bak", false},
        {"/usr/bin/krunner/outro", false},
        {"/usr/bin/KRunner", true},
        {"", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(eh_menu_iniciar(c.caminho), c.aberto);
    }

    BancaVigia b;
    b.area.adicionar(janela_de_app(41, 501, "krunner", {0, 600, 700, 1032}));
    b.area.adicionar(janela_de_app(40, 500, "editor", {100, 100, 900, 700}));
    b.area.processos[501] = "/usr/bin/krunner";
    b.area.frente = 40;
    b.vigia.ciclo();
    b.area.frente = 41;
    b.vigia.ciclo();
    b.vigia.ciclo();
    b.area.frente = 40;
    b.vigia.ciclo();
    b.area.frente.reset();
    b.vigia.ciclo();
    const std::vector<std::string> eventos{"iniciar-aberto=true", "iniciar-aberto=false"};
    EXPECT_EQ(b.eventos, eventos);
}

TEST(Cobertura, JanelasSobreAFaixa) {
    const plataforma::Retangulo faixa{0, 0, 1920, 54};
    struct Caso {
        const char* nome;
        std::function<void(plataforma::InfoJanela&)> mudar;
        bool cobre;
    };
    const Caso casos[] = {
        {"janela de aplicativo sobre a faixa", [](plataforma::InfoJanela&) {}, true},
        {"encostada sem sobrepor",
         [](plataforma::InfoJanela& j) {
             j.moldura = plataforma::Retangulo{0, 54, 800, 600};
         },
         false},
        {"um pixel sobre a faixa",
         [](plataforma::InfoJanela& j) {
             j.moldura = plataforma::Retangulo{0, 53, 800, 600};
         },
         true},
        {"em outra área de trabalho", [](plataforma::InfoJanela& j) { j.encoberta = true; }, false},
        {"minimizada", [](plataforma::InfoJanela& j) { j.minimizada = true; }, false},
        {"invisível", [](plataforma::InfoJanela& j) { j.visivel = false; }, false},
        {"do próprio programa", [](plataforma::InfoJanela& j) { j.pid = 100; }, false},
        {"processo desconhecido", [](plataforma::InfoJanela& j) { j.pid = 0; }, false},
        {"a janela da área de trabalho", [](plataforma::InfoJanela& j) { j.area_de_trabalho = true; }, false},
        {"moldura ilegível", [](plataforma::InfoJanela& j) { j.moldura.reset(); }, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto j = janela_de_app(40, 500, "editor", {100, 20, 900, 700});
        c.mudar(j);
        EXPECT_EQ(procurar_janela_sobre_faixa({j}, faixa, 100), c.cobre);
    }
    // Any covering window among many counts.
    auto longe = janela_de_app(41, 500, "editor", {0, 500, 500, 900});
    auto perto = janela_de_app(42, 500, "editor", {0, 0, 500, 900});
    EXPECT_TRUE(procurar_janela_sobre_faixa({longe, perto}, faixa, 100));
}

TEST(Cobertura, EventoSoNoModoCobrindo) {
    BancaVigia b;
    b.area.adicionar(janela_de_app(40, 500, "editor", {100, 20, 900, 700}));
    b.vigia.ciclo();  // mode "nunca": nothing
    aplicar_ocultacao(b.estado, b.ambiente, false, false, nucleo::ModoEsconder::Cobrindo);
    b.vigia.ciclo();
    EXPECT_TRUE(b.estado.barra_coberta.load());
    EXPECT_EQ(*comando_faixa_coberta(b.estado), nucleo::Json(true));
    b.vigia.ciclo();
    b.area.achar(40)->moldura = plataforma::Retangulo{100, 200, 900, 700};
    b.vigia.ciclo();
    b.area.achar(40)->moldura = plataforma::Retangulo{100, 20, 900, 700};
    b.vigia.ciclo();
    aplicar_ocultacao(b.estado, b.ambiente, false, false, nucleo::ModoEsconder::Sempre);
    b.vigia.ciclo();
    b.vigia.ciclo();
    const std::vector<std::string> eventos{"faixa-coberta=true", "faixa-coberta=false", "faixa-coberta=true",
                                           "faixa-coberta=false"};
    EXPECT_EQ(b.eventos, eventos);
    EXPECT_FALSE(b.estado.barra_coberta.load());
}

TEST(Pulso, ZonaDeRevelacao) {
    const plataforma::Caixa topo{0, 0, 1920, 54}, base{0, 1026, 1920, 54};
    struct Caso {
        const char* nome;
        plataforma::Caixa barra;
        bool na_base, faixa;
        double escala;
        plataforma::Ponto p;
        bool dentro;
    };
    const Caso casos[] = {
        {"recolhida no topo: 2 px de cima", topo, false, true, 1.0, {500, 1}, true},
        {"recolhida no topo: terceiro pixel fora", topo, false, true, 1.0, {500, 2}, false},
        {"recolhida no topo: fora da largura", topo, false, true, 1.0, {1920, 0}, false},
        {"recolhida na base: último pixel", base, true, true, 1.0, {0, 1079}, true},
        {"recolhida na base: 2 px", base, true, true, 1.0, {0, 1078}, true},
        {"recolhida na base: 3 px fora", base, true, true, 1.0, {0, 1077}, false},
        {"recolhida a 150%: 3 px", topo, false, true, 1.5, {10, 2}, true},
        {"recolhida a 125%: ainda 2 px", topo, false, true, 1.25, {10, 2}, false},
        {"à mostra: 12 px abaixo da barra", topo, false, false, 1.0, {10, 65}, true},
        {"à mostra: 13 px abaixo", topo, false, false, 1.0, {10, 66}, false},
        {"à mostra: 12 px à esquerda", {100, 0, 800, 54}, false, false, 1.0, {88, 10}, true},
        {"à mostra: 13 px à esquerda", {100, 0, 800, 54}, false, false, 1.0, {87, 10}, false},
        {"à mostra a 200%: 24 px", base, true, false, 2.0, {10, 1026 - 24}, true},
        {"à mostra a 200%: 25 px", base, true, false, 2.0, {10, 1026 - 25}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(na_zona_de_revelacao(c.p, c.barra, c.na_base, c.faixa, c.escala), c.dentro);
    }
}

TEST(Pulso, Debounce) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<int, bool>> leituras;  // ms, raw reading
        std::vector<std::pair<int, bool>> emitidos;
    };
    const Caso casos[] = {
        {"primeira leitura sai na hora", {{0, false}}, {{0, false}}},
        {"100 ms na zona e sair: nada",
         {{0, false}, {40, true}, {80, true}, {140, true}, {180, false}, {600, false}},
         {{0, false}}},
        {"150 ms na zona: entra",
         {{0, false}, {40, true}, {100, true}, {189, true}, {190, true}},
         {{0, false}, {190, true}}},
        {"sair leva 400 ms",
         {{0, true}, {40, false}, {400, false}, {439, false}, {440, false}},
         {{0, true}, {440, false}}},
        {"voltar antes dos 400 ms cancela a saída",
         {{0, true}, {40, false}, {300, true}, {340, false}, {700, false}, {740, false}},
         {{0, true}, {740, false}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        FiltroDoPonteiro f;
        std::vector<std::pair<int, bool>> emitidos;
        for (auto [ms, v] : c.leituras)
            if (auto e = f.passo(v, FiltroDoPonteiro::Instante{} + std::chrono::milliseconds(ms)))
                emitidos.emplace_back(ms, *e);
        EXPECT_EQ(emitidos, c.emitidos);
    }
}

// Records each shortcut step and lets the fake clock run its wait.
struct PassoGravado final : PassoDeAtalhos {
    explicit PassoGravado(nucleo::RelogioFalso& r) : relogio(r) {}
    void executar(bool tecla, std::chrono::milliseconds espera) override {
        chamadas.emplace_back(tecla, static_cast<int>(espera.count()));
        relogio.avancar(espera);
    }
    void acordar() override { ++acordares; }
    nucleo::RelogioFalso& relogio;
    std::vector<std::pair<bool, int>> chamadas;
    std::atomic<int> acordares{0};
};

TEST(Pulso, CiclosComRelogioInjetado) {
    BancaVigia b;
    nucleo::RelogioFalso relogio;
    PassoGravado passo(relogio);
    PulsoDaBarra pulso(b.estado, b.area, passo, relogio, b.emitir);

    // Mode "nunca": only the shortcut step, whose wait is the hook's health
    // check (the step wakes on the hook's keys).
    b.area.posicao_ponteiro = plataforma::Ponto{10, 1};
    for (int i = 0; i < 3; ++i) pulso.ciclo();
    EXPECT_TRUE(b.eventos.empty());
    EXPECT_EQ(passo.chamadas, (std::vector<std::pair<bool, int>>(3, {false, 5000})));

    // Collapsed at the top at 96 DPI: the top 2 px.
    aplicar_ocultacao(b.estado, b.ambiente, true, true, nucleo::ModoEsconder::Sempre);
    passo.chamadas.clear();
    b.area.posicao_ponteiro = plataforma::Ponto{10, 300};
    pulso.ciclo();  // first reading at once
    b.area.posicao_ponteiro = plataforma::Ponto{10, 1};
    for (int i = 0; i < 3; ++i) pulso.ciclo();  // 80 ms inside
    b.area.posicao_ponteiro = plataforma::Ponto{10, 300};
    pulso.ciclo();
    b.area.posicao_ponteiro = plataforma::Ponto{10, 0};
    for (int i = 0; i < 5; ++i) pulso.ciclo();  // 160 ms inside
    EXPECT_EQ(passo.chamadas.front(), (std::pair<bool, int>{true, 40}));
    const std::vector<std::string> eventos{"ponteiro-borda=false", "ponteiro-borda=true"};
    EXPECT_EQ(b.eventos, eventos);

    // Shown bar: the zone grows by 12 px; leaving takes 400 ms.
    aplicar_ocultacao(b.estado, b.ambiente, false, false, nucleo::ModoEsconder::Sempre);
    b.area.posicao_ponteiro = plataforma::Ponto{10, 65};
    for (int i = 0; i < 20; ++i) pulso.ciclo();
    EXPECT_EQ(b.eventos.size(), 2u);
    b.area.posicao_ponteiro = plataforma::Ponto{10, 66};
    for (int i = 0; i < 10; ++i) pulso.ciclo();  // 360 ms
    EXPECT_EQ(b.eventos.size(), 2u);
    pulso.ciclo();
    EXPECT_EQ(b.eventos.back(), "ponteiro-borda=false");

    // Back to "nunca" resets: the next hide mode emits the reading at once.
    aplicar_ocultacao(b.estado, b.ambiente, false, false, nucleo::ModoEsconder::Nunca);
    pulso.ciclo();
    aplicar_ocultacao(b.estado, b.ambiente, false, false, nucleo::ModoEsconder::Cobrindo);
    pulso.ciclo();
    EXPECT_EQ(b.eventos.back(), "ponteiro-borda=false");
    EXPECT_EQ(b.eventos.size(), 4u);
}

TEST(Pulso, SemPonteiroOuSemColocacaoPulaOCiclo) {
    nucleo::RelogioFalso relogio;
    PassoGravado passo(relogio);
    EstadoDaJanelaDaBarra e;
    plataforma::AreaDeTrabalhoFalsa area;
    std::vector<std::string> eventos;
    PulsoDaBarra pulso(e, area, passo, relogio, [&](const std::string& ev, bool) { eventos.push_back(ev); });
    e.modo_esconder = nucleo::ModoEsconder::Sempre;
    pulso.ciclo();  // no pointer
    area.posicao_ponteiro = plataforma::Ponto{0, 0};
    pulso.ciclo();  // no placement yet
    EXPECT_TRUE(eventos.empty());
    EXPECT_EQ(passo.chamadas.size(), 2u);
    e.retangulo_da_barra.gravar({0, 0, 1920, 54});
    pulso.ciclo();  // no bar window: scale 1
    EXPECT_EQ(eventos.size(), 1u);
}

TEST(Threads, VigiaEPulsoRodamEParam) {
    BancaVigia b;
    nucleo::RelogioSistema relogio;
    std::atomic<int> eventos{0};
    b.estado.modo_esconder = nucleo::ModoEsconder::Sempre;
    auto fabrica = [] { return std::unique_ptr<plataforma::AreaDeTrabalho>(); };  // no display: empty desktop
    PassoDeAtalhosEspera passo(relogio);
    {
        // The watcher sleeps up to its longest wait on an empty desktop: its
        // stop cuts that sleep (the scope's end joins it at once).
        TrabalhoDoVigia vigia(
            b.estado, fabrica, relogio, [&](const std::string&, bool) { ++eventos; }, [] {});
        TrabalhoDoPulso pulso(b.estado, fabrica, passo, relogio, [&](const std::string&, bool) { ++eventos; });
    }
    EXPECT_EQ(eventos.load(), 0);
}

// Outside the hide modes the pulse sleeps long: a change of the mode, and
// its stop, wake it; a mode set again to the same value does not.
TEST(Threads, PulsoAcordaQuandoOModoMudaEAoParar) {
    // The step waits as the real one does, until its time or acordar.
    struct PassoQueConta final : PassoDeAtalhos {
        void executar(bool, std::chrono::milliseconds espera) override { (void)sinal.dormir(espera); }
        void acordar() override {
            ++acordares;
            sinal.acordar();
        }
        nucleo::SinalDeParada sinal;
        std::atomic<int> acordares{0};
    };
    BancaVigia b;
    nucleo::RelogioSistema relogio;
    PassoQueConta passo;
    auto fabrica = [] { return std::unique_ptr<plataforma::AreaDeTrabalho>(); };
    auto pulso = std::make_unique<TrabalhoDoPulso>(b.estado, fabrica, passo, relogio, [](const std::string&, bool) {});
    aplicar_ocultacao(b.estado, b.ambiente, false, false, nucleo::ModoEsconder::Nunca);
    EXPECT_EQ(passo.acordares.load(), 0);
    aplicar_ocultacao(b.estado, b.ambiente, true, true, nucleo::ModoEsconder::Sempre);
    EXPECT_EQ(passo.acordares.load(), 1);
    aplicar_ocultacao(b.estado, b.ambiente, false, false, nucleo::ModoEsconder::Nunca);
    EXPECT_EQ(passo.acordares.load(), 2);
    pulso->parar();
    EXPECT_EQ(passo.acordares.load(), 3);
    pulso.reset();
    // Stopped: a later change reaches nothing.
    aplicar_ocultacao(b.estado, b.ambiente, true, true, nucleo::ModoEsconder::Sempre);
    EXPECT_EQ(passo.acordares.load(), 3);
}

}  // namespace
}  // namespace trelvo::barra

namespace trelvo::barra {
namespace {

TEST(Vigia, BarraQueDeveriaAparecerEColocadaDeNovo) {
    struct Caso {
        const char* nome;
        bool mapeada;
        bool visivel;  // barra_visivel
        int ciclos;
        int pedidos;
    };
    const Caso casos[] = {
        {"mapeada", true, true, 6, 0},
        {"sumida por um ciclo", false, true, 1, 0},
        {"sumida por dois ciclos", false, true, 2, 1},
        {"sumida por cinco ciclos", false, true, 5, 2},
        {"escondida de propósito", false, false, 6, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::Banca b;
        b.registrar(false);
        b.estado.barra_visivel = c.visivel;
        plataforma::AreaDeTrabalhoFalsa area;
        auto j = teste::janela_de_app(teste::Banca::kBarra, 100, "trelvo", {0, 0, 1920, 54});
        j.visivel = c.mapeada;
        area.adicionar(j);
        int pedidos = 0;
        VigiaDaJanelaDaBarra v(
            b.estado, area, {}, [] {}, [&] { ++pedidos; });
        for (int i = 0; i < c.ciclos; ++i) v.ciclo();
        EXPECT_EQ(pedidos, c.pedidos);
    }
}

// Whether a cycle leaves a rule waiting for another reading a period later:
// only then does the watcher read again without a notice of change.
TEST(Vigia, CicloDizQuandoOutraLeituraEEsperada) {
    struct Caso {
        const char* nome;
        std::function<void(BancaVigia&)> preparar;
        std::vector<bool> esperados;  // what each cycle answers
    };
    const Caso casos[] = {
        {"sem a janela da barra", [](BancaVigia& b) { b.estado.janela_da_barra = 0; }, {true, true}},
        {"nada em frente", [](BancaVigia&) {}, {false, false}},
        {"tela cheia: a primeira leitura espera a segunda",
         [](BancaVigia& b) {
             b.area.adicionar(janela_de_app(40, 500, "jogo", {0, 0, 1920, 1080}));
             b.area.frente = 40;
         },
         {true, false, false}},
        {"a barra sumida da tela",
         [](BancaVigia& b) {
             auto j = janela_de_app(Banca::kBarra, 100, "trelvo", {0, 0, 1920, 54});
             j.visivel = false;
             b.area.adicionar(j);
             b.estado.barra_visivel = true;
         },
         {true, false}},
        {"janela cobrindo a faixa: uma leitura basta",
         [](BancaVigia& b) {
             b.estado.modo_esconder = nucleo::ModoEsconder::Cobrindo;
             b.area.adicionar(janela_de_app(40, 500, "editor", {0, 0, 900, 700}));
         },
         {false}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        BancaVigia b;
        c.preparar(b);
        VigiaDaJanelaDaBarra v(
            b.estado, b.area, b.emitir,
            [&] { atualizar_tela_cheia(b.estado, b.ambiente, b.area, b.emitir, Banca::kBarra); }, [] {});
        std::vector<bool> vistos;
        for (std::size_t i = 0; i < c.esperados.size(); ++i) vistos.push_back(v.ciclo());
        EXPECT_EQ(vistos, c.esperados);
    }
}

// The watcher's rhythm on a view with notices: asleep until a notice of
// something it answers, a period after the last reading at the soonest, and
// a period apart while a rule waits for another reading.
TEST(RitmoDoVigia, DormeAteUmAvisoQueImportaEAcordaComOCorte) {
    plataforma::AreaDeTrabalhoFalsa area;
    area.ligar_avisos();
    nucleo::RelogioFalso relogio;
    plataforma::EsperaCortavel espera;
    RitmoDoVigia ritmo(area, relogio, espera);

    // Armed: a period after the last reading, whatever the notices.
    ritmo.esperar(true);
    EXPECT_EQ(relogio.monotonico().time_since_epoch(), RitmoDoVigia::kPeriodo);
    EXPECT_TRUE(area.avisos_tomados.empty());

    // Not armed: a notice of something else does not end the wait, one of a
    // change does; that reading is still a period after the last one.
    auto fim = std::async(std::launch::async, [&] { ritmo.esperar(false); });
    area.avisar(false);
    area.avisar(true);
    ASSERT_EQ(fim.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(area.avisos_tomados, (std::vector<bool>{false, true}));
    EXPECT_EQ(relogio.monotonico().time_since_epoch(), 2 * RitmoDoVigia::kPeriodo);

    // Asleep with nothing to say: the stop cuts the wait.
    fim = std::async(std::launch::async, [&] { ritmo.esperar(false); });
    espera.cortar();
    ASSERT_EQ(fim.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(area.avisos_tomados.size(), 2u);

    // A view without notices is read every period.
    plataforma::AreaDeTrabalhoFalsa sem_avisos;
    plataforma::EsperaCortavel outra;
    RitmoDoVigia periodico(sem_avisos, relogio, outra);
    const auto antes = relogio.monotonico();
    periodico.esperar(false);
    EXPECT_EQ(relogio.monotonico() - antes, RitmoDoVigia::kPeriodo);
}

// The window's monitor, shared by the X11 desktop and its fake.
TEST(MonitorDeMaiorArea, EscolheOMonitorComMaisDaJanela) {
    const std::vector<plataforma::Retangulo> dois = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
    struct Caso {
        const char* nome;
        plataforma::Retangulo janela;
        std::vector<plataforma::Retangulo> monitores;
        std::optional<plataforma::Retangulo> esperado;
    };
    const Caso casos[] = {
        {"inteira no primeiro", {100, 100, 500, 500}, dois, dois[0]},
        {"mais no segundo", {1800, 0, 2200, 500}, dois, dois[1]},
        {"metade em cada: fica o primeiro", {1820, 0, 2020, 500}, dois, dois[0]},
        {"só encostando na borda", {3840, 0, 4000, 500}, dois, std::nullopt},
        {"fora de todos", {-500, -500, -100, -100}, dois, std::nullopt},
        {"sem monitores", {0, 0, 100, 100}, {}, std::nullopt},
        {"maior que o monitor", {-10, -10, 1930, 1090}, {{0, 0, 1920, 1080}}, plataforma::Retangulo{0, 0, 1920, 1080}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(plataforma::monitor_de_maior_area(c.janela, c.monitores), c.esperado) << c.nome;
}

}  // namespace
}  // namespace trelvo::barra
