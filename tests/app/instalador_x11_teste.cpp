// The installer hand-off on a real display (run under com-xvfb): a running
// copy gets the close message through its window and ends, its guardian is
// waited for, and the taskbar is given back.
#include <gtest/gtest.h>

#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"

namespace fs = std::filesystem;
using trelvo::plataforma::BarraTarefasSimulada;

TEST(InstaladorX11, CopiaEmExecucaoFechaEABarraVolta) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    const fs::path barra = *tmp / "barra.json";
    const fs::path estado = *tmp / "Trelvo" / "barra-windows.estado";
    BarraTarefasSimulada::criar(barra, 2, true, 0);
    const std::map<std::string, std::string> env{{"LOCALAPPDATA", tmp->string()},
                                                 {"XDG_RUNTIME_DIR", (*tmp / "run").string()},
                                                 {"TRELVO_BARRA_SIMULADA", barra.string()}};
    teste::Filho bar({COPIA_DA_BARRA}, env);
    ASSERT_EQ(bar.ler_linha(), "pronto");
    ASSERT_FALSE(BarraTarefasSimulada::ler(barra).visivel);
    ASSERT_TRUE(fs::exists(estado));

    teste::Filho instalador({COPIA_DA_BARRA, "--fechar-para-instalador"}, env);
    EXPECT_EQ(instalador.esperar(), 0);
    EXPECT_EQ(bar.esperar(), 0);
    auto f = BarraTarefasSimulada::ler(barra);
    EXPECT_TRUE(f.visivel);
    EXPECT_EQ(f.estado, 2);
    EXPECT_FALSE(fs::exists(estado));

    // Nobody left running and a state left behind: the hand-off restores it.
    teste::escrever_arquivo(estado, "0");
    teste::Filho outra({COPIA_DA_BARRA, "--fechar-para-instalador"}, env);
    EXPECT_EQ(outra.esperar(), 0);
    EXPECT_EQ(BarraTarefasSimulada::ler(barra).estado, 0);
    EXPECT_FALSE(fs::exists(estado));
}
