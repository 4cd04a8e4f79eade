#include "app/modos_guardiao.hpp"

#include <gtest/gtest.h>

#include "inicio/apoio.hpp"
#include "inicio/falsos.hpp"

using namespace trelvo;
namespace fs = std::filesystem;

namespace {

class ModosTeste : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LOCALAPPDATA", tmp_->c_str(), 1);
        BarraTarefasSimulada::criar(arq_barra_, 1, false, 1);
        processos_.processos[55] = {};
        OpcoesBarraWindows op;
        op.barra = &barra_;
        op.processos = &processos_;
        op.caminho_estado = [this] { return std::optional(estado_); };
        bw_ = std::make_unique<BarraWindows>(op);
    }
    int rodar(Argumentos a) {
        a.insert(a.begin(), "/opt/trelvo/trelvo-guardiao");
        return executar_guardiao(a, *bw_, processos_, relogio_);
    }
    BarraTarefasSimulada::Foto foto() { return BarraTarefasSimulada::ler(arq_barra_); }
    std::string log() { return teste::ler_arquivo(*tmp_ / "Trelvo" / "trelvo.log"); }

    teste::PastaTemporaria tmp_;
    fs::path arq_barra_ = *tmp_ / "barra.json";
    fs::path estado_ = *tmp_ / "barra-windows.estado";
    BarraTarefasSimulada barra_{arq_barra_};
    teste::ProcessosFalsos processos_;
    RelogioFalso relogio_;
    std::unique_ptr<BarraWindows> bw_;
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

TEST_F(ModosTeste, GuardiaoRestauraOEstadoDoArquivo) {
    struct Caso {
        const char* arquivo;
        std::int64_t esperado;  // -1: nothing restored
    } casos[] = {{"3", 3}, {" +3\n", 3}, {"3a", -1}, {"", -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        BarraTarefasSimulada::criar(arq_barra_, 1, false, 1);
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
        Argumentos args;
        bool tem_exe;
        bool inicia;
    } casos[] = {
        {{"--lancar-guardiao", "55", "7"}, true, true},
        {{"--lancar-guardiao", "55", "7", "extra"}, true, true},
        {{"--lancar-guardiao", "55"}, true, false},
        {{"--lancar-guardiao"}, true, false},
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
    processos_.falhar_inicio = true;
    processos_.exe = "/opt/trelvo/trelvo-guardiao";
    EXPECT_EQ(rodar({"--lancar-guardiao", "55", "7"}), 0);
    EXPECT_EQ(log(), "");  // a failed start is not logged
}

TEST_F(ModosTeste, Restaurar) {
    EXPECT_EQ(rodar({"--restaurar"}), 0);  // no file: just shows the taskbars
    auto f = foto();
    EXPECT_TRUE(f.visivel);
    EXPECT_EQ(f.estado, 1);
    EXPECT_EQ(log(), "");

    BarraTarefasSimulada::criar(arq_barra_, 1, false, 1);
    teste::escrever_arquivo(estado_, "0");
    bw_->oculta_ligada = true;
    EXPECT_EQ(rodar({"--restaurar"}), 0);
    EXPECT_FALSE(bw_->oculta_ligada);
    EXPECT_EQ(foto().estado, 0);
    EXPECT_TRUE(foto().visivel);
    EXPECT_FALSE(fs::exists(estado_));
}
