// trelvo-linha: Claude Code's status-line command. Records the usage limits
// of each status line and shows the user's previous status line. It always
// ends with exit code 0; standard error carries only the refusal of an input
// past the limit.
#include <signal.h>
#include <unistd.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "linha.hpp"
#include "nucleo/linha_de_comando.hpp"
#include "nucleo/utilidades.hpp"
#include "processo.hpp"

int main(int argc, char** argv) {
    using namespace trelvo::linha;
    try {
        garantir_descritores_padrao();
        const auto pedido = trelvo::nucleo::pedido_informativo(argc, argv);
        if (pedido != trelvo::nucleo::PedidoInformativo::Nenhum) {
            (void)trelvo::nucleo::responder_pedido(pedido, "trelvo-linha", texto_de_ajuda(usar_portugues()));
            return 0;
        }
#if defined(_WIN32)
        // Bytes pass as they are: in text mode the C runtime would turn CRLF
        // into LF and stop reading at ^Z.
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::_setmode(fd, _O_BINARY);
#else
        // A reader that goes away early must not kill the run; children get
        // the default back when they start.
        ::signal(SIGPIPE, SIG_IGN);
#endif
        // One byte past the limit tells a whole input from a cut one.
        const std::string entrada = ler_ate_o_limite(STDIN_FILENO, kLimiteEntrada + 1);
        if (entrada.size() > kLimiteEntrada) {
            const std::string texto = texto_entrada_grande(usar_portugues());
            (void)trelvo::nucleo::escrever_tudo(STDERR_FILENO, texto + "\n");
            (void)trelvo::nucleo::escrever_tudo(STDOUT_FILENO, texto);
            return 0;
        }
        const std::string saida = executar_linha(entrada);
        // Standard output is the only channel there is to report on.
        (void)trelvo::nucleo::escrever_tudo(STDOUT_FILENO, saida);
    } catch (...) {
        // Every failure only skips its step; nothing is reported.
    }
    return 0;
}
