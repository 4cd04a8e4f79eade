// The guardian program end to end: a stand-in bar changes the simulated
// taskbar, and the real guardian watches it.
#include <gtest/gtest.h>

#include "app/gancho_fatal.hpp"
#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"
#include "plataforma/processos.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using trelvo::plataforma::BarraTarefasSimulada;

namespace {

class GuardiaoTeste : public ::testing::Test {
protected:
    void SetUp() override { BarraTarefasSimulada::criar(barra_, 2, true, 1); }

    std::unique_ptr<teste::Filho> iniciar(const std::string& modo, bool fatal = false) {
        std::vector<std::string> argv{AUXILIAR_BARRA, GUARDIAO_EXE, modo};
        if (fatal) argv.push_back("fatal");
        auto f = std::make_unique<teste::Filho>(
            argv, std::map<std::string, std::string>{{"LOCALAPPDATA", tmp_->string()},
                                                     {"TRELVO_BARRA_SIMULADA", barra_.string()}});
        std::string linha = f->ler_linha();
        EXPECT_TRUE(linha.starts_with("pronto ")) << linha;
        guardiao_ = std::atol(linha.c_str() + 7);
        EXPECT_GT(guardiao_, 0);
        return f;
    }
    void esperar_guardiao() {
        if (auto p = trelvo::plataforma::processos_do_sistema().abrir(static_cast<std::uint32_t>(guardiao_))) {
            EXPECT_TRUE(p->esperar(std::chrono::milliseconds(10000)));
        }
    }
    BarraTarefasSimulada::Foto foto() { return BarraTarefasSimulada::ler(barra_); }
    std::vector<std::string> log() { return teste::linhas(teste::ler_arquivo(*tmp_ / "Trelvo" / "trelvo.log")); }
    std::vector<std::string> linhas_de_restauracao() {
        std::vector<std::string> v;
        for (auto& l : log())
            if (l.find("restaurar outros painéis da tela") != std::string::npos) v.push_back(l);
        return v;
    }
    std::vector<std::string> chamadas_de(long pid) {
        std::vector<std::string> v;
        for (auto& c : foto().chamadas)
            if (c.starts_with(std::to_string(pid) + " ")) v.push_back(c.substr(c.find(' ') + 1));
        return v;
    }
    bool restaurada(std::int64_t estado) {
        auto f = foto();
        return f.visivel && f.estado == estado && !fs::exists(estado_);
    }

    teste::PastaTemporaria tmp_;
    fs::path barra_ = *tmp_ / "barra.json";
    fs::path estado_ = *tmp_ / "Trelvo" / "barra-windows.estado";
    long guardiao_ = 0;
};

}  // namespace

TEST_F(GuardiaoTeste, BarraMortaComSigkillTemABarraDoWindowsDeVolta) {
    auto bar = iniciar("oculta");
    ASSERT_FALSE(foto().visivel);
    ASSERT_EQ(teste::ler_arquivo(estado_), "2");

    // That the guardian restores at the bar's end rather than after a pause
    // is shown on the fake clock (ModosTeste); here it only has to happen.
    ::kill(bar->pid(), SIGKILL);
    EXPECT_EQ(bar->esperar(), 128 + SIGKILL);
    ASSERT_TRUE(teste::esperar_ate([&] { return restaurada(2); }, 5s));
    EXPECT_EQ(foto().secundarias, std::vector<bool>{true});
    esperar_guardiao();
    auto r = linhas_de_restauracao();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].find("\"pid\":" + std::to_string(guardiao_) + ","), std::string::npos);
    EXPECT_NE(r[0].find("(estado 2)"), std::string::npos);
}

TEST_F(GuardiaoTeste, DepoisDeUmaSaidaLimpaOGuardiaoNaoFazNada) {
    auto bar = iniciar("oculta");
    bar->escrever("sair\n");
    EXPECT_EQ(bar->esperar(), 0);
    EXPECT_TRUE(restaurada(2));
    esperar_guardiao();
    EXPECT_TRUE(chamadas_de(guardiao_).empty());
    EXPECT_TRUE(restaurada(2));
    EXPECT_EQ(linhas_de_restauracao().size(), 1u);  // the bar's own
}

// The guardian was started with the state of the first change; a later change
// saved another one, and that is the one to give back.
TEST_F(GuardiaoTeste, RestauraOEstadoDoArquivoNaoODaLinhaDeComando) {
    auto bar = iniciar("auto");
    bar->escrever("manter\n");
    EXPECT_EQ(bar->ler_linha(), "feito");
    BarraTarefasSimulada(barra_).definir_estado(0);  // the user changed the taskbar meanwhile
    bar->escrever("oculta\n");
    EXPECT_EQ(bar->ler_linha(), "feito");
    ASSERT_EQ(teste::ler_arquivo(estado_), "0");

    ::kill(bar->pid(), SIGKILL);
    bar->esperar();
    ASSERT_TRUE(teste::esperar_ate([&] { return restaurada(0); }, 5s));
    esperar_guardiao();
    EXPECT_EQ(foto().estado, 0);
}

TEST_F(GuardiaoTeste, FalhaFatalRestauraUmaVezESai101) {
    for (const char* falha : {"excecao-thread", "terminar", "segv", "abortar"}) {
        SCOPED_TRACE(falha);
        SetUp();
        fs::remove(*tmp_ / "limpeza.txt");
        fs::remove(*tmp_ / "Trelvo" / "trelvo.log");
        auto bar = iniciar("oculta", true);
        ASSERT_FALSE(foto().visivel);
        bar->escrever(std::string(falha) + "\n");
        EXPECT_EQ(bar->esperar(), 101);
        EXPECT_TRUE(restaurada(2));
        EXPECT_EQ(teste::ler_arquivo(*tmp_ / "limpeza.txt"), "barra\n");
        esperar_guardiao();
        EXPECT_TRUE(chamadas_de(guardiao_).empty());
        EXPECT_EQ(linhas_de_restauracao().size(), 1u);
        bool registrou = false;
        for (auto& l : log()) registrou |= l.find("\"nivel\":\"erro\",\"origem\":\"fatal\"") != std::string::npos;
        EXPECT_TRUE(registrou);
    }
}

// A heap found corrupt aborts inside the allocator, whose lock stays held: a
// cleanup that then blocks does not leave the bar hanging with the taskbar
// hidden. The process ends, and the guardian gives the taskbar back.
TEST_F(GuardiaoTeste, FalhaFatalComLimpezaPresaTerminaEOGuardiaoRestaura) {
    auto bar = iniciar("oculta", true);
    ASSERT_FALSE(foto().visivel);
    bar->escrever("abortar-com-limpeza-presa\n");
    const auto fim = bar->esperar_por(std::chrono::seconds(trelvo::app::kSegundosDaLimpezaFatal + 20));
    ASSERT_TRUE(fim.has_value()) << "a barra ficou presa na limpeza";
    EXPECT_TRUE(teste::esperar_ate([&] { return restaurada(2); }, 10s));
    esperar_guardiao();
}

TEST_F(GuardiaoTeste, FalhaContidaNumaThreadNaoDerrubaOPrograma) {
    auto bar = iniciar("oculta", true);
    bar->escrever("excecao-protegida\n");
    EXPECT_EQ(bar->ler_linha(), "feito");
    EXPECT_FALSE(foto().visivel);
    EXPECT_FALSE(fs::exists(*tmp_ / "limpeza.txt"));
    bar->escrever("sair\n");
    EXPECT_EQ(bar->esperar(), 0);
    EXPECT_TRUE(restaurada(2));
}

TEST(ProgramaGuardiao, OutrosArgumentosSaemSemFazerNada) {
    teste::PastaTemporaria tmp;
    const fs::path barra = *tmp / "barra.json";
    BarraTarefasSimulada::criar(barra, 1, false, 0);
    teste::escrever_arquivo(*tmp / "Trelvo" / "barra-windows.estado", "0");
    const std::map<std::string, std::string> env{{"LOCALAPPDATA", tmp->string()},
                                                 {"TRELVO_BARRA_SIMULADA", barra.string()}};
    for (std::vector<std::string> args : {std::vector<std::string>{},
                                          {"--Guardiao"},
                                          {"--fechar-para-instalador"},
                                          {"--aviso-agenda", "x"},
                                          {"qualquer"},
                                          {"--lancar-guardiao", "1"}}) {
        args.insert(args.begin(), GUARDIAO_EXE);
        teste::Filho g(args, env);
        EXPECT_EQ(g.esperar(), 0);
    }
    EXPECT_TRUE(BarraTarefasSimulada::ler(barra).chamadas.empty());
    EXPECT_TRUE(fs::exists(*tmp / "Trelvo" / "barra-windows.estado"));

    teste::Filho r({GUARDIAO_EXE, "--restaurar"}, env);
    EXPECT_EQ(r.esperar(), 0);
    auto f = BarraTarefasSimulada::ler(barra);
    EXPECT_TRUE(f.visivel);
    EXPECT_EQ(f.estado, 0);
    EXPECT_FALSE(fs::exists(*tmp / "Trelvo" / "barra-windows.estado"));
}

// The real guardian program meets a state file it cannot read: it leaves the
// taskbar alone, as the modes say, and its log says why.
TEST(ProgramaGuardiao, FalhaDoGuardiaoFicaNoLog) {
    teste::PastaTemporaria tmp;
    const fs::path barra = *tmp / "barra.json";
    BarraTarefasSimulada::criar(barra, 1, false, 0);
    teste::escrever_arquivo(*tmp / "Trelvo" / "barra-windows.estado", "não é um estado");
    teste::Filho g({GUARDIAO_EXE, "--guardiao", "0", "2"},
                   {{"LOCALAPPDATA", tmp->string()}, {"TRELVO_BARRA_SIMULADA", barra.string()}});
    EXPECT_EQ(g.esperar(), 0);
    EXPECT_FALSE(BarraTarefasSimulada::ler(barra).visivel);
    const auto linhas = teste::linhas(teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_NE(linhas[0].find("\"nivel\":\"erro\",\"origem\":\"guardiao\""), std::string::npos) << linhas[0];
    EXPECT_NE(linhas[0].find("barra-windows.estado não pôde ser lido como um estado"), std::string::npos) << linhas[0];
}
