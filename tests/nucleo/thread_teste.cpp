// Threads that end together and the serial worker.
#include "nucleo/thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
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
