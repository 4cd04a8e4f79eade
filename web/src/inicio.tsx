// Start of the page script, once per window.
import { render } from 'preact';
import { aplicarCoresSistema } from './config/cores';
import { lojaDaJanela } from './config/loja';
import { pedirIdiomaDoSistema, RaizApp } from './raizes/RaizApp';
import { tipoDaJanela } from './raizes/tipo';
import { mensagemDe, registrarLog } from './log';
import { invoke, listen } from './ponte';
import { carregarEditores } from './widgets';
import { aoDescarregar, instalarDescarga } from './ponte/descarga';

function campoDeTexto(alvo: EventTarget | null): boolean {
  let el = alvo instanceof Element ? alvo : null;
  for (; el; el = el.parentElement) {
    if (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) return true;
    if (el.getAttribute('contenteditable') === 'true') return true;
  }
  return false;
}

export function iniciarPagina(raiz: HTMLElement | null = document.getElementById('root')): void {
  // The browser's own menu only where the user edits text.
  window.addEventListener('contextmenu', (e) => {
    if (!campoDeTexto(e.target)) e.preventDefault();
  });
  // Closing a window or ending the program first writes what this window still holds.
  instalarDescarga((msg) => registrarLog('janela', 'aviso', msg));
  document.documentElement.classList.add(`janela-${tipoDaJanela()}`);
  invoke('cores_sistema').then(aplicarCoresSistema, () => aplicarCoresSistema(null));
  listen('cores-sistema', (c) => aplicarCoresSistema(c));
  if (!raiz) return;
  // The window's first requests go out together, before anything is built: its configuration, the
  // system's language and, in the settings window, its options editors' code. The view is built
  // once both answers are in, in one render: no empty pass first, and no wait for a frame between
  // the two answers.
  const loja = lojaDaJanela();
  const idioma = pedirIdiomaDoSistema();
  if (tipoDaJanela() === 'config') void carregarEditores();
  let desmontada = false;
  void Promise.all([loja.lida, idioma])
    .then(([, idiomaWin]) => {
      if (!desmontada) render(<RaizApp idiomaWin={idiomaWin} />, raiz);
    })
    .catch((e: unknown) => registrarLog('pagina', 'erro', `montar a janela: ${mensagemDe(e)}`));
  // A window that closes takes its view down while its page still runs: closed in the middle of
  // its work (a panel still building), a page can otherwise stay alive in the shared web process,
  // all of it, after its window is gone. The bar's page goes only with the program.
  if (tipoDaJanela() !== 'barra')
    aoDescarregar(() => {
      desmontada = true;
      render(null, raiz);
    }, 'desmontar');
}
