#pragma once
// The commands whose bodies live in the dispatcher itself (quit, new window,
// app-piece shortcut, the bar's hide state, reminders), the page's log entry
// and the system-language query; and the one call that installs every command
// this library answers.
#include <string>
#include <string_view>

#include "aplicacao/servicos.hpp"
#include "nucleo/despacho/despacho.hpp"

namespace trelvo::aplicacao {

inline constexpr std::string_view kAvisoForaDaBarra = "aviso da agenda fora da barra";

void instalar_comandos_internos(nucleo::Despachante& d, const ContextoComandos& ctx);

// Everything above plus the configuration commands.
void instalar_comandos(nucleo::Despachante& d, const ContextoComandos& ctx);

}  // namespace trelvo::aplicacao
