#pragma once
// Launching through GIO: desktop entries by id or file, programs by path.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "plataforma/lancador.hpp"

namespace trelvo::plataforma {

// Every program it starts is watched on the default main context (the
// program's main loop), which reaps it and tells an early failure.
std::shared_ptr<Lancador> criar_lancador_gio();

// The wait status of a program that ended `vida` after its start: how it
// failed ("código N" or "sinal N"), or none when that is no early failure.
std::optional<std::string> falha_precoce(int status, std::chrono::milliseconds vida);

}  // namespace trelvo::plataforma
