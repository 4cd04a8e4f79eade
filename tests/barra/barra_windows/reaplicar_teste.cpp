#include "barra/barra_windows/reaplicar.hpp"

#include <gtest/gtest.h>

#include "casca/falsa.hpp"
#include "ferramentas/apoio.hpp"
#include "nucleo/trava.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"
#include "plataforma/falsos/processos_falsos.hpp"

using namespace trelvo;
using namespace trelvo::barra;

TEST(Reaplicar, ModoDaConfiguracaoGerenciada) {
    struct Caso {
        const char* nome;
        bool com_estado;
        bool consentimento;
        nucleo::ModoBarraWindows modo;
        bool envenenada;
        bool muda;  // the taskbar ends hidden
    } casos[] = {
        {"oculta com consentimento", true, true, nucleo::ModoBarraWindows::Oculta, false, true},
        {"sem consentimento só manter", true, false, nucleo::ModoBarraWindows::Oculta, false, false},
        {"trava envenenada", true, true, nucleo::ModoBarraWindows::Oculta, true, false},
        {"sem estado", false, true, nucleo::ModoBarraWindows::Oculta, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::PastaTemporaria tmp;
        setenv("LOCALAPPDATA", tmp->c_str(), 1);
        plataforma::BarraTarefasSimulada::criar(tmp / "barra.json", 0, true, 0);
        plataforma::BarraTarefasSimulada barra(tmp / "barra.json");
        plataforma::ProcessosFalsos proc;
        OpcoesBarraWindows op;
        op.barra = &barra;
        op.processos = &proc;
        op.intervalo_mantenedor = std::chrono::hours(1);
        BarraWindows bw(op);

        casca::Construcao construcao;
        auto estado = std::make_shared<nucleo::TravaEnvenenavel<nucleo::Configuracao>>(nucleo::config_padrao());
        {
            auto g = estado->travar();
            g->consentimentoRespondido = c.consentimento;
            g->barraWindows = c.modo;
            if (c.envenenada) g.envenenar();
        }
        if (c.com_estado) construcao.gerenciar(estado);
        auto app = casca::AplicacaoFalsa::criar(std::move(construcao));
        ASSERT_TRUE(app);
        reaplicar_barra_windows(*app.valor(), bw);
        EXPECT_EQ(!plataforma::BarraTarefasSimulada::ler(tmp / "barra.json").visivel, c.muda);
        EXPECT_EQ(bw.oculta_ligada.load(), c.muda);
    }
}
