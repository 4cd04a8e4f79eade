#pragma once
// One running copy per user and display: an exclusive lock on a file that
// every copy of the user finds in the same place whatever its environment,
// held for the rest of the process's life.
#include <sys/types.h>
#include <filesystem>
#include <optional>
#include <string>

#include "nucleo/resultado.hpp"

namespace trelvo::plataforma {

enum class EstadoInstancia {
    unica,          // we hold the lock now
    outra_rodando,  // another process holds it
    falhou,         // no lock could be made at all
};

// Takes the lock on the file at caminho (created when missing). The lock, once
// taken, stays until the process ends; the file is not inherited by children.
EstadoInstancia tomar_trava_de_instancia(const std::filesystem::path& caminho);

// The display a copy serves, as a name: DISPLAY without its screen number
// (":0.0" and "unix:0" are ":0"), else WAYLAND_DISPLAY, else "sem-tela";
// characters a file name can't hold become "_".
std::string tela_da_instancia(const char* display, const char* wayland_display);

// The folder the lock lives in: the first that is a folder of the user no one
// else may enter (not a link): runtime (XDG_RUNTIME_DIR, when absolute), then
// <run>/<uid>, then the user's own folder in tmp: trelvo-<uid>, or where
// something else took that name, trelvo-<uid>.XXXXXX made fresh; a later
// start finds it again by its name (of those, the least in byte order).
nucleo::Resultado<std::filesystem::path> pasta_da_trava_de_instancia(uid_t uid, const char* runtime,
                                                                     const std::filesystem::path& run = "/run/user",
                                                                     const std::filesystem::path& tmp = "/tmp");

// Where this process's lock lives: trelvo-<tela>.instancia in that folder
// (TRELVO_PASTA_DA_INSTANCIA names another folder: the tests' own).
nucleo::Resultado<std::filesystem::path> caminho_trava_de_instancia();

}  // namespace trelvo::plataforma
