#pragma once
// Reading a file named by someone else (an icon theme, a media player) with
// bounded work: only a regular file, never more than a limit.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace trelvo::nucleo {

// The whole file when it is a regular file of at most `limite` bytes; none
// otherwise, also when it grew past the limit while being read. Opened
// without blocking, so a named pipe standing in its place can't hang the call.
std::optional<std::string> ler_arquivo_limitado(const std::filesystem::path& arquivo, std::uintmax_t limite);

}  // namespace trelvo::nucleo
