#pragma once
// The program's own keys where the session has no Secret Service: one file
// per key in a folder of the data folder, readable by its owner only (0600).
// A file that is a link, someone else's, or open to others is not used.
#include <filesystem>
#include <memory>
#include <string>

#include "plataforma/cofre.hpp"

namespace trelvo::plataforma {

// Keys as "<widget>-<nome>.chave" under pasta; names of letters, digits,
// "-" and "_" only.
std::shared_ptr<Cofre> criar_cofre_em_arquivos(std::filesystem::path pasta);

// Reads from the first store and, when it has nothing, from the second;
// writes to the first and, when the first refuses, to the second (saying
// `aviso` once at "aviso", origin `origem`).
std::shared_ptr<Cofre> cofre_com_reserva(std::shared_ptr<Cofre> principal, std::shared_ptr<Cofre> reserva,
                                         std::string origem, std::string aviso);

}  // namespace trelvo::plataforma
