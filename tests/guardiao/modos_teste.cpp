#include "app/modos_guardiao.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"
#include "plataforma/falsos/processos_falsos.hpp"

using namespace trelvo;
namespace fs = std::filesystem;

namespace {

class ModosTeste : public ::testing::Test {
public:
    void SetUp() override {
        teste::definir_variavel("LOCALAPPDATA", tmp_->string());
        plataforma::BarraTarefasSimulada::criar(arq_barra_, 1, false, 1);
        processos_.processos[55] = {};
        processos_.exe = "/opt/trelvo/trelvo";
        processos_.falhar_inicio = false;
        barra::OpcoesBarraWindows op;
        op.barra = &barra_;
        op.processos = &processos_;
        op.caminho_estado = [this] { return std::optional(estado_); };
        bw_ = std::make_unique<barra::BarraWindows>(op);
    }
    int rodar(app::Argumentos a) {
        a.insert(a.begin(), "/opt/trelvo/trelvo-guardiao");
        return app::executar_guardiao(a, *bw_, processos_, relogio_);
    }
    plataforma::BarraTarefasSimulada::Foto foto() { return plataforma::BarraTarefasSimulada::ler(arq_barra_); }
    std::string log() { return teste::ler_arquivo(*tmp_ / "Trelvo" / "trelvo.log"); }

    teste::PastaTemporaria tmp_;
    fs::path arq_barra_ = *tmp_ / "barra.json";
    fs::path estado_ = *tmp_ / "barra-windows.estado";
    plataforma::BarraTarefasSimulada barra_{arq_barra_};
    trelvo::plataforma::ProcessosFalsos processos_;
    nucleo::RelogioFalso relogio_;
    std::unique_ptr<barra::BarraWindows> bw_;
};

}  // namespace

TEST_F(ModosTeste, GuardiaoSemOperandosNaoEsperaERestauraOArquivo) {
    teste::escrever_arquivo(estado_, "2\n");
    EXPECT_EQ(rodar({"--guardiao"}), 0);
    EXPECT_TRUE(processos_.esperas.empty());
    EXPECT_EQ(relogio_.monotonico().time_since_epoch(), std::chrono::milliseconds(300));
    auto f = foto();
    EXPECT_TRUE(f.visivel);
    EXPECT_EQ(f.secundarias, std::vector<bool>{true});
    EXPECT_EQ(f.estado, 2);
    EXPECT_FALSE(fs::exists(estado_));
}

TEST_F(ModosTeste, GuardiaoEsperaSemLimiteENaoFazNadaSemArquivo) {
    EXPECT_EQ(rodar({"--guardiao", "55", "7"}), 0);
    ASSERT_EQ(processos_.esperas.size(), 1u);
    EXPECT_EQ(processos_.esperas[0].pid, 55u);
    EXPECT_FALSE(processos_.esperas[0].limite.has_value());
    EXPECT_TRUE(foto().chamadas.empty());
    EXPECT_EQ(log(), "");
}

TEST_F(ModosTeste, GuardiaoQueViuABarraAcabarRestauraSemPausa) {
    teste::escrever_arquivo(estado_, "3");
    EXPECT_EQ(rodar({"--guardiao", "55", "7"}), 0);
    ASSERT_EQ(processos_.esperas.size(), 1u);
    EXPECT_EQ(relogio_.monotonico().time_since_epoch(), std::chrono::milliseconds(0));
    EXPECT_EQ(foto().estado, 3);
    EXPECT_FALSE(fs::exists(estado_));
}

TEST_F(ModosTeste, GuardiaoRestauraOEstadoDoArquivo) {
    struct Caso {
        const char* arquivo;
        std::int64_t esperado;  // -1: nothing restored
    } casos[] = {{"3", 3}, {" +3\n", 3}, {"3a", -1}, {"", -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        plataforma::BarraTarefasSimulada::criar(arq_barra_, 1, false, 1);
        teste::escrever_arquivo(estado_, c.arquivo);
        EXPECT_EQ(rodar({"--guardiao", "+55", "7"}), 0);
        if (c.esperado < 0) {
            EXPECT_TRUE(foto().chamadas.empty());
            EXPECT_TRUE(fs::exists(estado_));
        } else {
            EXPECT_EQ(foto().estado, c.esperado);
            EXPECT_TRUE(foto().visivel);
            EXPECT_FALSE(fs::exists(estado_));
        }
    }
}

TEST_F(ModosTeste, LancarGuardiao) {
    struct Caso {
        app::Argumentos args;
        bool tem_exe;
        bool inicia;
    } casos[] = {
        {{"--lancar-guardiao", "55", "7"}, true, true},   {{"--lancar-guardiao", "55", "7", "extra"}, true, true},
        {{"--lancar-guardiao", "55"}, true, false},       {{"--lancar-guardiao"}, true, false},
        {{"--lancar-guardiao", "55", "7"}, false, false},
    };
    for (const auto& c : casos) {
        processos_.iniciados.clear();
        processos_.exe = c.tem_exe ? std::optional<fs::path>("/opt/trelvo/trelvo-guardiao") : std::nullopt;
        EXPECT_EQ(rodar(c.args), 0);
        ASSERT_EQ(processos_.iniciados.size(), c.inicia ? 1u : 0u) << c.args.size();
        if (c.inicia) {
            EXPECT_EQ(processos_.iniciados[0].first, "/opt/trelvo/trelvo-guardiao");
            EXPECT_EQ(processos_.iniciados[0].second, (std::vector<std::string>{"--guardiao", "55", "7"}));
        }
    }
}

// The guardian is the one program trusted to give the taskbar back: what it
// could not do is in the log, though its exit code stays the modes' own.
TEST_F(ModosTeste, GuardiaoRegistraOQueFalhou) {
    struct Caso {
        const char* nome;
        std::function<void(ModosTeste&)> preparar;
        app::Argumentos args;
        int codigo;
        std::string nivel, trecho;
    };
    const Caso casos[] = {
        {"sem caminho do programa",
         [](ModosTeste& t) { t.processos_.exe.reset(); },
         {"--lancar-guardiao", "55", "7"},
         0,
         "erro",
         "nenhum guardião iniciado"},
        {"início recusado",
         [](ModosTeste& t) { t.processos_.falhar_inicio = true; },
         {"--lancar-guardiao", "55", "7"},
         0,
         "erro",
         "não foi possível iniciar o guardião /opt/trelvo/trelvo"},
        // The unreadable file is left alone, and so is the taskbar.
        {"arquivo de estado ilegível",
         [](ModosTeste& t) { teste::escrever_arquivo(t.estado_, "lixo"); },
         {"--guardiao", "0", "7"},
         0,
         "erro",
         "não pôde ser lido como um estado"},
        {"processo que não abre",
         [](ModosTeste& t) { t.processos_.processos[55].abrivel = false; },
         {"--guardiao", "55", "7"},
         0,
         "aviso",
         "processo 55 não pôde ser aberto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        fs::remove(*tmp_ / "Trelvo" / "trelvo.log");
        fs::remove(estado_);
        c.preparar(*this);
        EXPECT_EQ(rodar(c.args), c.codigo);
        auto linhas = teste::linhas(log());
        ASSERT_EQ(linhas.size(), 1u) << log();
        EXPECT_NE(linhas[0].find("\"nivel\":\"" + c.nivel + "\",\"origem\":\"guardiao\""), std::string::npos)
            << linhas[0];
        EXPECT_NE(linhas[0].find(c.trecho), std::string::npos) << linhas[0];
    }
}

TEST_F(ModosTeste, FalhaQueEscapaDoGuardiaoERegistradaESai1) {
    const app::Argumentos args{"/opt/trelvo/trelvo-guardiao", "--restaurar"};
    const int codigo = app::programa_guardiao(
        args, []() -> barra::BarraWindows& { throw std::runtime_error("barra do Windows inacessível"); }, processos_,
        relogio_);
    EXPECT_EQ(codigo, 1);
    auto linhas = teste::linhas(log());
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_NE(linhas[0].find("\"nivel\":\"erro\",\"origem\":\"guardiao\""), std::string::npos);
    EXPECT_NE(linhas[0].find("falha no guardião: barra do Windows inacessível"), std::string::npos);

    // Nothing escaping: the modes' own code.
    EXPECT_EQ(app::programa_guardiao(
                  args, [this]() -> barra::BarraWindows& { return *bw_; }, processos_, relogio_),
              0);
}

TEST_F(ModosTeste, Restaurar) {
    EXPECT_EQ(rodar({"--restaurar"}), 0);  // no file: just shows the taskbars
    auto f = foto();
    EXPECT_TRUE(f.visivel);
    EXPECT_EQ(f.estado, 1);
    EXPECT_EQ(log(), "");

    plataforma::BarraTarefasSimulada::criar(arq_barra_, 1, false, 1);
    teste::escrever_arquivo(estado_, "0");
    bw_->oculta_ligada = true;
    EXPECT_EQ(rodar({"--restaurar"}), 0);
    EXPECT_FALSE(bw_->oculta_ligada);
    EXPECT_EQ(foto().estado, 0);
    EXPECT_TRUE(foto().visivel);
    EXPECT_FALSE(fs::exists(estado_));
}
