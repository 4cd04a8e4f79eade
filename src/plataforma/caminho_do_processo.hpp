#pragma once
// The full path of a running process's program; empty when the process is
// gone or cannot be read. Linux: /proc/<pid>/exe.
#include <cstdint>
#include <string>

namespace trelvo::plataforma {

std::string caminho_do_processo(std::uint32_t pid);

}  // namespace trelvo::plataforma
