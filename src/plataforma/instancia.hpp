#pragma once
// One running copy per user and display: an exclusive lock on a file in the
// user's runtime folder and on one every copy of the user finds whatever its
// environment, held for the rest of the process's life.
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

// Where this process's locks live: trelvo-<tela>.instancia in the folder
// above (principal), and in the one found with no runtime folder (comum) when
// that is another: a copy started from ssh, su or cron has no XDG_RUNTIME_DIR,
// or another one, and must still find this copy. TRELVO_PASTA_DA_INSTANCIA
// names the one folder instead (the tests' own).
struct CaminhosDaTrava {
    std::filesystem::path principal;
    std::optional<std::filesystem::path> comum;
    std::string aviso;  // why comum could not be had, when it could not
};
nucleo::Resultado<CaminhosDaTrava> caminhos_da_trava_de_instancia();

}  // namespace trelvo::plataforma
