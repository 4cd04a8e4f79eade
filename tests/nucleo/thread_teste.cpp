// The worker, the loose threads, threads that end together and the serial
// worker.
#include "nucleo/thread.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "nucleo/relogio.hpp"
#include "pasta_de_teste.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;
using namespace std::chrono_literals;

TEST(GrupoDeThreads, PararCortaOsSonosEJuntaTodas) {
    GrupoDeThreads g;
    std::atomic<int> acordadas{0}, cortadas{0};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(g.iniciar("dorme", "teste", [&] {
                         // An hour: only the stop ends it.
                         if (g.sinal().dormir(std::chrono::hours(1))) ++acordadas;
                         else ++cortadas;
                     }).ok());
    }
    const auto inicio = std::chrono::steady_clock::now();
    g.parar_e_juntar();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
    EXPECT_EQ(cortadas.load(), 4);
    EXPECT_EQ(acordadas.load(), 0);
    EXPECT_EQ(g.quantas(), 0u);

    // Stopped: no new thread, and the reason says the program is ending.
    auto s = g.iniciar("tarde", "teste", [] {});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.erro(), kGrupoParado);
}

TEST(GrupoDeThreads, TerminadasSaoJuntadasAoIniciarOutras) {
    GrupoDeThreads g;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(g.iniciar("curta", "teste", [] {}).ok());
    // Once the earlier ones have ended, starting another joins them: the group
    // keeps at most the new one and the one before it (a loaded machine may
    // take a while to end the 50).
    const auto fim = std::chrono::steady_clock::now() + 10s;
    do {
        std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(g.iniciar("curta", "teste", [] {}).ok());
    } while (g.quantas() > 2u && std::chrono::steady_clock::now() < fim);
    EXPECT_LE(g.quantas(), 2u);
}

// The clocks' sleep with a stop signal: the system's is cut short at once,
// the fake one advances unless stopped.
TEST(GrupoDeThreads, RelogiosRespeitamOSinal) {
    SinalDeParada sinal;
    RelogioFalso falso;
    EXPECT_TRUE(falso.dormir(700ms, sinal));
    EXPECT_EQ(falso.monotonico().time_since_epoch(), 700ms);
    RelogioSistema sistema;
    sinal.parar();
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(sistema.dormir(std::chrono::hours(1), sinal));
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
    EXPECT_FALSE(falso.dormir(700ms, sinal));
    EXPECT_EQ(falso.monotonico().time_since_epoch(), 700ms);
}

TEST(FilaSerial, UmaDepoisDaOutraETerminaOQueRecebeuAoParar) {
    nucleo::teste::PastaDeDados pasta;
    std::mutex m;
    std::vector<int> feitas;
    std::vector<std::thread::id> threads;
    {
        FilaSerial f("fila", "teste");
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(f.entregar([&, i] {
                std::lock_guard lk(m);
                feitas.push_back(i);
                threads.push_back(std::this_thread::get_id());
            }));
        }
        // A failing piece is logged by the worker, which goes on.
        ASSERT_TRUE(f.entregar([] { throw std::runtime_error("falhou"); }));
        ASSERT_TRUE(f.entregar([&] {
            std::lock_guard lk(m);
            feitas.push_back(100);
        }));
        f.parar();
        EXPECT_FALSE(f.entregar([] {}));
    }
    ASSERT_EQ(feitas.size(), 101u);
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(feitas[static_cast<std::size_t>(i)], i);
    for (auto t : threads) {
        EXPECT_NE(t, std::this_thread::get_id());
        EXPECT_EQ(t, threads.front());
    }
    EXPECT_NE(nucleo::teste::ler(pasta.dados() / "trelvo.log").find("falha na thread: falhou"), std::string::npos);
}

// Waits (up to a generous limit) for a condition another thread makes true.
template <class F>
static bool esperar_ate(F&& f, std::chrono::milliseconds limite = 20s) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (!f()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(Trabalhador, PararCortaOSonoJuntaERecusaNovoInicio) {
    Trabalhador t("dorme", "teste");
    std::atomic<int> voltas{0};
    std::atomic<bool> saiu_parado{false};
    ASSERT_TRUE(t.iniciar([&] {
                     while (t.dormir_por(std::chrono::hours(1))) ++voltas;
                     saiu_parado = t.parado();
                 }).ok());
    EXPECT_TRUE(t.rodando());
    // Started once only.
    auto dupla = t.iniciar([] {});
    ASSERT_FALSE(dupla.ok());
    EXPECT_NE(dupla.erro(), kTrabalhadorParado);

    const auto inicio = std::chrono::steady_clock::now();
    t.parar();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
    EXPECT_FALSE(t.rodando());  // joined
    EXPECT_EQ(voltas.load(), 0);
    EXPECT_TRUE(saiu_parado.load());
    t.parar();  // twice is harmless

    auto tarde = t.iniciar([] {});
    ASSERT_FALSE(tarde.ok());
    EXPECT_EQ(tarde.erro(), kTrabalhadorParado);
    EXPECT_FALSE(t.dormir_por(1h));  // stopped: no sleep at all
}

TEST(Trabalhador, AcordarCortaUmSonoENaoSePerdeQuandoOCorpoEstaOcupado) {
    Trabalhador t("acorda", "teste");
    std::atomic<int> voltas{0};
    std::atomic<bool> ocupado{false}, liberar{false};
    ASSERT_TRUE(t.iniciar([&] {
                     while (t.dormir_por(std::chrono::hours(1))) {
                         ++voltas;
                         if (voltas == 1) {
                             ocupado = true;
                             while (!liberar) std::this_thread::sleep_for(1ms);
                         }
                     }
                 }).ok());
    t.acordar();
    ASSERT_TRUE(esperar_ate([&] { return ocupado.load(); }));
    // A wake-up while the body works ends its next sleep at once.
    t.acordar();
    liberar = true;
    ASSERT_TRUE(esperar_ate([&] { return voltas.load() == 2; }));
    // Two wake-ups that came together count as one: the body sleeps again.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(voltas.load(), 2);
    t.parar();
}

TEST(Trabalhador, AoAcordarCortaUmaEsperaNumDescritor) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::atomic<int> despertares{0};
    {
        Trabalhador t("descritor", "teste");
        t.ao_acordar([&] {
            const char c = 'x';
            ASSERT_EQ(::write(fds[1], &c, 1), 1);
        });
        ASSERT_TRUE(t.iniciar([&] {
                         for (;;) {
                             pollfd p{fds[0], POLLIN, 0};
                             (void)::poll(&p, 1, -1);  // no time limit: only the pipe ends it
                             char c;
                             (void)!::read(fds[0], &c, 1);
                             if (t.parado()) return;
                             ++despertares;
                         }
                     }).ok());
        t.acordar();
        ASSERT_TRUE(esperar_ate([&] { return despertares.load() == 1; }));
    }  // the destructor stops and joins it
    EXPECT_EQ(despertares.load(), 1);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(Trabalhador, DestruidoPeloProprioCorpoOuAbandonadoTerminaEEJuntado) {
    nucleo::teste::PastaDeDados pasta;
    // A body that destroys its own owner.
    auto dono = std::make_unique<Trabalhador>("proprio", "teste");
    auto* bruto = dono.get();
    std::atomic<bool> feito{false};
    ASSERT_TRUE(bruto
                    ->iniciar([&] {
                        dono.reset();
                        feito = true;
                    })
                    .ok());
    ASSERT_TRUE(esperar_ate([&] { return feito.load(); }));

    // A worker stuck where no stop reaches: its owner gives up on it, and its
    // body may still ask whether it was stopped.
    std::atomic<bool> soltar{false}, viu_parado{false};
    auto preso = std::make_unique<Trabalhador>("preso", "teste");
    auto* p = preso.get();
    ASSERT_TRUE(p->iniciar([&, p] {
                     while (!soltar) std::this_thread::sleep_for(1ms);
                     viu_parado = p->parado();
                 }).ok());
    const auto inicio = std::chrono::steady_clock::now();
    abandonar(std::move(preso));
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
    soltar = true;
    EXPECT_TRUE(esperar_ate([] { return colher_avulsas() == 0u; }));
    EXPECT_TRUE(viu_parado.load());

    // A loose thread runs and is joined once it ended.
    std::atomic<bool> rodou{false};
    ASSERT_TRUE(iniciar_avulsa("avulsa", "teste", [&] { rodou = true; }));
    EXPECT_TRUE(esperar_ate([] { return colher_avulsas() == 0u; }));
    EXPECT_TRUE(rodou.load());
}

// The stack a worker's body really runs on, as the system reports it.
static std::size_t pilha_do_corpo(std::size_t pedida) {
    std::size_t vista = 0;
    Trabalhador t("pilha", "teste", pedida);
    EXPECT_TRUE(t.iniciar([&] {
                     pthread_attr_t a;
                     if (pthread_getattr_np(pthread_self(), &a) != 0) return;
                     (void)pthread_attr_getstacksize(&a, &vista);
                     pthread_attr_destroy(&a);
                 }).ok());
    t.parar();
    return vista;
}

// At least the size asked for, and not the default a thread gets (a
// sanitizer may add room of its own to a small stack); below the system's
// least, that least.
TEST(Trabalhador, CorpoRodaNaPilhaPedida) {
    const std::size_t padrao = pilha_do_corpo(0);
    ASSERT_GT(padrao, 0u);
    const std::size_t minimo = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    struct Caso {
        std::size_t pedida, ao_menos;
        bool menor_que_o_padrao;
    };
    for (const Caso c :
         {Caso{256u * 1024, 256u * 1024, true}, Caso{1, minimo, true}, Caso{padrao * 3, padrao * 3, false}}) {
        SCOPED_TRACE(c.pedida);
        const std::size_t vista = pilha_do_corpo(c.pedida);
        EXPECT_GE(vista, c.ao_menos);
        if (c.menor_que_o_padrao) {
            EXPECT_LT(vista, padrao);
        }
    }
}

TEST(Trabalhador, OQueEscapaDoCorpoVaiAoLog) {
    nucleo::teste::PastaDeDados pasta;
    Trabalhador t("falha", "teste");
    ASSERT_TRUE(t.iniciar([] { throw std::runtime_error("corpo caiu"); }).ok());
    ASSERT_TRUE(esperar_ate([&] {
        return nucleo::teste::ler(pasta.dados() / "trelvo.log").find("falha na thread: corpo caiu") !=
               std::string::npos;
    }));
    t.parar();
    EXPECT_FALSE(t.rodando());
}
