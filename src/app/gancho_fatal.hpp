#pragma once
// The fatal-error hook: an exception escaping a thread, std::terminate and the
// fatal signals run the clean-up once (the bar's edge reservation first, then
// the taskbar) and end the process with 101.
#include <functional>
#include <string>

namespace trelvo::app {

inline constexpr int kCodigoFalhaFatal = 101;
// How long the cleanup after a fatal fault may take (giving the docks back
// waits up to 2 s for their window managers) before the process is ended as is.
inline constexpr unsigned kSegundosDaLimpezaFatal = 8;

// Installs the hook; the taskbar restore runs after every clean-up added with
// adicionar_limpeza_fatal.
void instalar_gancho_fatal();

// Adds a step run by the hook, before the taskbar restore (e.g. removing the
// bar's reservation of the screen edge). Steps run in the order added.
void adicionar_limpeza_fatal(std::function<void()> passo);

// Runs the clean-up steps; only the first call in the process does anything.
void executar_limpeza_fatal();

// Logs, runs the clean-up and ends the process with 101.
[[noreturn]] void encerrar_por_falha_fatal(const std::string& descricao);

}  // namespace trelvo::app
