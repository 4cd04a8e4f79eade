#pragma once
// What one status-line run needs of the system: bounded reads, file checks
// and one child process fed and drained at the same time.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comando_windows.hpp"

namespace trelvo::linha {

// The most of a child's output kept: a status line is a few lines, and a
// command that never stops writing must not grow the run without end.
inline constexpr std::size_t kLimiteSaida = 1'048'576;

// Reads fd to its end or until limite bytes, retrying interrupted reads;
// another error ends the reading with what was read so far.
std::string ler_ate_o_limite(int fd, std::size_t limite);

// Makes sure descriptors 0 to 2 are open (on the null device when they were
// closed), so that pipes never take their numbers.
void garantir_descritores_padrao();

// Follows links; a folder does not count.
bool e_arquivo(const std::string& caminho);

// The folder holding the running program.
std::optional<std::string> pasta_do_programa();

// Runs programa with argumentos (argv[0] is programa itself), the
// environment and current folder inherited, standard error on the null
// device. The input is written while the output is read, so a child that
// echoes more than a pipe holds cannot stall either side. The output is cut
// at kLimiteSaida: its pipe is then closed, so a child still writing ends on
// the broken pipe. The child leads a process group of its own; a SIGTERM,
// SIGINT or SIGHUP that ends this process first sends SIGTERM to that group,
// so a run its caller gives up on leaves nothing running. None when the child
// cannot be started or waited for; its exit code does not matter.
std::optional<std::string> executar_com_entrada(const std::string& programa, const std::vector<std::string>& argumentos,
                                                std::string_view entrada, Citacao citacao = Citacao::Padrao);

}  // namespace trelvo::linha
