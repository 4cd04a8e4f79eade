#pragma once
// The environment and paths as UTF-8 text on every system. Windows keeps both
// in UTF-16: the narrow calls there pass through the ANSI code page, which
// turns a user folder such as C:\u\日本 into question marks.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trelvo::nucleo {

// The variable's value as UTF-8; none when it is unset.
std::optional<std::string> variavel_do_ambiente(const char* nome);

// A path from UTF-8 text, and back.
std::filesystem::path caminho_de_utf8(std::string_view texto);
std::string utf8_do_caminho(const std::filesystem::path& caminho);

}  // namespace trelvo::nucleo
