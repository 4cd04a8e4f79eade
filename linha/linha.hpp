#pragma once
// One run of the status-line program: record the usage limits that Claude
// Code reports, then run the user's previous status-line command with the
// same input and hand back its output.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nucleo/json.hpp"
#include "processo.hpp"

namespace trelvo::linha {

inline constexpr std::size_t kLimiteEntrada = 1'048'576;

// Whether this build runs on Windows: the conventions of its paths and shell.
#if defined(_WIN32)
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// The rate_limits value to record, when the input is one JSON object whose
// rate_limits holds at least one window with a usable used_percentage.
std::optional<nucleo::Json> limites_para_gravar(std::string_view entrada);

// The text of claude.json: {"lidoEm":...,"entrada":{"rate_limits":...}}.
std::string conteudo_claude_json(std::int64_t lidoEm, const nucleo::Json& limites);

// The command member of linha-anterior.json, when it is a string.
std::optional<std::string> comando_anterior(std::string_view texto);

// Joins with one backslash unless the base already ends in a separator.
std::string juntar_caminho_windows(std::string_view base, std::string_view resto);

using LerVariavel = std::function<std::optional<std::string>(const char*)>;

// Git Bash candidates in order of preference, each present only when its
// variable is set.
std::vector<std::string> candidatos_de_shell(const LerVariavel& variavel);

struct Filho {
    std::string programa;
    std::vector<std::string> argumentos;
    Citacao citacao = Citacao::Padrao;
    bool operator==(const Filho&) const = default;
};

// The first candidate that is a file runs "-c" and the command; without one
// the command goes to PowerShell, found by localizar_powershell (none when
// it is nowhere, and then nothing runs).
std::optional<Filho> escolher_filho(const std::vector<std::string>& candidatos, const std::string& comando,
                                    const std::function<bool(const std::string&)>& e_arquivo,
                                    const std::function<std::optional<std::string>()>& localizar_powershell);

// The folders of a search path in order. Entries part on ';' on Windows,
// where a drive letter holds a ':', and there a quoted stretch keeps its ';'
// and loses its quotes; on ':' elsewhere. An empty entry (the current
// folder) is left out.
std::vector<std::string> separar_path(std::string_view path, bool windows = kWindows);

// The system's shell, for when neither Git Bash nor PowerShell is there, as
// Claude Code itself then runs the command: on Windows cmd.exe (COMSPEC, else
// under SystemRoot) given the command as written, elsewhere /bin/sh -c.
Filho shell_do_sistema(const std::string& comando, const LerVariavel& variavel, bool windows = kWindows);

// The first folder holding nome as a file.
std::optional<std::string> localizar_programa(const std::string& nome, const std::vector<std::string>& pastas,
                                              const std::function<bool(const std::string&)>& e_arquivo);

// The whole run after standard input was read; answers the bytes to print.
std::string executar_linha(std::string_view entrada);

// Whether the user reads Portuguese: the bar's language setting (the text of
// its config.json, when there is one), else the first of LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG that is set.
bool usar_portugues(std::optional<std::string_view> config, const LerVariavel& variavel);
bool usar_portugues();

// The "--help" text, in the user's language.
std::string_view texto_de_ajuda(bool portugues);

// Input past kLimiteEntrada was cut at the limit: a JSON text cut short is
// corrupt, so none of it is recorded or passed on. The line shown instead.
std::string texto_entrada_grande(bool portugues);

}  // namespace trelvo::linha
