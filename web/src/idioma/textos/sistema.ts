// Texts that name a facility of the operating system: the Windows build's words and the Linux build's
// counterpart, each in Portuguese and English. The page shows those of the system it was built for
// (`__TRELVO_SISTEMA__`, set by the build); the dictionaries take them from here by key.

export type Sistema = 'windows' | 'linux';
type Par = readonly [pt: string, en: string];

export const sistemaDaPagina: Sistema = __TRELVO_SISTEMA__;

export const textosDoSistema = {
  'notificacoes.soInstaladoCurto': {
    windows: ['Na versão da Store', 'In the Store version'],
    linux: ['Indisponível neste sistema', 'Not available on this system'],
  },
  'notificacoes.soInstalado': {
    windows: [
      'O Windows só entrega as notificações para o Velunor instalado pela Microsoft Store (pacote MSIX).',
      'Windows only shares notifications with Velunor installed from the Microsoft Store (MSIX package).',
    ],
    linux: [
      'Este sistema não deixa o Velunor ler as notificações.',
      "This system doesn't let Velunor read your notifications.",
    ],
  },
  'notificacoes.explica': {
    windows: [
      'Para mostrar suas notificações aqui, o Windows pede sua permissão. Elas não saem do PC.',
      'To show your notifications here, Windows asks for your permission. They stay on your PC.',
    ],
    linux: [
      'Para mostrar suas notificações aqui, o Velunor precisa da sua permissão. Elas não saem do computador.',
      'To show your notifications here, Velunor needs your permission. They stay on your computer.',
    ],
  },
  // Start menu: the system's log viewer ...
  'sistema.eventos': {
    windows: ['Visualizador de Eventos', 'Event Viewer'],
    linux: ['Registros do sistema', 'System logs'],
  },
  // ... and its tool for drives and partitions.
  'sistema.gerenciamento': {
    windows: ['Gerenciamento do Computador', 'Computer Management'],
    linux: ['Partições', 'Partitions'],
  },
  // The power items' questions.
  'sistema.confirmarSuspender': {
    windows: ['Suspender o PC agora?', 'Sleep now?'],
    linux: ['Suspender o computador agora?', 'Sleep now?'],
  },
  'sistema.confirmarDesligar': {
    windows: ['Desligar o PC agora?', 'Shut down this PC now?'],
    linux: ['Desligar o computador agora?', 'Shut down this computer now?'],
  },
  'sistema.confirmarReiniciar': {
    windows: ['Reiniciar o PC agora?', 'Restart this PC now?'],
    linux: ['Reiniciar o computador agora?', 'Restart this computer now?'],
  },
  // "Dock" names other programs' docks on Linux: the bar is the bar there.
  'config.barra.esconder': {
    windows: ['Esconder barra', 'Hide dock'],
    linux: ['Esconder barra', 'Hide bar'],
  },
  'config.barra.esconderDescricao': {
    windows: [
      '“Quando coberta” mantém a barra visível com a área de trabalho livre. Encoste o ponteiro na borda para mostrá-la.',
      '“When covered” keeps the dock visible on a clear desktop. Move the pointer to the screen edge to bring it back.',
    ],
    linux: [
      '“Quando coberta” mantém a barra visível com a área de trabalho livre. Encoste o ponteiro na borda para mostrá-la.',
      '“When covered” keeps the bar visible on a clear desktop. Move the pointer to the screen edge to bring it back.',
    ],
  },
  'config.barra.windows': {
    windows: ['Barra do Windows', 'Windows taskbar'],
    linux: ['Outros painéis da tela', 'Other panels on screen'],
  },
  // The other panels of a Linux desktop have no auto-hide of their own to turn on.
  'config.modo.auto.texto': {
    windows: ['Aparece quando o mouse encosta na borda.', 'Appears when the mouse touches the edge.'],
    linux: [
      'Indisponível aqui: os outros painéis não se ocultam sozinhos. Escolha Ocultar ou Manter.',
      "Not available here: the other panels can't hide by themselves. Choose Hide or Keep.",
    ],
  },
  'config.barra.windowsAusente': {
    windows: [
      'A barra do Windows não foi encontrada: não há o que esconder.',
      'The Windows taskbar was not found: there is nothing to hide.',
    ],
    linux: [
      'Não há outro painel ou doca na tela: não há o que esconder.',
      'There is no other panel or dock on screen: there is nothing to hide.',
    ],
  },
  'config.aparencia.vidroSemTransparencia': {
    windows: [
      'Os efeitos de transparência estão desligados no Windows: a barra fica sólida.',
      'Transparency effects are off in Windows: the bar stays solid.',
    ],
    linux: [
      'A transparência está desligada neste sistema ou a tela não tem compositor: a barra fica sólida.',
      'Transparency is off on this system or the screen has no compositor: the bar stays solid.',
    ],
  },
  'config.barra.iniciar': {
    windows: ['Iniciar com o Windows', 'Start with Windows'],
    linux: ['Iniciar ao entrar na sessão', 'Start when I log in'],
  },
  'config.aparencia.igualWindows': {
    windows: ['Igual ao Windows', 'Same as Windows'],
    linux: ['Igual ao sistema', 'Same as the system'],
  },
  'config.aparencia.idiomaDescricao': {
    windows: ['O {produto} segue o idioma do Windows.', '{produto} follows your Windows display language.'],
    linux: ['O {produto} segue o idioma do sistema.', '{produto} follows your system language.'],
  },
  'config.sairNota': {
    windows: ['A barra do Windows volta ao normal.', 'The Windows taskbar returns to normal.'],
    linux: ['Os outros painéis voltam ao normal.', 'The other panels return to normal.'],
  },
  'config.sobre.erroPasta': {
    windows: [
      'Não foi possível mostrar o diagnóstico no Explorador.',
      'Could not show the diagnostic report in File Explorer.',
    ],
    linux: [
      'Não foi possível mostrar o diagnóstico no gerenciador de arquivos.',
      'Could not show the diagnostic report in the file manager.',
    ],
  },
  // How this copy is updated: the installer's updater on Windows, the package manager on Linux.
  'config.sobre.atualizacoesDescricao': {
    windows: [
      'O {produto} procura atualizações sozinho e avisa no alto desta janela quando houver uma.',
      '{produto} looks for updates by itself and tells you at the top of this window when one is ready.',
    ],
    linux: [
      'Instalado por pacote, o {produto} é atualizado pelo gerenciador de pacotes do sistema, com os outros programas.',
      "Installed from a package, {produto} is updated by your system's package manager, with your other programs.",
    ],
  },
  'config.sobre.sumiu': {
    windows: ['A barra do Windows sumiu?', 'Windows taskbar missing?'],
    linux: ['Um painel do sistema sumiu?', 'A system panel is missing?'],
  },
  'config.sobre.sumiuDescricao': {
    windows: [
      'Abra o {produto} e use “Sair do {produto}”. Se a barra não voltar, reinicie o Windows Explorer no Gerenciador de Tarefas.',
      'Open {produto} and use “Quit {produto}”. If the taskbar does not come back, restart Windows Explorer in Task Manager.',
    ],
    linux: [
      'Abra o {produto} e use “Sair do {produto}”. Se o painel não voltar, saia da sessão e entre de novo.',
      'Open {produto} and use “Quit {produto}”. If the panel does not come back, log out and back in.',
    ],
  },
  'config.boasVindas.pergunta': {
    windows: ['O que fazer com a barra de tarefas do Windows?', 'What should happen to the Windows taskbar?'],
    linux: ['O que fazer com os outros painéis da tela?', 'What should happen to the other panels on screen?'],
  },
  'a11y.atalhosWindows': {
    windows: ['Atalhos do Windows', 'Windows shortcuts'],
    linux: ['Atalhos do sistema', 'System shortcuts'],
  },
  'barra.gerenciador': {
    windows: ['Gerenciador de Tarefas', 'Task Manager'],
    linux: ['Monitor do sistema', 'System monitor'],
  },
  'computador.abrirGerenciador': {
    windows: ['Abrir o Gerenciador de Tarefas', 'Open Task Manager'],
    linux: ['Abrir o monitor do sistema', 'Open the system monitor'],
  },
  'desempenho.abrirGerenciador': {
    windows: ['Abrir Gerenciador de Tarefas', 'Open Task Manager'],
    linux: ['Abrir o monitor do sistema', 'Open the system monitor'],
  },
  // The key the system itself gives its task manager; none on Linux, where each desktop has its own.
  'menu.tecla.gerenciador': {
    windows: ['Ctrl+Shift+Esc', 'Ctrl+Shift+Esc'],
    linux: ['', ''],
  },
  'sistema.explorer': {
    windows: ['Explorador de Arquivos', 'File Explorer'],
    linux: ['Gerenciador de Arquivos', 'File Manager'],
  },
  'bateria.abrirEnergia': {
    windows: ['Energia e bateria no Windows', 'Power & battery in Windows'],
    linux: ['Configurações de energia', 'Power settings'],
  },
  'agenda.privacidade': {
    windows: [
      'O link fica guardado no cofre do Windows e não é mostrado de novo.',
      'The link is kept in the Windows credential store and never shown again.',
    ],
    linux: [
      'O link fica guardado no chaveiro do sistema e não é mostrado de novo.',
      'The link is kept in the system keyring and never shown again.',
    ],
  },
  'computador.busca': {
    windows: ['Pesquisar no Windows', 'Search Windows'],
    linux: ['Pesquisar no computador', 'Search this computer'],
  },
  'conexoes.ajustesWifi': {
    windows: ['Redes Wi-Fi no Windows', 'Wi-Fi networks in Windows'],
    linux: ['Configurações de Wi-Fi', 'Wi-Fi settings'],
  },
  'conexoes.ajustesRede': {
    windows: ['Rede e internet no Windows', 'Network & internet in Windows'],
    linux: ['Configurações de rede', 'Network settings'],
  },
  'conexoes.erroRadio': {
    windows: ['O Windows não conseguiu alterar o rádio.', "Windows couldn't change the radio state."],
    linux: ['O sistema não conseguiu alterar o rádio.', "The system couldn't change the radio state."],
  },
  'menu.widget.abrirNoExplorador': {
    windows: ['Abrir no Explorador', 'Open in File Explorer'],
    linux: ['Abrir no gerenciador de arquivos', 'Open in the file manager'],
  },
  'computador.temaClaro': {
    windows: ['Mudar o Windows para o tema claro', 'Switch Windows to light mode'],
    linux: ['Mudar o sistema para o tema claro', 'Switch the system to light mode'],
  },
  'computador.temaEscuro': {
    windows: ['Mudar o Windows para o tema escuro', 'Switch Windows to dark mode'],
    linux: ['Mudar o sistema para o tema escuro', 'Switch the system to dark mode'],
  },
  // Where the theme can be read but not changed from here: the tile's value and the menu item's note.
  'computador.temaSoLeitura': {
    windows: ['O Windows não deixou trocar o tema', "Windows didn't let the theme change"],
    linux: ['Troque nas configurações do sistema', 'Change it in the system settings'],
  },
  // ... and why, in the tile's tooltip.
  'computador.temaSoLeituraPorque': {
    windows: ['O Windows não deixou trocar o tema.', "Windows didn't let the theme change."],
    linux: [
      'Este ambiente de trabalho só informa se o tema é claro ou escuro; a troca é feita nas configurações dele.',
      'This desktop only tells whether the theme is light or dark; it is changed in its own settings.',
    ],
  },
  // Where nothing on the desktop tells the theme: the tile's value and the menu item's note ...
  'computador.temaSemFonte': {
    windows: ['O Windows não deixou trocar o tema', "Windows didn't let the theme change"],
    linux: ['Sem tema claro ou escuro aqui', 'No light or dark theme here'],
  },
  // ... and why, in the tile's tooltip.
  'computador.temaSemFontePorque': {
    windows: ['O Windows não deixou trocar o tema.', "Windows didn't let the theme change."],
    linux: [
      'Este ambiente de trabalho não tem configuração de tema claro ou escuro para seguir nem trocar.',
      'This desktop has no light or dark theme setting to follow or change.',
    ],
  },
  'ferramentas.semTemperatura': {
    windows: ['Este PC não informa a temperatura ao Windows.', "This PC doesn't report its temperature to Windows."],
    linux: ['Este computador não informa a temperatura.', "This computer doesn't report its temperature."],
  },
  // "PC" is Windows' word for the machine; Linux says computer.
  'config.sobre.diagnosticoFica': {
    windows: ['O diagnóstico fica neste PC.', 'The diagnostic report stays on this PC.'],
    linux: ['O diagnóstico fica neste computador.', 'The diagnostic report stays on this computer.'],
  },
  'contas.chaveGuardada': {
    windows: ['Guardado neste PC', 'Stored on this PC'],
    linux: ['Guardado neste computador', 'Stored on this computer'],
  },
  'contas.soNestePc': {
    windows: [
      'A chave fica guardada só neste PC e é usada apenas para ler os dados de {nome}.',
      'The key is stored on this PC only and used only to read your {nome} data.',
    ],
    linux: [
      'A chave fica guardada só neste computador e é usada apenas para ler os dados de {nome}.',
      'The key is stored on this computer only and used only to read your {nome} data.',
    ],
  },
  'oauth.conectadoRodape': {
    windows: ['Conectado · neste PC', 'Connected · on this PC'],
    linux: ['Conectado · neste computador', 'Connected · on this computer'],
  },
  'oauth.tokenNestePc': {
    windows: ['O acesso fica guardado só neste PC.', 'Access is stored on this PC only.'],
    linux: ['O acesso fica guardado só neste computador.', 'Access is stored on this computer only.'],
  },
  'ferramentas.contando': {
    windows: [
      'Começou a contar agora. Os apps aparecem aqui conforme você usa o PC.',
      'Counting started. Apps show up here as you use your PC.',
    ],
    linux: [
      'Começou a contar agora. Os apps aparecem aqui conforme você usa o computador.',
      'Counting started. Apps show up here as you use your computer.',
    ],
  },
  'ferramentas.soNestePc': {
    windows: ['Contado só neste PC, só com o nome de cada app.', 'Counted only on this PC, with app names only.'],
    linux: [
      'Contado só neste computador, só com o nome de cada app.',
      'Counted only on this computer, with app names only.',
    ],
  },
  'bateria.semBateriaDica': {
    windows: ['Este PC não tem bateria.', 'This PC has no battery.'],
    linux: ['Este computador não tem bateria.', 'This computer has no battery.'],
  },
  'catalogo.temperatura': {
    windows: ['Temperatura do PC', 'PC temperature'],
    linux: ['Temperatura do computador', 'Computer temperature'],
  },
  'ia.fonteClaude': {
    windows: ['Lido do login do Claude Code neste PC', "Read from Claude Code's sign-in on this PC"],
    linux: ['Lido do login do Claude Code neste computador', "Read from Claude Code's sign-in on this computer"],
  },
  'ia.fonteClaudeReserva': {
    windows: ['Lido da linha de status do Claude Code neste PC', "Read from Claude Code's status line on this PC"],
    linux: [
      'Lido da linha de status do Claude Code neste computador',
      "Read from Claude Code's status line on this computer",
    ],
  },
  'ia.fonteCodex': {
    windows: ['Lido das sessões do Codex neste PC', "Read from Codex's sessions on this PC"],
    linux: ['Lido das sessões do Codex neste computador', "Read from Codex's sessions on this computer"],
  },
  'ia.entreClaude': {
    windows: [
      'Abra o Claude Code neste PC e entre com a sua conta (/login).',
      'Open Claude Code on this PC and sign in with your account (/login).',
    ],
    linux: [
      'Abra o Claude Code neste computador e entre com a sua conta (/login).',
      'Open Claude Code on this computer and sign in with your account (/login).',
    ],
  },
  'ia.claudeSemSessao': {
    windows: [
      'O uso aparece depois que você usar o Claude Code neste PC.',
      'The usage shows once you use Claude Code on this PC.',
    ],
    linux: [
      'O uso aparece depois que você usar o Claude Code neste computador.',
      'The usage shows once you use Claude Code on this computer.',
    ],
  },
  'ia.codexSemSessao': {
    windows: ['O uso aparece depois que você usar o Codex neste PC.', 'The usage shows once you use Codex on this PC.'],
    linux: [
      'O uso aparece depois que você usar o Codex neste computador.',
      'The usage shows once you use Codex on this computer.',
    ],
  },
  'ia.claudeAusente': {
    windows: ['O Claude Code não foi encontrado neste PC.', "Claude Code wasn't found on this PC."],
    linux: ['O Claude Code não foi encontrado neste computador.', "Claude Code wasn't found on this computer."],
  },
  'ia.codexAusente': {
    windows: [
      'O Codex não foi encontrado neste PC. Instale-o e use-o uma vez para o uso aparecer aqui.',
      "Codex wasn't found on this PC. Install it and use it once for the usage to show here.",
    ],
    linux: [
      'O Codex não foi encontrado neste computador. Instale-o e use-o uma vez para o uso aparecer aqui.',
      "Codex wasn't found on this computer. Install it and use it once for the usage to show here.",
    ],
  },
  'ia.claudeLoginPasso1': {
    windows: ['Instale o Claude Code neste PC.', 'Install Claude Code on this PC.'],
    linux: ['Instale o Claude Code neste computador.', 'Install Claude Code on this computer.'],
  },
  'ia.claudeDesligado': {
    windows: [
      'O Claude Code está neste PC, mas sem login salvo. Ligue a linha de status para ler o uso enquanto você trabalha.',
      'Claude Code is on this PC but has no saved sign-in. Turn on the status line to read its usage while you work.',
    ],
    linux: [
      'O Claude Code está neste computador, mas sem login salvo. Ligue a linha de status para ler o uso enquanto você trabalha.',
      'Claude Code is on this computer but has no saved sign-in. Turn on the status line to read its usage while you work.',
    ],
  },
  'menu.opcoes.claudeLocal': {
    windows: ['Claude Code neste PC', 'Claude Code on this PC'],
    linux: ['Claude Code neste computador', 'Claude Code on this computer'],
  },
  'conexoes.semRadios': {
    windows: ['Este PC não tem Wi-Fi nem Bluetooth.', 'This PC has no Wi-Fi or Bluetooth.'],
    linux: ['Este computador não tem Wi-Fi nem Bluetooth.', 'This computer has no Wi-Fi or Bluetooth.'],
  },
  'negocios.lemonAviso': {
    windows: [
      'A chave do Lemon Squeezy dá acesso completo à loja; ela fica só neste PC.',
      'A Lemon Squeezy key gives full access to the store; it stays on this PC only.',
    ],
    linux: [
      'A chave do Lemon Squeezy dá acesso completo à loja; ela fica só neste computador.',
      'A Lemon Squeezy key gives full access to the store; it stays on this computer only.',
    ],
  },
  'dia.notaDica': {
    windows: ['Escreva aqui. Fica salvo neste PC.', "Write here. It's saved on this PC."],
    linux: ['Escreva aqui. Fica salvo neste computador.', "Write here. It's saved on this computer."],
  },
  'atalhos.acordadoLigado': {
    windows: ['O PC não vai dormir. Clique para voltar ao normal.', "Your PC won't sleep. Click to go back to normal."],
    linux: [
      'O computador não vai dormir. Clique para voltar ao normal.',
      "Your computer won't sleep. Click to go back to normal.",
    ],
  },
  'atalhos.acordadoDesligado': {
    windows: ['Manter o PC e a tela acordados', 'Keep the PC and screen awake'],
    linux: ['Manter o computador e a tela acordados', 'Keep the computer and screen awake'],
  },
  'menu.widget.desativarAcordado': {
    windows: ['Deixar o PC dormir', 'Allow the PC to sleep'],
    linux: ['Deixar o computador dormir', 'Allow the computer to sleep'],
  },
} as const satisfies Record<string, Record<Sistema, Par>>;

export type ChaveDoSistema = keyof typeof textosDoSistema;

/** The text of `chave` for this build's system, in Portuguese or English. */
export function doSistema(chave: ChaveDoSistema, lingua: 'pt' | 'en', sistema: Sistema = sistemaDaPagina): string {
  return textosDoSistema[chave][sistema][lingua === 'pt' ? 0 : 1];
}
