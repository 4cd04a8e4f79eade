#pragma once
// The application handle in a process-wide slot, for threads started without
// one of their own, and the true/false events sent through it.
#include <functional>
#include <string>

#include "casca/casca.hpp"

namespace trelvo::aplicacao {

// Stores the handle, replacing any earlier one (the setup step, once per build).
void guardar_app_global(casca::Aplicacao* app);
// Empties the slot. The exit event does it: after the loop ends the handle
// would point at an application being destroyed.
void esquecer_app_global();

// Runs f with the stored handle while holding the slot's lock; false when
// the slot is empty or a holder failed inside it earlier. f must not take
// the slot again.
bool com_app_global(const std::function<void(casca::Aplicacao&)>& f);

// Sends the event with the payload true or false to every window; nothing
// when no handle is stored; failures are ignored. Events sent this way leave
// in the order their senders took the lock.
void emitir_bool(const std::string& evento, bool valor);

// An exit request with the code through the stored handle.
enum class SaidaPeloApp { sem_aplicacao, pedida, falhou };
SaidaPeloApp pedir_saida_pelo_app_global(int codigo);

}  // namespace trelvo::aplicacao
