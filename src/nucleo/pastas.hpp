#pragma once
#include <filesystem>
#include <optional>

namespace trelvo::nucleo {

// The program's data folder, computed afresh at every use:
// LOCALAPPDATA/Trelvo when that variable is set and not empty, else
// $XDG_DATA_HOME (or ~/.local/share)/Trelvo. Never a shared temporary folder:
// with no home at all the answer is none.
std::optional<std::filesystem::path> pasta_de_dados();

// The dot folder shared with the status-line program: USERPROFILE, else HOME,
// joined with ".trelvo".
std::optional<std::filesystem::path> pasta_ponto();

// The user's home: USERPROFILE, else HOME (a set but empty variable counts as unset).
std::optional<std::filesystem::path> pasta_do_usuario();

}  // namespace trelvo::nucleo
