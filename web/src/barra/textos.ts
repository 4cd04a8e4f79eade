// Texts of the bar, its menus and its app pieces. They are looked up in the master dictionary
// first, so merging them into it changes nothing on screen.
import { existeTexto, idiomaAtual, nomeProduto, traduzir, type ChaveTexto, type Parametros } from '../idioma';

export const pt = {
  'a11y.barra': 'Barra do {produto}',
  'a11y.apps': 'Aplicativos',
  'a11y.atalhosWindows': 'Atalhos do Windows',
  'barra.iniciar': 'Menu Iniciar',
  'barra.configuracoes': 'Configurações',
  'barra.galeria': 'Galeria de widgets',
  'barra.editar': 'Editar widgets',
  'barra.gerenciador': 'Gerenciador de Tarefas',
  'barra.sair': 'Sair do {produto}',
  'barra.tirar': 'Tirar {nome} da barra',
  'barra.concluir': 'Concluir',
  'barra.adicionar': 'Adicionar widget',
  'barra.arrastarDica': 'Arraste para mudar a ordem',
  'menu.barra': 'Menu da barra',
  'menu.tecla.gerenciador': 'Ctrl+Shift+Esc',
  'menu.widget.abrirNome': 'Abrir {nome}',
  'menu.widget.itemOpcoes': 'Opções…',
  'menu.widget.tirar': 'Tirar da barra',
  'menu.widget.copiado': 'Copiado',
  'menu.widget.erroCopia': 'Não foi possível copiar',
  'sistema.apps': 'Aplicativos',
  'sistema.pesquisar': 'Pesquisar',
  'sistema.executar': 'Executar',
  'sistema.explorer': 'Explorador de Arquivos',
  'sistema.configuracoes': 'Configurações',
  'sistema.sistema': 'Sistema',
  'sistema.dispositivos': 'Dispositivos',
  'sistema.rede': 'Rede',
  'sistema.discos': 'Discos',
  'sistema.eventos': 'Visualizador de Eventos',
  'sistema.gerenciamento': 'Gerenciamento do Computador',
  'sistema.terminal': 'Terminal',
  'sistema.area': 'Mostrar a área de trabalho',
  'sistema.energia': 'Energia',
  'sistema.voltar': 'Voltar',
  'sistema.sairConta': 'Sair da conta',
  'sistema.suspender': 'Suspender',
  'sistema.desligar': 'Desligar',
  'sistema.reiniciar': 'Reiniciar',
  'sistema.confirmarSair': 'Sair da conta agora?',
  'sistema.confirmarSuspender': 'Suspender o PC agora?',
  'sistema.confirmarDesligar': 'Desligar o PC agora?',
  'sistema.confirmarReiniciar': 'Reiniciar o PC agora?',
  'sistema.confirmar': 'Confirmar',
  'apps.grupoDe': '{a} e {b}',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'a11y.barra': '{produto} bar',
  'a11y.apps': 'Apps',
  'a11y.atalhosWindows': 'Windows shortcuts',
  'barra.iniciar': 'Start menu',
  'barra.configuracoes': 'Settings',
  'barra.galeria': 'Widget gallery',
  'barra.editar': 'Edit widgets',
  'barra.gerenciador': 'Task Manager',
  'barra.sair': 'Quit {produto}',
  'barra.tirar': 'Remove {nome} from the bar',
  'barra.concluir': 'Done',
  'barra.adicionar': 'Add widget',
  'barra.arrastarDica': 'Drag to reorder',
  'menu.barra': 'Bar menu',
  'menu.tecla.gerenciador': 'Ctrl+Shift+Esc',
  'menu.widget.abrirNome': 'Open {nome}',
  'menu.widget.itemOpcoes': 'Options…',
  'menu.widget.tirar': 'Remove from bar',
  'menu.widget.copiado': 'Copied',
  'menu.widget.erroCopia': 'Could not copy',
  'sistema.apps': 'Apps',
  'sistema.pesquisar': 'Search',
  'sistema.executar': 'Run',
  'sistema.explorer': 'File Explorer',
  'sistema.configuracoes': 'Settings',
  'sistema.sistema': 'System',
  'sistema.dispositivos': 'Devices',
  'sistema.rede': 'Network',
  'sistema.discos': 'Disks',
  'sistema.eventos': 'Event Viewer',
  'sistema.gerenciamento': 'Computer Management',
  'sistema.terminal': 'Terminal',
  'sistema.area': 'Show the desktop',
  'sistema.energia': 'Power',
  'sistema.voltar': 'Back',
  'sistema.sairConta': 'Sign out',
  'sistema.suspender': 'Sleep',
  'sistema.desligar': 'Shut down',
  'sistema.reiniciar': 'Restart',
  'sistema.confirmarSair': 'Sign out now?',
  'sistema.confirmarSuspender': 'Sleep now?',
  'sistema.confirmarDesligar': 'Shut down this PC now?',
  'sistema.confirmarReiniciar': 'Restart this PC now?',
  'sistema.confirmar': 'Confirm',
  'apps.grupoDe': '{a} and {b}',
};

export type ChaveBarra = keyof typeof pt;

function preencher(texto: string, parametros?: Parametros): string {
  if (!parametros) return texto;
  return texto.replace(/\{([A-Za-z0-9_]+)\}/g, (todo, nome: string) =>
    Object.prototype.hasOwnProperty.call(parametros, nome) ? String(parametros[nome]) : todo,
  );
}

/** The text in the page's language; {produto} is always the product name. */
export function t(chave: ChaveBarra, parametros?: Parametros): string {
  const p = { produto: nomeProduto, ...parametros };
  if (existeTexto(chave)) return traduzir(chave as unknown as ChaveTexto, p);
  const texto = idiomaAtual() === 'en' ? (en[chave] ?? pt[chave]) : pt[chave];
  return preencher(texto, p);
}
