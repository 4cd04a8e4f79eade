// trelvo-linha: Claude Code's status-line command. Records the usage limits
// of each status line and shows the user's previous status line. It never
// writes to standard error and always ends with exit code 0.
#include <signal.h>
#include <unistd.h>

#include "linha.hpp"
#include "nucleo/utilidades.hpp"
#include "processo.hpp"

int main() {
    using namespace trelvo::linha;
    try {
        // A reader that goes away early must not kill the run; children get
        // the default back when they start.
        ::signal(SIGPIPE, SIG_IGN);
        garantir_descritores_padrao();
        const std::string entrada = ler_ate_o_limite(STDIN_FILENO, kLimiteEntrada);
        const std::string saida = executar_linha(entrada);
        // Standard output is the only channel there is to report on.
        (void)trelvo::nucleo::escrever_tudo(STDOUT_FILENO, saida);
    } catch (...) {
        // Every failure only skips its step; nothing is reported.
    }
    return 0;
}
