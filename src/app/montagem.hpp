#pragma once
// The pieces of the running bar put together: the shell, the application
// context, the dispatcher, the setup step and the exit over the real
// subsystems, with the absent ones in their unavailable form.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/partida_normal.hpp"
#include "manutencao/no_app.hpp"

namespace trelvo::nucleo {
class AgenteHttp;
}

namespace trelvo::app {

// What an in-process end-to-end test may put in place of the real thing;
// nothing in the environment, configuration or command line reaches it.
struct OpcoesDoPrograma {
    // The agent of the online services (widget_http and the account
    // tokens); null: the process-wide agent.
    nucleo::AgenteHttp* agente_servicos = nullptr;
    // The updater's agent and the wait before its first check.
    manutencao::OpcoesDaManutencao manutencao;
    // The program that answers the clicks on the reminder toasts still on
    // screen at exit, started with "--avisos-pendentes"; empty: they are not
    // handed over (a test's process is no such program).
    std::function<std::optional<std::filesystem::path>()> programa_dos_avisos;
    // The panels in the bar's web process (barra::OpcoesPaineis::no_processo_da_barra), for the
    // benchmark's comparison.
    bool paineis_no_processo_da_barra = false;
    // How long the exit waits for the commands still running before it goes on without them; a
    // network call ends within a second of being cut short, a sign-in waiting for the browser does
    // not, and must not hold the exit.
    std::chrono::milliseconds espera_dos_comandos{3000};
};

using ConstrutorDaCasca = std::function<nucleo::Resultado<std::shared_ptr<casca::Aplicacao>>(casca::Construcao)>;
using GeradorDeContexto = std::function<nucleo::Resultado<casca::Contexto>()>;

// The program over the given shell and context (tests give the headless ones).
// The pieces own the program's state; each call makes a program of its own.
PecasDaPartida montar_programa(ConstrutorDaCasca construir, GeradorDeContexto gerar_contexto,
                               OpcoesDoPrograma opcoes = {});

// The program itself: the GTK shell and the embedded page.
PecasDaPartida pecas_do_programa(OpcoesDoPrograma opcoes = {});

}  // namespace trelvo::app
