#pragma once
// The full path of a running process's program; empty when the process is
// gone or cannot be read. Linux: /proc/<pid>/exe.
#include <cstdint>
#include <string>
#include <vector>

namespace trelvo::plataforma {

std::string caminho_do_processo(std::uint32_t pid);

// A running process's command line, its program first; empty when the
// process is gone or cannot be read. At most 64 KiB and 1024 arguments are
// taken. Linux: /proc/<pid>/cmdline.
std::vector<std::string> linha_de_comando_do_processo(std::uint32_t pid);

}  // namespace trelvo::plataforma
