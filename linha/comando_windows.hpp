#pragma once
// The Windows command line: one string that the child's runtime splits
// back into arguments. Kept pure so the quoting is tested on every build.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::linha {

// How the arguments reach a child on Windows, where a program gets one
// command line and splits it itself: each quoted by the C runtime's rules,
// or (cmd.exe, which reads its command after /s /c as written) the last one
// only put in quotes. Other systems pass the arguments as they are either way.
enum class Citacao { Padrao, Cmd };

// Quotes one argument so that the standard parsing rules give it back
// unchanged: quotes only when needed (empty, blank or quote inside),
// backslashes doubled only before a quote or the closing quote.
std::string citar_argumento_windows(std::string_view argumento);

// The program always in quotes, then each argument quoted as citacao says.
// None when the program name holds a quote, which no command line can carry.
std::optional<std::string> linha_de_comando_windows(std::string_view programa,
                                                    const std::vector<std::string>& argumentos,
                                                    Citacao citacao = Citacao::Padrao);

// Splits a command line the way the C runtime does (the program by the
// simpler rule of its first token, then the arguments with backslash and
// quote rules, "" inside quotes giving one quote).
std::vector<std::string> separar_linha_de_comando_windows(std::string_view linha);

}  // namespace trelvo::linha
