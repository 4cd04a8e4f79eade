// The metrics sampler: the first wait, reuse, the history, per-interface
// network deltas, one sample under one lock, the battery record and the reply.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include "ferramentas/arvore_de_arquivos.hpp"
#include "nucleo/thread.hpp"
#include "plataforma/falsos/medidores_falsos.hpp"
#include "plataforma/linux/medidores_linux.hpp"
#include "sistema/medidas.hpp"
#include "sistema/relogio_de_teste.hpp"

using namespace trelvo;
using namespace trelvo::sistema;
using namespace trelvo::plataforma;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

struct AmostradorDeMedidas : ::testing::Test {
    MedidasFalsas leitor;
    BateriaFalsa bateria;
    PerfilEnergiaFalso perfil;
    trelvo::sistema::teste::RelogioDeTeste relogio;
    AmostradorMedidas a{leitor, bateria, perfil, relogio};

    void SetUp() override {
        leitor.cpu = TemposProcessador{100, 1000};
        leitor.mem = MemoriaFisica{8 * kGiB, 2 * kGiB};
        leitor.interfaces = ContadoresPorInterface{{"eth0", {1000, 500}}};
        bateria.estado = EstadoBateria{80, false, false, 5400u};
    }
    // Processor figures giving pct over the next 1000 ticks.
    void cpu_a(double pct) {
        leitor.mudar([&](MedidasFalsas& m) {
            m.cpu->total += 1000;
            m.cpu->ocioso += static_cast<std::uint64_t>(1000 - pct * 10);
        });
    }
};

TEST_F(AmostradorDeMedidas, PrimeiraChamadaMedeSobreAEsperaDe250ms) {
    relogio.ao_dormir = [&](std::chrono::milliseconds ms) {
        EXPECT_EQ(ms, 250ms);
        cpu_a(50);
        leitor.mudar([](MedidasFalsas& m) { m.interfaces = ContadoresPorInterface{{"eth0", {3500, 1000}}}; });
    };
    const Medidas m = a.amostrar(true);
    EXPECT_EQ(relogio.monotonico().time_since_epoch(), 250ms);
    EXPECT_FLOAT_EQ(m.cpu, 50);
    EXPECT_FLOAT_EQ(m.memoria, 75);
    EXPECT_EQ(m.memoriaUsada, 6 * kGiB);
    EXPECT_EQ(m.memoriaTotal, 8 * kGiB);
    EXPECT_DOUBLE_EQ(m.baixando, 10000);  // 2500 bytes in 0.25 s
    EXPECT_DOUBLE_EQ(m.enviando, 2000);
    EXPECT_EQ(m.historico, (std::vector<float>{50}));
    EXPECT_EQ(m.historicoRecebido, (std::vector<double>{10000}));
    ASSERT_TRUE(m.bateria);
    EXPECT_EQ(m.bateria->minutos, 90u);
}

TEST_F(AmostradorDeMedidas, ChamadaAntesDe700msReusaComBateriaNova) {
    relogio.ao_dormir = [&](auto) { cpu_a(50); };
    const Medidas primeira = a.amostrar(true);
    const int leituras = leitor.leituras_cpu;

    relogio.avancar(300ms);
    cpu_a(90);
    leitor.mudar([](MedidasFalsas& m) { m.mem = MemoriaFisica{8 * kGiB, 7 * kGiB}; });
    bateria.estado->pct = 79;
    const Medidas reuso = a.amostrar(true);
    EXPECT_EQ(leitor.leituras_cpu, leituras);
    EXPECT_EQ(reuso.cpu, primeira.cpu);
    EXPECT_EQ(reuso.memoriaUsada, primeira.memoriaUsada);
    EXPECT_EQ(reuso.baixando, primeira.baixando);
    EXPECT_EQ(reuso.historico.size(), 1u);
    EXPECT_EQ(reuso.bateria->pct, 79);

    relogio.avancar(400ms);  // 0.7 s since the sample
    const Medidas nova = a.amostrar(true);
    EXPECT_FLOAT_EQ(nova.cpu, 90);
    EXPECT_EQ(nova.memoriaUsada, 1 * kGiB);
    EXPECT_EQ(nova.historico, (std::vector<float>{50, 90}));
}

TEST_F(AmostradorDeMedidas, HistoricoGuardaOsUltimos60SoQuandoPedido) {
    relogio.ao_dormir = [&](auto) { cpu_a(0); };
    a.amostrar(false);
    for (int i = 1; i <= 65; ++i) {
        relogio.avancar(1s);
        cpu_a(i);
        const Medidas m = a.amostrar(i % 2 == 0);
        if (i % 2) {
            EXPECT_TRUE(m.historico.empty() && m.historicoRecebido.empty() && m.historicoEnviado.empty());
        }
    }
    relogio.avancar(100ms);
    const Medidas m = a.amostrar(true);
    ASSERT_EQ(m.historico.size(), 60u);
    EXPECT_EQ(m.historicoRecebido.size(), 60u);
    EXPECT_EQ(m.historicoEnviado.size(), 60u);
    EXPECT_FLOAT_EQ(m.historico.front(), 6);
    EXPECT_FLOAT_EQ(m.historico.back(), 65);
}

TEST_F(AmostradorDeMedidas, FalhasDeLeitura) {
    relogio.ao_dormir = [&](auto) { cpu_a(40); };
    a.amostrar(false);

    // The processor can't be read: the last figure stays. Memory can't be
    // read: zeros, and the next call samples again however soon.
    relogio.avancar(1s);
    leitor.mudar([](MedidasFalsas& m) {
        m.cpu.reset();
        m.mem.reset();
        m.interfaces.reset();
    });
    Medidas m = a.amostrar(false);
    EXPECT_FLOAT_EQ(m.cpu, 40);
    EXPECT_EQ(m.memoriaTotal, 0u);
    EXPECT_EQ(m.memoria, 0);
    EXPECT_EQ(m.baixando, 0);

    relogio.avancar(10ms);
    leitor.mudar([](MedidasFalsas& f) {
        f.cpu = TemposProcessador{100 + 600 + 1000, 3000};  // idle grew by 1000 of 1000: a quiet interval
        f.mem = MemoriaFisica{4 * kGiB, 1 * kGiB};
        f.interfaces = ContadoresPorInterface{{"eth0", {9000, 9000}}};
    });
    m = a.amostrar(true);
    EXPECT_EQ(m.cpu, 0);
    EXPECT_EQ(m.memoriaUsada, 3 * kGiB);
    EXPECT_EQ(m.baixando, 0);  // after a failed reading no interface has an interval
    EXPECT_EQ(m.historico.size(), 3u);
}

TEST(TaxasDeRede, PorInterface) {
    struct Caso {
        const char* nome;
        ContadoresPorInterface antes, agora;
        double segundos, rx, tx;
    };
    const Caso casos[] = {
        {"cresce", {{"eth0", {1000, 100}}}, {{"eth0", {3000, 500}}}, 2.0, 1000, 200},
        {"duas interfaces",
         {{"eth0", {0, 0}}, {"wlan0", {0, 0}}},
         {{"eth0", {100, 1}}, {"wlan0", {300, 3}}},
         1.0,
         400,
         4},
        {"contador reiniciado não conta",
         {{"eth0", {5000, 5000}}, {"wlan0", {0, 0}}},
         {{"eth0", {100, 100}}, {"wlan0", {400, 40}}},
         1.0,
         400,
         40},
        {"conectada agora não conta", {{"eth0", {0, 0}}}, {{"eth0", {10, 10}}, {"usb0", {1000000000, 5}}}, 1.0, 10, 10},
        {"desconectada", {{"eth0", {0, 0}}, {"usb0", {50, 50}}}, {{"eth0", {10, 10}}}, 1.0, 10, 10},
        {"intervalo mínimo de 1 ms", {{"eth0", {0, 0}}}, {{"eth0", {10, 1}}}, 0.0, 10000, 1000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto [rx, tx] = taxas_de_rede(c.antes, c.agora, c.segundos);
        EXPECT_DOUBLE_EQ(rx, c.rx);
        EXPECT_DOUBLE_EQ(tx, c.tx);
    }
}

// Over a fixture /sys: an interface that goes down and comes back with its
// counters restarted, and one plugged in meanwhile, give no spike.
TEST(AmostradorComArvore, InterfaceQueVoltaOuQueChegaNaoGeraPico) {
    ArvoreDeArquivos a;
    auto interface = [&](const std::string& nome, const std::string& estado, unsigned long rx, unsigned long tx) {
        const std::string p = "sys/class/net/" + nome + "/";
        a.arquivo(p + "operstate", estado).arquivo(p + "type", "1").pasta(p + "device");
        a.arquivo(p + "statistics/rx_bytes", std::to_string(rx)).arquivo(p + "statistics/tx_bytes", std::to_string(tx));
    };
    a.arquivo("proc/stat", "cpu  10 0 10 80 0 0 0 0\n")
        .arquivo("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 500 kB\n");
    interface("eth0", "up", 5000000, 100000);
    MedidasLinux leitor(a.raiz());
    BateriaFalsa bateria;
    PerfilEnergiaFalso perfil;
    trelvo::sistema::teste::RelogioDeTeste relogio;
    AmostradorMedidas am(leitor, bateria, perfil, relogio);

    relogio.ao_dormir = [&](auto) { interface("eth0", "up", 5001000, 100500); };
    EXPECT_DOUBLE_EQ(am.amostrar(false).baixando, 4000);  // 1000 bytes in 0.25 s

    relogio.avancar(1s);
    interface("eth0", "down", 5001000, 100500);
    EXPECT_EQ(am.amostrar(false).baixando, 0);

    relogio.avancar(1s);
    interface("eth0", "up", 200, 20);
    interface("usb0", "up", 3000000000, 7);
    const Medidas volta = am.amostrar(false);
    EXPECT_EQ(volta.baixando, 0);
    EXPECT_EQ(volta.enviando, 0);

    relogio.avancar(1s);
    interface("eth0", "up", 300, 30);
    interface("usb0", "up", 3000000500, 7);
    const Medidas depois = am.amostrar(true);
    EXPECT_DOUBLE_EQ(depois.baixando, 600);
    EXPECT_DOUBLE_EQ(depois.enviando, 10);
    EXPECT_EQ(depois.historicoRecebido, (std::vector<double>{4000, 0, 0, 600}));
    EXPECT_FLOAT_EQ(depois.memoria, 50);
}

// Two first calls at once: the second waits for the first's sample and
// reuses it instead of measuring over the few milliseconds that passed.
TEST_F(AmostradorDeMedidas, DuasPrimeirasChamadasAoMesmoTempoDividemUmaAmostra) {
    std::promise<void> dormindo, liberar;
    auto liberado = liberar.get_future().share();
    relogio.ao_dormir = [&](auto) {
        dormindo.set_value();
        liberado.wait();
        cpu_a(30);
    };
    Medidas ra, rb;
    trelvo::nucleo::Trabalhador ta("ta", "teste");
    ASSERT_TRUE(ta.iniciar([&] { ra = a.amostrar(true); }));
    dormindo.get_future().wait();
    std::atomic<bool> chamando{false};
    trelvo::nucleo::Trabalhador tb("tb", "teste");
    ASSERT_TRUE(tb.iniciar([&] {
        chamando = true;
        rb = a.amostrar(true);
    }));
    while (!chamando) std::this_thread::yield();
    std::this_thread::sleep_for(100ms);  // the second call is now at the sampler's door
    liberar.set_value();
    ta.parar();
    tb.parar();
    EXPECT_EQ(leitor.leituras_cpu, 2);  // the first reading and one sample
    EXPECT_FLOAT_EQ(ra.cpu, 30);
    EXPECT_EQ(rb.cpu, ra.cpu);
    EXPECT_EQ(rb.historico, (std::vector<float>{30}));
}

TEST(LerBateria, Registro) {
    struct Caso {
        const char* nome;
        std::optional<EstadoBateria> estado;
        std::optional<bool> economia;
        const char* json;
    };
    const Caso casos[] = {
        {"sem bateria", std::nullopt, true, "null"},
        {"na bateria com estimativa", EstadoBateria{80, false, false, 5400u}, true,
         R"({"pct":80,"carregando":false,"naTomada":false,"minutos":90,"economia":true})"},
        {"na tomada: sem minutos", EstadoBateria{95, false, true, 5400u}, false,
         R"({"pct":95,"carregando":false,"naTomada":true,"minutos":null,"economia":false})"},
        {"carregando", EstadoBateria{40, true, true, std::nullopt}, std::nullopt,
         R"({"pct":40,"carregando":true,"naTomada":true,"minutos":null,"economia":false})"},
        {"sem estimativa", EstadoBateria{10, false, false, std::nullopt}, false,
         R"({"pct":10,"carregando":false,"naTomada":false,"minutos":null,"economia":false})"},
        {"menos de um minuto", EstadoBateria{1, false, false, 59u}, false,
         R"({"pct":1,"carregando":false,"naTomada":false,"minutos":0,"economia":false})"},
        {"porcentagem impossível", EstadoBateria{101, false, false, std::nullopt}, false, "null"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        BateriaFalsa b;
        b.estado = c.estado;
        PerfilEnergiaFalso p;
        p.valor = c.economia;
        EXPECT_EQ(nucleo::json_compacto(nucleo::json_ou_nulo(ler_bateria(b, p))), c.json);
    }
}

TEST(MedidasJson, ChavesEmOrdemFloatsCurtosENaoFinitosComoNull) {
    Medidas m;
    m.cpu = 12.3f;
    m.memoria = 100.0f / 3.0f;
    m.memoriaUsada = 6;
    m.memoriaTotal = 18;
    m.baixando = 1536.5;
    m.enviando = std::numeric_limits<double>::infinity();
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(m)),
              R"({"cpu":12.3,"memoria":33.333332,"memoriaUsada":6,"memoriaTotal":18,"baixando":1536.5,)"
              R"("enviando":null,"historico":[],"historicoRecebido":[],"historicoEnviado":[],"bateria":null})");
    m.historico = {0.1f, std::numeric_limits<float>::quiet_NaN()};
    m.historicoRecebido = {2};
    EXPECT_EQ(nucleo::Json(m)["historico"].dump(), "[0.1,null]");
    EXPECT_EQ(nucleo::Json(m)["historicoRecebido"].dump(), "[2.0]");
}

TEST(MedidasNaTela, InteirosComoAPaginaArredondaEAlertaA90) {
    struct Caso {
        float cpu, memoria;
        MedidasNaTela esperado;
    } casos[] = {
        {12.49f, 12.5f, {12, false, 13, false}},
        {89.5f, 89.99f, {90, false, 90, false}},  // 90 shown, not yet alert
        {90.0f, 100.0f, {90, true, 100, true}},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, {0, false, 0, false}},
    };
    for (const auto& c : casos) {
        Medidas m;
        m.cpu = c.cpu;
        m.memoria = c.memoria;
        EXPECT_EQ(medidas_na_tela(m), c.esperado) << c.cpu << " " << c.memoria;
    }
}

// The worker's turns, driven by hand on the fake clock.
struct Acompanhamento : AmostradorDeMedidas {
    std::mutex m_envios;
    std::vector<std::pair<std::string, float>> envios;  // window, cpu sent
    std::set<std::string> existentes{"main", "painel-1"};
    AcompanhamentoDeMedidas ac{
        a, AcompanhamentoDeMedidas::Saidas{[this](const std::string& r, const nucleo::Json& j) {
                                               std::lock_guard lk(m_envios);
                                               envios.emplace_back(r, j["cpu"].get<float>());
                                               EXPECT_TRUE(j["historico"].empty());
                                           },
                                           [this](const std::string& r) { return existentes.contains(r); }}};

    std::vector<std::pair<std::string, float>> tirar() {
        std::lock_guard lk(m_envios);
        return std::exchange(envios, {});
    }
    // The next turn, 2 s later, over a processor at pct.
    bool turno(double pct) {
        relogio.avancar(2s);
        cpu_a(pct);
        return ac.ciclo();
    }
    using Envios = std::vector<std::pair<std::string, float>>;
};

TEST_F(Acompanhamento, NadaEAmostradoSemJanelaQueSiga) {
    EXPECT_FALSE(ac.ciclo());
    ac.seguir("main", true);
    ac.seguir("main", false);
    EXPECT_FALSE(turno(50));
    EXPECT_EQ(leitor.leituras_cpu, 0);
    EXPECT_TRUE(tirar().empty());
}

TEST_F(Acompanhamento, EnviaSoQuandoOQueOLadrilhoMostraMuda) {
    relogio.ao_dormir = [&](auto) { cpu_a(20); };
    ac.seguir("main", true);
    ASSERT_TRUE(ac.ciclo());
    EXPECT_EQ(tirar(), (Envios{{"main", 20.0f}}));
    // Moving less than a whole percent changes nothing on screen: nothing is sent.
    EXPECT_TRUE(turno(20.3));
    EXPECT_TRUE(turno(19.6));
    EXPECT_TRUE(tirar().empty());
    EXPECT_TRUE(turno(21));
    EXPECT_EQ(tirar(), (Envios{{"main", 21.0f}}));
    // 89.5 and 90 both show 90, but the second is in alert.
    EXPECT_TRUE(turno(89.5));
    EXPECT_TRUE(turno(90));
    EXPECT_EQ(tirar(), (Envios{{"main", 89.5f}, {"main", 90.0f}}));
    // Memory moves alone.
    leitor.mudar([](MedidasFalsas& m) { m.mem = MemoriaFisica{8 * kGiB, 1 * kGiB}; });
    EXPECT_TRUE(turno(90));
    EXPECT_EQ(tirar(), (Envios{{"main", 90.0f}}));
}

TEST_F(Acompanhamento, JanelaNovaRecebeAProximaAmostraEJanelaQueSumiuDeixaDeSeguir) {
    relogio.ao_dormir = [&](auto) { cpu_a(20); };
    ac.seguir("main", true);
    ac.ciclo();
    tirar();
    // A panel follows: its own first read may be older, so the next sample goes to it alone.
    ac.seguir("painel-1", true);
    EXPECT_TRUE(turno(20));
    EXPECT_EQ(tirar(), (Envios{{"painel-1", 20.0f}}));
    EXPECT_TRUE(turno(20));
    EXPECT_TRUE(tirar().empty());
    // The bar's page loaded again in its window follows again: the next sample goes to it too.
    ac.seguir("main", true);
    EXPECT_TRUE(turno(20));
    EXPECT_EQ(tirar(), (Envios{{"main", 20.0f}}));
    EXPECT_TRUE(turno(30));
    EXPECT_EQ(tirar(), (Envios{{"main", 30.0f}, {"painel-1", 30.0f}}));
    // The panel closed without saying so; then the bar's tile went away too.
    existentes.erase("painel-1");
    EXPECT_TRUE(turno(40));
    EXPECT_EQ(tirar(), (Envios{{"main", 40.0f}}));
    EXPECT_EQ(ac.seguidores(), (std::set<std::string>{"main"}));
    ac.seguir("main", false);
    const int leituras = leitor.leituras_cpu;
    EXPECT_FALSE(turno(50));
    EXPECT_EQ(leitor.leituras_cpu, leituras);
    // Following again, the window is sent the next sample whatever the others had.
    ac.seguir("main", true);
    EXPECT_TRUE(turno(50));
    EXPECT_EQ(tirar(), (Envios{{"main", 50.0f}}));
}

TEST(AcompanhamentoComThread, AmostraEnquantoAlguemSegueEParaQuandoPedido) {
    MedidasFalsas leitor;
    leitor.cpu = TemposProcessador{0, 0};
    leitor.mem = MemoriaFisica{8 * kGiB, 2 * kGiB};
    BateriaFalsa bateria;
    PerfilEnergiaFalso perfil;
    nucleo::RelogioSistema relogio;
    AmostradorMedidas a{leitor, bateria, perfil, relogio};
    std::mutex m;
    std::condition_variable cv;
    std::vector<float> recebidos;
    AcompanhamentoDeMedidas ac{a,
                               {[&](const std::string&, const nucleo::Json& j) {
                                    std::lock_guard lk(m);
                                    recebidos.push_back(j["cpu"].get<float>());
                                    cv.notify_all();
                                },
                                [](const std::string&) { return true; }},
                               10ms};
    ac.iniciar();
    // The processor busy at 20 % for a second, then at 60 %, and so on (the
    // sampler measures over 0.7 s at least).
    trelvo::nucleo::Trabalhador mudar("mudar", "teste");
    ASSERT_TRUE(mudar.iniciar([&] {
        for (int i = 0; i < 6000; ++i) {
            {
                std::lock_guard lk(m);
                if (recebidos.size() >= 3) return;
            }
            leitor.mudar([&](MedidasFalsas& f) {
                f.cpu->total += 100;
                f.cpu->ocioso += (i / 200) % 2 ? 40 : 80;
            });
            std::this_thread::sleep_for(5ms);
        }
    }));
    ac.seguir("main", true);
    {
        std::unique_lock lk(m);
        EXPECT_TRUE(cv.wait_for(lk, 30s, [&] { return recebidos.size() >= 3; }))
            << recebidos.size() << " amostras enviadas, " << leitor.leituras_cpu << " leituras";
    }
    mudar.parar();
    ac.parar();
    const int leituras = leitor.leituras_cpu;
    ac.seguir("main", true);
    EXPECT_EQ(leitor.leituras_cpu, leituras);
}

}  // namespace
