#include "app/ajuda.hpp"

namespace trelvo::app {

namespace {

// The manual pages (pacote/man) follow these texts; a change here goes there too.
constexpr std::string_view kBarraEn = R"(Usage: trelvo [--help | --version]

Velunor, a desktop bar: pinned apps, open windows and widgets in a strip
docked at the top or bottom of the screen.

Without options the bar opens on the X display named by DISPLAY or on the
Wayland compositor named by WAYLAND_DISPLAY. When a copy already runs for
this user, the new one ends at once with status 0.

Options:
  --help     print this help and exit
  --version  print the version and exit

The bar starts itself with these modes; they are not meant to be typed:
  --aviso-agenda ADDRESS        open what a click on a reminder toast asks
  --avisos-pendentes [ID ACTION ADDRESS]...
                                answer the toasts left on screen by a bar that ended
  --lancar-guardiao PID STATE   start the guardian, detached, for the bar PID
  --guardiao PID STATE          wait for PID to end, then give back the docks it hid
  --restaurar                   give back the other docks and panels now
  --fechar-para-instalador      close the running bar so that an installer can run

Files:
  $XDG_DATA_HOME/Trelvo/ (~/.local/share/Trelvo/)
                settings (config.json), data and log (trelvo.log)
  $XDG_CONFIG_HOME/autostart/trelvo.desktop (~/.config/autostart/)
                "Start when I log in"

Environment:
  LOCALAPPDATA    when set, the data folder is $LOCALAPPDATA/Trelvo
  TRELVO_DEPURAR  when set, the page's inspector and console are on

Exit status: 0 on success, 1 on failure.
)";

constexpr std::string_view kBarraPt = R"(Uso: trelvo [--help | --version]

Velunor, uma barra para a área de trabalho: apps fixados, janelas abertas e
widgets numa faixa presa ao alto ou ao pé da tela.

Sem opções, a barra abre na tela X indicada por DISPLAY ou no compositor
Wayland indicado por WAYLAND_DISPLAY. Quando uma cópia já roda para este
usuário, a nova termina na hora com código 0.

Opções:
  --help     mostra esta ajuda e sai
  --version  mostra a versão e sai

A própria barra se inicia com estes modos; não são para digitar:
  --aviso-agenda ENDEREÇO       abre o que pede o clique num aviso de lembrete
  --avisos-pendentes [ID AÇÃO ENDEREÇO]...
                                atende os avisos deixados na tela por uma barra que terminou
  --lancar-guardiao PID ESTADO  inicia o guardião, à parte, para a barra PID
  --guardiao PID ESTADO         espera PID terminar e devolve as docas que ela escondeu
  --restaurar                   devolve agora as outras docas e painéis
  --fechar-para-instalador      fecha a barra em execução para um instalador rodar

Arquivos:
  $XDG_DATA_HOME/Trelvo/ (~/.local/share/Trelvo/)
                configurações (config.json), dados e registro (trelvo.log)
  $XDG_CONFIG_HOME/autostart/trelvo.desktop (~/.config/autostart/)
                "Iniciar ao entrar na sessão"

Ambiente:
  LOCALAPPDATA    quando definida, a pasta de dados é $LOCALAPPDATA/Trelvo
  TRELVO_DEPURAR  quando definida, o inspetor e o console da página ficam ligados

Código de saída: 0 em sucesso, 1 em falha.
)";

constexpr std::string_view kGuardiaoEn = R"(Usage: trelvo-guardiao --guardiao PID STATE
       trelvo-guardiao --lancar-guardiao PID STATE
       trelvo-guardiao --restaurar
       trelvo-guardiao [--help | --version]

The guardian of the Velunor bar: when the bar hides the other docks and
panels, it waits for the bar to end and gives them back if the bar did not.
The bar starts it; it has no window.

Options:
  --guardiao PID STATE         wait for process PID to end, then give back the
                               docks and panels when the bar left them hidden
  --lancar-guardiao PID STATE  start a detached guardian with the same operands
  --restaurar                  give back the docks and panels now
  --help                       print this help and exit
  --version                    print the version and exit
Anything else does nothing and ends with status 0.

Files:
  $XDG_DATA_HOME/Trelvo/ (~/.local/share/Trelvo/)
                the state the bar saved, and the log (trelvo.log)

Exit status: 0 on success, 1 when a failure stopped it.
)";

constexpr std::string_view kGuardiaoPt = R"(Uso: trelvo-guardiao --guardiao PID ESTADO
     trelvo-guardiao --lancar-guardiao PID ESTADO
     trelvo-guardiao --restaurar
     trelvo-guardiao [--help | --version]

O guardião da barra Velunor: quando a barra esconde as outras docas e
painéis, ele espera a barra terminar e os devolve se ela não devolveu.
A barra o inicia; ele não tem janela.

Opções:
  --guardiao PID ESTADO         espera o processo PID terminar e devolve as
                                docas e painéis que a barra deixou escondidos
  --lancar-guardiao PID ESTADO  inicia um guardião à parte com os mesmos operandos
  --restaurar                   devolve agora as docas e painéis
  --help                        mostra esta ajuda e sai
  --version                     mostra a versão e sai
Qualquer outra coisa não faz nada e termina com código 0.

Arquivos:
  $XDG_DATA_HOME/Trelvo/ (~/.local/share/Trelvo/)
                o estado que a barra gravou e o registro (trelvo.log)

Código de saída: 0 em sucesso, 1 quando uma falha o interrompeu.
)";

}  // namespace

std::string_view ajuda_da_barra(bool portugues) { return portugues ? kBarraPt : kBarraEn; }
std::string_view ajuda_do_guardiao(bool portugues) { return portugues ? kGuardiaoPt : kGuardiaoEn; }

}  // namespace trelvo::app
