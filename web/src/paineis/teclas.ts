// Keys of every panel window: Escape closes, Tab stays inside the window.
import { invoke } from '../ponte';
import { registrarFalha } from '../log';

const candidatos = 'summary, button:not([disabled]), a[href], input:not([disabled]), select, textarea, [tabindex]';

function visivel(el: HTMLElement): boolean {
  if (el.closest('[hidden], [inert]')) return false;
  if (el.getClientRects().length === 0) return false;
  // Inside a closed details element only its own summary is reachable.
  for (let d = el.closest('details'); d; d = d.parentElement?.closest('details') ?? null) {
    if (d.open) continue;
    const resumo = d.querySelector(':scope > summary');
    if (!(resumo && (resumo === el || resumo.contains(el)))) return false;
  }
  return true;
}

export function focaveis(raiz: ParentNode = document): HTMLElement[] {
  return [...raiz.querySelectorAll<HTMLElement>(candidatos)].filter(
    (el) => el.getAttribute('tabindex') !== '-1' && visivel(el),
  );
}

/** Tab on the last (or none) goes to the first; Shift+Tab on the first (or none) to the last. */
export function tabCircular(e: KeyboardEvent, raiz: ParentNode = document): void {
  if (e.key !== 'Tab' || e.defaultPrevented) return;
  const lista = focaveis(raiz);
  const atual = document.activeElement as HTMLElement | null;
  const i = atual ? lista.indexOf(atual) : -1;
  if (lista.length === 0) {
    e.preventDefault();
    return;
  }
  if (!e.shiftKey && (i === -1 || i === lista.length - 1)) {
    e.preventDefault();
    lista[0].focus();
  } else if (e.shiftKey && i <= 0) {
    e.preventDefault();
    lista[lista.length - 1].focus();
  }
}

export function instalarTeclasDoPainel(assunto: string): () => void {
  const aoTeclar = (e: KeyboardEvent) => {
    if (e.key === 'Escape') {
      // The options view goes back to the tile's menu instead.
      if (e.defaultPrevented || assunto.startsWith('opcoes-widget-')) return;
      invoke('fechar_painel', { esc: true }).catch(registrarFalha('painel', 'fechar_painel'));
      return;
    }
    tabCircular(e);
  };
  window.addEventListener('keydown', aoTeclar);
  return () => window.removeEventListener('keydown', aoTeclar);
}
