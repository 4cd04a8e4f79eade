#pragma once
// The normal start of the bar, after the single-instance check and with the
// fatal-error hook in place: bound the allocator's arenas, load the configuration, build the application
// context on a thread with a large stack, build the application on the
// desktop shell (its setup step runs then) and run the event loop.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casca/casca.hpp"
#include "nucleo/config.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/trava.hpp"

namespace trelvo::app {

// The configuration as managed state: one record under one lock.
using ConfigGerenciada = nucleo::TravaEnvenenavel<nucleo::Configuracao>;

inline constexpr std::size_t kPilhaDoContexto = 8u * 1024 * 1024;

struct PecasDaPartida {
    std::function<nucleo::Configuracao()> carregar_config;
    std::function<nucleo::Resultado<casca::Contexto>()> gerar_contexto;
    // Builds the application on the shell; the setup step runs inside.
    std::function<nucleo::Resultado<std::shared_ptr<casca::Aplicacao>>(casca::Construcao)> construir;
    // The command handler, built over the managed configuration state.
    std::function<casca::ManipuladorIpc(std::shared_ptr<ConfigGerenciada>)> despachante;
    // What windows that follow their page's background show before any such
    // page loaded, for the loaded record; none: the engine's white.
    std::function<std::optional<casca::FundoInicial>(const nucleo::Configuracao&)> fundo_inicial;
    // The setup step, given its own copy of the loaded record.
    std::function<nucleo::Status(casca::Aplicacao&, const nucleo::Configuracao&)> configurar_app;
    // Run events; the exit event does the clean-up.
    std::function<void(casca::Aplicacao&, const casca::EventoExecucao&)> limpar_ao_sair;
    // Ends the process through the fatal-error hook; replaceable for tests.
    std::function<void(const std::string&)> falha_fatal;
    // The parts of the running program, in the order they started (the exit
    // stops them in reverse); empty before the start and after the exit.
    std::function<std::vector<std::string>()> partes_em_execucao;
};

// Gives the exit code the event loop ended with, or 101 when the context
// could not be built. A failed build or setup goes to falha_fatal.
int partida_normal(const PecasDaPartida& pecas);

// Runs f on a new thread with a stack of the given size and waits for it.
// False when no such thread could be created.
bool executar_com_pilha(std::size_t bytes, std::function<void()> f);

}  // namespace trelvo::app
