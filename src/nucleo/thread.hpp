#pragma once
// Every thread of ours starts through iniciar_thread: what escapes its body
// is caught and logged, and the thread ends quietly.
#include <functional>
#include <string>
#include <thread>

namespace trelvo {

// Runs corpo, catching and logging (level "erro", the given origin) whatever
// escapes it. Use inside loops that must carry on after one failed turn.
void executar_protegido(const std::string& origem, const std::function<void()>& corpo);

std::thread iniciar_thread(std::string nome, std::string origem, std::function<void()> corpo);

}  // namespace trelvo
