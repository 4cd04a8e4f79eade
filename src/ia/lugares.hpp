#pragma once
// Where the AI usage meters find the files of Claude Code, Codex and our own
// dot folder: read from the environment at each use, or fixed by tests.
#include <filesystem>
#include <optional>

namespace trelvo::ia {

struct LugaresIa {
    std::optional<std::filesystem::path> casa;           // USERPROFILE, else HOME
    std::optional<std::filesystem::path> config_claude;  // CLAUDE_CONFIG_DIR
    std::optional<std::filesystem::path> codex;          // CODEX_HOME
    std::optional<std::filesystem::path> dados;          // the program's data folder
};

// The process's environment now. A variable that is set but empty counts as
// unset (an empty folder name would mean the current folder).
LugaresIa lugares_do_ambiente();

// Claude Code's folder: CLAUDE_CONFIG_DIR itself, else the home's ".claude".
std::optional<std::filesystem::path> pasta_config_claude(const LugaresIa& l);

// The dot folder ".trelvo" of the home folder.
std::optional<std::filesystem::path> pasta_ponto(const LugaresIa& l);

}  // namespace trelvo::ia
