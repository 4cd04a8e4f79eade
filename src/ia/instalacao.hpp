#pragma once
// Putting our status-line program into Claude Code's settings and taking it
// out again: the program is copied into the dot folder, Claude Code's
// statusLine points at the copy, and the user's previous statusLine is kept
// in linha-anterior.json (the copy runs that command) and put back on
// removal. The user's other settings are never lost: a settings file that
// can't be read or parsed is left untouched, and every write replaces the
// file in one step.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ia/lugares.hpp"
#include "nucleo/json.hpp"
#include "nucleo/resultado.hpp"

namespace trelvo::ia {

// The status-line program's file name beside ours and in the dot folder.
inline constexpr std::string_view kProgramaLinha = "trelvo-linha";
// The name the user-facing texts quote: the program's real file name. The
// Windows build's texts name "trelvo-linha.exe".
inline constexpr std::string_view kNomeLinhaNosTextosWindows = "trelvo-linha.exe";
inline constexpr std::string_view kNomeLinhaNosTextos = kProgramaLinha;
// What Claude Code runs.
inline constexpr std::string_view kComandoLinha = "~/.trelvo/trelvo-linha";

struct LocaisInstalacao {
    LugaresIa lugares;
    // The running executable, or the system's text of why it is unknown.
    nucleo::Resultado<std::filesystem::path> executavel = nucleo::erro("executável desconhecido");
};

// Claude Code's settings.json, or the text shown when Claude Code or the
// home folder is missing.
nucleo::Resultado<std::filesystem::path> caminho_settings_claude(const LugaresIa& l);

// Copies the program beside the executable into the dot folder, unless the
// copy there already has the same bytes.
nucleo::Status copiar_linha(const LocaisInstalacao& l);

nucleo::Status ia_claude_ligar(const LocaisInstalacao& l);
nucleo::Status ia_claude_desligar(const LocaisInstalacao& l);

// At start-up: refreshes the copy when the status line is ours.
void atualizar_linha_instalada(const LocaisInstalacao& l);

// The log message of a command's outcome: Ok(()) or Err("...").
std::string descrever_resultado(std::string_view prefixo, const nucleo::Status& s);

}  // namespace trelvo::ia
