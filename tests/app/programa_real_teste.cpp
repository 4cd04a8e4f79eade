// The real program on a virtual display (run under com-xvfb): it hides the
// simulated taskbar as its configuration asks, a second copy leaves at once,
// and when the bar is killed its guardian gives the taskbar back.
#include <gtest/gtest.h>

#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using trelvo::plataforma::BarraTarefasSimulada;

TEST(ProgramaReal, OcultaSegundaCopiaEGuardiao) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    const fs::path barra = *tmp / "barra.json";
    const fs::path estado = *tmp / "Trelvo" / "barra-windows.estado";
    const fs::path log = *tmp / "Trelvo" / "trelvo.log";
    BarraTarefasSimulada::criar(barra, 2, true, 1);
    teste::escrever_arquivo(*tmp / "Trelvo" / "config.json",
                            "{\"barraWindows\": \"oculta\", \"consentimentoRespondido\": true}");
    const std::map<std::string, std::string> env{{"LOCALAPPDATA", tmp->string()},
                                                 {"XDG_RUNTIME_DIR", (*tmp / "run").string()},
                                                 {"TRELVO_BARRA_SIMULADA", barra.string()}};
    teste::Filho bar({TRELVO_EXE}, env);
    ASSERT_TRUE(
        teste::esperar_ate([&] { return fs::exists(estado) && !BarraTarefasSimulada::ler(barra).visivel; }, 60s));
    const std::string config_antes = teste::ler_arquivo(*tmp / "Trelvo" / "config.json");

    teste::Filho segunda({TRELVO_EXE}, env);
    EXPECT_EQ(segunda.esperar(), 0);
    int linhas_da_segunda = 0;
    for (auto& l : teste::linhas(teste::ler_arquivo(log)))
        if (l.find("\"pid\":" + std::to_string(segunda.pid()) + ",") != std::string::npos) {
            ++linhas_da_segunda;
            EXPECT_NE(l.find("outra cópia já está rodando; esta sai sem mexer em nada"), std::string::npos);
        }
    EXPECT_EQ(linhas_da_segunda, 1);
    for (auto& c : BarraTarefasSimulada::ler(barra).chamadas)
        EXPECT_FALSE(c.starts_with(std::to_string(segunda.pid()) + " ")) << c;
    EXPECT_EQ(teste::ler_arquivo(*tmp / "Trelvo" / "config.json"), config_antes);

    ::kill(bar.pid(), SIGKILL);
    bar.esperar();
    ASSERT_TRUE(teste::esperar_ate(
        [&] {
            auto f = BarraTarefasSimulada::ler(barra);
            return f.visivel && f.estado == 2 && !fs::exists(estado);
        },
        10s));
    EXPECT_EQ(BarraTarefasSimulada::ler(barra).secundarias, std::vector<bool>{true});
}
