#pragma once
// Reading the small text files of /proc and /sys.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::plataforma::sys {

// The whole file, none when it can't be read.
std::optional<std::string> ler(const std::filesystem::path& p);
// The file's first line without surrounding white space.
std::optional<std::string> ler_linha(const std::filesystem::path& p);
// A decimal number (leading white space and a "+" refused).
std::optional<std::uint64_t> numero(std::string_view texto);
std::optional<std::int64_t> numero_com_sinal(std::string_view texto);
std::optional<std::uint64_t> ler_numero(const std::filesystem::path& p);
std::optional<std::int64_t> ler_numero_com_sinal(const std::filesystem::path& p);
// The entries of a folder whose names start with prefixo, sorted by name;
// empty when the folder can't be listed.
std::vector<std::filesystem::path> entradas(const std::filesystem::path& pasta, std::string_view prefixo = "");
// Splits on runs of blanks.
std::vector<std::string_view> campos(std::string_view linha);

}  // namespace trelvo::plataforma::sys
