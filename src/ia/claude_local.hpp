#pragma once
// Claude Code's files on this computer as the usage meter reads them: its
// settings (with the status-line entry) and the file that our status-line
// program writes in the dot folder.
#include <filesystem>
#include <string>
#include <variant>

#include "ia/leituras.hpp"
#include "ia/lugares.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::ia {

// The settings object, members in file order. A missing or blank file is an
// empty object; otherwise the error texts shown to the user.
nucleo::Resultado<nucleo::Json> ler_settings_claude(const std::filesystem::path& arquivo);

// Claude Code's status line runs our program: /statusLine/command is a text
// holding "trelvo-linha".
bool linha_e_nossa(const nucleo::Json& settings);

// claude.json of the dot folder: a reading, nothing (no file), or unreadable.
struct ClaudeJsonIlegivel {};
using LeituraClaudeJson = std::variant<std::monostate, Leitura, ClaudeJsonIlegivel>;
LeituraClaudeJson ler_claude_json(const LugaresIa& l);

}  // namespace trelvo::ia
