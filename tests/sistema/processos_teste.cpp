// Top processes: shares over a fake clock, grouping by executable, the
// short-interval reuse and the reply.
#include <gtest/gtest.h>

#include <cstdio>

#include "ferramentas/arvore_de_arquivos.hpp"
#include "plataforma/falsos/medidores_falsos.hpp"
#include "plataforma/linux/medidores_linux.hpp"
#include "sistema/processos.hpp"

using namespace trelvo;
using namespace trelvo::sistema;
using namespace trelvo::plataforma;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kSegundo = 10'000'000;  // in 100-ns ticks

std::vector<std::pair<std::string, float>> por_cpu(const ProcessosNoTopo& p) {
    std::vector<std::pair<std::string, float>> r;
    for (const auto& x : p.porCpu) r.emplace_back(x.nome, x.cpu);
    return r;
}
std::vector<std::pair<std::string, std::uint64_t>> por_memoria(const ProcessosNoTopo& p) {
    std::vector<std::pair<std::string, std::uint64_t>> r;
    for (const auto& x : p.porMemoria) r.emplace_back(x.nome, x.memoria);
    return r;
}

struct AmostradorDeProcessos : ::testing::Test {
    ProcessosFalsos leitor;
    nucleo::RelogioFalso relogio;
    AmostradorProcessos a{leitor, relogio};
    void lista(std::vector<AmostraProcesso> v) { leitor.lista = std::move(v); }
};

TEST_F(AmostradorDeProcessos, PartesSobreORelogioComQuatroProcessadores) {
    leitor.cpus = 4;
    lista({{"code", 10, 5 * kSegundo, 300}, {"bash", 11, 0, 100}, {"sshd", 12, 1 * kSegundo, 50}});
    ProcessosNoTopo p = a.amostrar();
    // The first call has no interval: every share is 0; memory already counts.
    for (const auto& x : p.porCpu) EXPECT_EQ(x.cpu, 0) << x.nome;
    EXPECT_EQ(por_memoria(p), (decltype(por_memoria(p)){{"code", 300}, {"bash", 100}, {"sshd", 50}}));

    relogio.avancar(1s);
    lista({{"code", 10, 7 * kSegundo, 300},   // 2 s of processor in 1 s on 4 processors
           {"bash", 11, kSegundo / 4, 100},   // 0.25 s
           {"sshd", 12, 0, 50},               // went back: the id was reused
           {"novo", 13, 3 * kSegundo, 10}});  // new since the last call
    p = a.amostrar();
    EXPECT_EQ(por_cpu(p), (decltype(por_cpu(p)){{"code", 50.0f}, {"bash", 6.25f}, {"sshd", 0}, {"novo", 0}}));
}

TEST_F(AmostradorDeProcessos, AgrupaPorExecutavelEDeixaOSistemaDeFora) {
    leitor.cpus = 1;
    auto base = [](std::uint64_t t) {
        return std::vector<AmostraProcesso>{
            {"chrome.exe", 1, t, 100},        {"System", 2, t, 999999},  {"chrome.exe", 3, t, 200},
            {"SystemSettings.exe", 4, t, 10}, {"Chrome.EXE", 5, t, 300}, {"System Idle Process", 6, t, 0},
            {"chrome.exe", 7, t, 400},        {"Editor.Exe", 8, t, 20},  {"SYSTEM", 9, t, 5}};
    };
    lista(base(0));
    a.amostrar();
    relogio.avancar(2s);
    lista(base(kSegundo / 10));  // 0.1 s each over 2 s: 5 %
    const ProcessosNoTopo p = a.amostrar();
    ASSERT_FALSE(p.porCpu.empty());
    EXPECT_EQ(p.porCpu[0].nome, "chrome");
    EXPECT_FLOAT_EQ(p.porCpu[0].cpu, 20);  // four processes of one executable
    EXPECT_EQ(por_memoria(p), (decltype(por_memoria(p)){{"chrome", 1000}, {"Editor.Exe", 20}, {"SystemSettings", 10}}));
}

TEST_F(AmostradorDeProcessos, CincoNoMaximoOrdenadosDeFormaEstavel) {
    std::vector<AmostraProcesso> v;
    for (std::uint32_t i = 0; i < 8; ++i) v.push_back({"p" + std::to_string(i), i + 1, 0, 100u * (i % 3)});
    lista(v);
    const ProcessosNoTopo p = a.amostrar();
    EXPECT_EQ(p.porCpu.size(), 5u);
    EXPECT_EQ(por_memoria(p),
              (decltype(por_memoria(p)){{"p2", 200}, {"p5", 200}, {"p1", 100}, {"p4", 100}, {"p7", 100}}));

    lista({{"so", 1, 0, 1}});
    relogio.avancar(1s);
    EXPECT_EQ(a.amostrar().porCpu.size(), 1u);
}

// Calls closer than 0.7 s share a sample: measured over a few milliseconds
// every share would be noise.
TEST_F(AmostradorDeProcessos, ChamadaLogoDepoisReusaAAmostra) {
    leitor.cpus = 1;
    lista({{"code", 1, 0, 1}});
    a.amostrar();
    relogio.avancar(1s);
    lista({{"code", 1, kSegundo / 2, 1}});
    const ProcessosNoTopo p = a.amostrar();
    EXPECT_FLOAT_EQ(p.porCpu[0].cpu, 50);
    EXPECT_EQ(leitor.leituras, 2);

    relogio.avancar(300ms);
    lista({{"code", 1, kSegundo / 2 + 1000, 1}});
    EXPECT_FLOAT_EQ(a.amostrar().porCpu[0].cpu, 50);
    EXPECT_EQ(leitor.leituras, 2);

    relogio.avancar(400ms);  // 0.7 s since the sample
    lista({{"code", 1, kSegundo / 2 + kSegundo * 7 / 100, 1}});
    EXPECT_FLOAT_EQ(a.amostrar().porCpu[0].cpu, 10);
    EXPECT_EQ(leitor.leituras, 3);
}

TEST_F(AmostradorDeProcessos, ListaIlegivelDaListasVaziasEGuardaOEstado) {
    lista({{"code", 1, 0, 1}});
    a.amostrar();
    relogio.avancar(1s);
    leitor.lista.reset();
    const ProcessosNoTopo vazio = a.amostrar();
    EXPECT_TRUE(vazio.porCpu.empty() && vazio.porMemoria.empty());
    relogio.avancar(1s);
    lista({{"code", 1, kSegundo, 1}});
    EXPECT_FLOAT_EQ(a.amostrar().porCpu[0].cpu, 50);  // over the 2 s since the last good sample
}

TEST(ProcessosJson, Formato) {
    ProcessosNoTopo p;
    p.porCpu = {{"code", 12.345f, 5}};
    p.porMemoria = {{"code", 12.345f, 5}, {"bash", 0, 1}};
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(p)),
              R"({"porCpu":[{"nome":"code","cpu":12.345,"memoria":5}],)"
              R"("porMemoria":[{"nome":"code","cpu":12.345,"memoria":5},{"nome":"bash","cpu":0.0,"memoria":1}]})");
    EXPECT_EQ(tronco_do_nome("a.exe"), "a");
    EXPECT_EQ(tronco_do_nome("a.EXE"), "a");
    EXPECT_EQ(tronco_do_nome("a.Exe"), "a.Exe");
    EXPECT_EQ(tronco_do_nome(".exe"), ".exe");
}

// Over a fixture /proc: the processes of one executable form one group.
TEST(AmostradorComArvore, ProcessosDoMesmoExecutavelFormamUmGrupo) {
    ArvoreDeArquivos a;
    a.arquivo("proc/stat", "cpu  1 1 1 1\ncpu0 1 1 1 1\ncpu1 1 1 1 1\n");
    auto processo = [&](int pid, const std::string& exe, unsigned long ticks, unsigned long paginas) {
        const std::string p = "proc/" + std::to_string(pid) + "/";
        char stat[200];
        std::snprintf(stat, sizeof stat, "%d (x) S 1 1 1 0 -1 0 0 0 0 0 %lu 0 0 0 20 0 1 0 1 0 0\n", pid, ticks);
        a.arquivo(p + "stat", stat)
            .arquivo(p + "statm", "1 " + std::to_string(paginas) + " 0 0 0 0 0\n")
            .link(p + "exe", exe);
    };
    processo(10, "/usr/lib/firefox-esr/firefox-esr", 100, 1000);
    processo(11, "/usr/bin/bash", 0, 300);
    processo(12, "/usr/lib/firefox-esr/firefox-esr", 100, 2000);
    processo(13, "/usr/lib/firefox-esr/firefox-esr", 100, 500);
    ProcessosLinux leitor({a.raiz(), 100, 4096});
    nucleo::RelogioFalso relogio;
    AmostradorProcessos am(leitor, relogio);
    am.amostrar();
    relogio.avancar(1s);
    processo(10, "/usr/lib/firefox-esr/firefox-esr", 150, 1000);  // half a second
    processo(12, "/usr/lib/firefox-esr/firefox-esr", 130, 2000);
    processo(11, "/usr/bin/bash", 10, 300);
    const ProcessosNoTopo p = am.amostrar();
    EXPECT_EQ(por_memoria(p), (decltype(por_memoria(p)){{"firefox-esr", 3500 * 4096ull}, {"bash", 300 * 4096ull}}));
    // (0.5 + 0.3) s of two processors' 2 s.
    EXPECT_EQ(por_cpu(p), (decltype(por_cpu(p)){{"firefox-esr", 40.0f}, {"bash", 5.0f}}));
}

}  // namespace
