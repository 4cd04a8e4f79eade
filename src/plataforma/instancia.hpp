#pragma once
// One running copy per user session: an exclusive lock on a file, held for
// the rest of the process's life.
#include <filesystem>
#include <optional>

namespace trelvo {

enum class EstadoInstancia {
    unica,          // we hold the lock now
    outra_rodando,  // another process holds it
    falhou,         // no lock could be made at all
};

// Takes the lock on the file at caminho (created when missing). The lock, once
// taken, stays until the process ends; the file is not inherited by children.
EstadoInstancia tomar_trava_de_instancia(const std::filesystem::path& caminho);

// Where the lock lives: $XDG_RUNTIME_DIR/trelvo.instancia, else the data folder.
std::optional<std::filesystem::path> caminho_trava_de_instancia();

}  // namespace trelvo
