// The real program on a virtual display (run under com-xvfb): it hides the
// simulated taskbar as its configuration asks, a second copy leaves at once,
// and when the bar is killed its guardian gives the taskbar back; and the
// other docks of the display (tint2) under each mode.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"
// Last: Xlib's macros (Status, None) clash with the project's names.
#include "ferramentas/docas_na_tela.hpp"
#undef Status

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using trelvo::plataforma::BarraTarefasSimulada;

namespace {

// The exit code of a bar that should end soon; when it doesn't, a failure
// with its threads' stacks, and the bar is killed.
int saida_da_barra(teste::Filho& bar) {
    if (auto r = bar.esperar_por(45s)) return *r;
    ADD_FAILURE() << "a barra não terminou em 45 s; pilhas:\n" << teste::pilhas_do_processo(bar.pid());
    ::kill(bar.pid(), SIGKILL);
    return bar.esperar();
}

}  // namespace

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
    EXPECT_EQ(saida_da_barra(segunda), 0);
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

// The other docks of the X display, as a user of tint2 has them: "auto" leaves them as they are
// and says once why; "oculta" hides them, a dock started after the bar too, and quitting gives
// them back.
TEST(ProgramaReal, OutrosPaineisDoX) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    teste::PastaTemporaria tmp;
    const fs::path config = *tmp / "Trelvo" / "config.json";
    const fs::path estado = *tmp / "Trelvo" / "barra-windows.estado";
    const fs::path log = *tmp / "Trelvo" / "trelvo.log";
    teste::LogSeFalhar mostrar_log(log, [] { return ::testing::Test::HasFailure(); });
    const std::map<std::string, std::string> env = teste::pastas_do_usuario(*tmp);
    fs::create_directories(*tmp / "run");
    fs::permissions(*tmp / "run", fs::perms::owner_all);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XSetErrorHandler(teste::ignorar_erro_x);
    const auto docada = [&](const teste::Filho& bar) {
        return teste::esperar_ate([&] { return teste::docas_visiveis(d, static_cast<unsigned long>(bar.pid())) > 0; },
                                  60s);
    };
    const auto visiveis = [&](const teste::Filho& p) {
        return teste::docas_visiveis(d, static_cast<unsigned long>(p.pid()));
    };

    // tint2 quits at its start on an X error when a window it lists goes away before it asks
    // about it (the last bar's windows, the bar's own coming and going): a dock that died so is
    // started once more, as a session would. `pronta` tells a tint2 that started well.
    const auto iniciar_tint2 = [&](const std::function<bool(const teste::Filho&)>& pronta) {
        std::unique_ptr<teste::Filho> t;
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            t = std::make_unique<teste::Filho>(std::vector<std::string>{"/usr/bin/tint2"}, env);
            bool saiu = false;
            if (teste::esperar_ate([&] { return (saiu = t->esperar_por(0ms).has_value()) || pronta(*t); }, 30s) &&
                !saiu)
                break;
        }
        return t;
    };

    const auto tint2_ptr = iniciar_tint2([&](const teste::Filho& t) { return visiveis(t) == 1; });
    teste::Filho& tint2 = *tint2_ptr;
    ASSERT_EQ(visiveis(tint2), 1u) << "tint2 não mapeou";
    {
        teste::escrever_arquivo(config, R"({"barraWindows": "auto", "consentimentoRespondido": true})");
        teste::Filho bar({TRELVO_EXE}, env);
        ASSERT_TRUE(docada(bar)) << "a barra não docou";
        const std::string aviso = "não há ocultação automática para ligar";
        EXPECT_TRUE(teste::esperar_ate([&] { return teste::ocorrencias(teste::ler_arquivo(log), aviso) == 1; }, 30s))
            << "o modo auto não disse por que deixa os painéis como estão";
        EXPECT_EQ(visiveis(tint2), 1u) << "o modo auto escondeu tint2";
        EXPECT_FALSE(fs::exists(estado));
        ::kill(bar.pid(), SIGTERM);
        EXPECT_EQ(saida_da_barra(bar), 0) << "the bar did not leave cleanly at the end of the session";
    }
    {
        teste::escrever_arquivo(config, R"({"barraWindows": "oculta", "consentimentoRespondido": true})");
        teste::Filho bar({TRELVO_EXE}, env);
        ASSERT_TRUE(docada(bar)) << "a barra não docou";
        EXPECT_TRUE(teste::esperar_ate([&] { return visiveis(tint2) == 0; }, 30s)) << "tint2 ficou na tela";
        const auto depois_ptr =
            iniciar_tint2([&](const teste::Filho& t) { return teste::docas_ocultas(d) == 2 && visiveis(t) == 0; });
        teste::Filho& depois = *depois_ptr;
        EXPECT_TRUE(teste::esperar_ate([&] { return teste::docas_ocultas(d) == 2 && visiveis(depois) == 0; }, 1s))
            << "a doca que chegou depois ficou na tela";
        ::kill(bar.pid(), SIGTERM);
        // Its keeper of the hidden docks waits on the display until the very end: a fault there
        // takes the fatal path (code 101), which gives the docks back all the same.
        EXPECT_EQ(saida_da_barra(bar), 0) << "the bar did not leave cleanly at the end of the session";
        EXPECT_TRUE(teste::esperar_ate([&] { return visiveis(tint2) == 1 && visiveis(depois) == 1; }, 30s))
            << "as docas não voltaram quando a barra saiu";
        EXPECT_EQ(teste::docas_ocultas(d), 0u);
    }
    XCloseDisplay(d);
}
