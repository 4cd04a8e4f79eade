#pragma once
// This process's own command-line arguments (without the program's name).
#include <string>
#include <vector>

namespace trelvo::plataforma {

std::vector<std::string> argumentos_do_processo();

}  // namespace trelvo::plataforma
