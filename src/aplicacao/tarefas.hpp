#pragma once
// The threads that use the application: started through one group kept in
// its managed state, so that the exit steps stop and join them while the
// application still exists. Nothing that holds the application may run on a
// thread of its own outside this group.
#include <functional>
#include <memory>
#include <string>

#include "casca/casca.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::aplicacao {

// The application's group, created on first use.
std::shared_ptr<nucleo::GrupoDeThreads> tarefas_do_app(casca::Aplicacao& app);

// Starts corpo in that group; an error once the exit steps stopped it or when
// no thread could be created.
nucleo::Status iniciar_tarefa(casca::Aplicacao& app, std::string nome, std::string origem, std::function<void()> corpo);

// Raises the stop signal and joins every task (the exit steps).
void parar_tarefas_do_app(casca::Aplicacao& app);

}  // namespace trelvo::aplicacao
