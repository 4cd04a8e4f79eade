// Sideways scrolling of the widget strip, keeping the focused element in view, and keyboard movement
// along the bar.
import { useEffect } from 'preact/hooks';
import { cancelarOlhada } from '../ladrilho/paineis';
import { invoke } from '../ponte';
import { movimentoReduzido } from '../arrastar';
import { registrarFalha } from '../log';

let animacao: number | null = null;

export function pararRolagem(): void {
  if (animacao !== null) cancelAnimationFrame(animacao);
  animacao = null;
}

/** The bar's one scroller: the widget strip's. */
export const rolagemDaBarra = (barra: HTMLElement): HTMLElement | null =>
  barra.querySelector<HTMLElement>('.widgets-rolagem');

/** Where the strip's scroll must go so that the target sits inside the visible range, or null. */
export function destinoDaRolagem(rolagem: HTMLElement, el: HTMLElement): number | null {
  if (!rolagem.contains(el)) return null;
  if (rolagem.scrollWidth <= rolagem.clientWidth) return null;
  if (el.classList.contains('concluir')) return null;
  if (rolagem.querySelector('.puxado, .arrastando')) return null;
  const rb = rolagem.getBoundingClientRect();
  let inicio = rb.left + rolagem.clientLeft;
  let fim = inicio + rolagem.clientWidth;
  const concluir = rolagem.querySelector('.concluir');
  if (concluir) fim = Math.min(fim, concluir.getBoundingClientRect().left);
  // The arrows over the strip's ends hide what lies under them: those there now, and, once moved,
  // one over each end with more tiles past it.
  const seta = parseFloat(getComputedStyle(rolagem).getPropertyValue('--seta-faixa')) || 0;
  const max = rolagem.scrollWidth - rolagem.clientWidth;
  const antes = rolagem.querySelector(':scope > .rolar-faixa.antes') ? seta : 0;
  const depois = rolagem.querySelector(':scope > .rolar-faixa.depois') ? seta : 0;
  const alvo =
    el.classList.contains('widget-abre') || el.classList.contains('controle-ladrilho')
      ? (el.closest<HTMLElement>('.ladrilho') ?? el)
      : el;
  const r = alvo.getBoundingClientRect();
  if (r.left >= inicio + antes && r.right <= fim - depois) return null;
  inicio += seta;
  fim -= seta;
  const margem = Math.min(8, Math.max(0, fim - inicio - r.width));
  const delta = r.left < inicio ? r.left - (inicio + margem) : r.right - (fim - margem);
  return Math.min(max, Math.max(0, rolagem.scrollLeft + delta));
}

export function rolarParaFoco(barra: HTMLElement, el: HTMLElement): void {
  if (document.activeElement !== el) return;
  const rolagem = rolagemDaBarra(barra);
  const destino = rolagem ? destinoDaRolagem(rolagem, el) : null;
  if (!rolagem || destino === null) return;
  pararRolagem();
  if (movimentoReduzido()) {
    rolagem.scrollLeft = destino;
    return;
  }
  const origem = rolagem.scrollLeft;
  let t0: number | null = null;
  const passo = (agora: number) => {
    if (t0 === null) t0 = agora;
    const t = Math.min(1, (agora - t0) / 160);
    rolagem.scrollLeft = origem + (destino - origem) * (1 - (1 - t) ** 3);
    animacao = t < 1 ? requestAnimationFrame(passo) : null;
  };
  animacao = requestAnimationFrame(passo);
}

function visivel(el: HTMLElement): boolean {
  return el.getClientRects().length > 0 && !(el as HTMLButtonElement).disabled;
}

/** Tab stops of the bar, left to right on screen, the done button last. */
export function paradasDaBarra(barra: HTMLElement): HTMLElement[] {
  const lista = [
    ...barra.querySelectorAll<HTMLElement>(':scope > .iniciar'),
    ...barra.querySelectorAll<HTMLElement>('.apps > .app, .apps > .app-mais'),
    ...barra.querySelectorAll<HTMLElement>(
      '.widgets .widget-botao, .widgets .tirar, .widgets .desfazer, .widgets .adicionar',
    ),
    ...barra.querySelectorAll<HTMLElement>('.engrenagem'),
  ].filter(visivel);
  lista.sort((a, b) => a.getBoundingClientRect().left - b.getBoundingClientRect().left);
  const concluir = barra.querySelector<HTMLElement>('.concluir');
  if (concluir && visivel(concluir)) lista.push(concluir);
  return lista;
}

export function teclaNaBarra(barra: HTMLElement, e: KeyboardEvent): void {
  if (e.defaultPrevented) return;
  const foco = document.activeElement as HTMLElement | null;
  if (!foco || !barra.contains(foco)) return;
  if ((e.key === 'ArrowLeft' || e.key === 'ArrowRight') && !e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey) {
    const ladrilho = foco.closest('.ladrilho');
    if (!ladrilho) return;
    const anel = [...ladrilho.querySelectorAll<HTMLElement>('.widget-abre, .controle-ladrilho')].filter(visivel);
    const i = anel.indexOf(foco);
    if (i < 0 || anel.length < 2) return;
    e.preventDefault();
    const n = anel.length;
    anel[(i + (e.key === 'ArrowRight' ? 1 : n - 1)) % n].focus({ preventScroll: true });
    return;
  }
  if (e.key === 'Tab' && !e.altKey && !e.ctrlKey && !e.metaKey) {
    const paradas = paradasDaBarra(barra);
    let atual: HTMLElement | null = foco;
    if (foco.classList.contains('controle-ladrilho')) {
      atual = foco.closest('.ladrilho')?.querySelector<HTMLElement>('.widget-abre') ?? null;
    }
    const i = atual ? paradas.indexOf(atual) : -1;
    if (i < 0) return;
    e.preventDefault();
    const n = paradas.length;
    paradas[(i + (e.shiftKey ? n - 1 : 1)) % n].focus({ preventScroll: true });
  }
}

/** Wheel, middle button, focus scrolling and keys; from the moment the configuration is there. */
export function useNavegacao(barra: HTMLElement | null, ativo: boolean): void {
  useEffect(() => {
    if (!barra || !ativo) return;
    const roda = (e: WheelEvent) => {
      pararRolagem();
      if (Math.abs(e.deltaX) > Math.abs(e.deltaY)) return;
      const rolagem = rolagemDaBarra(barra);
      if (!rolagem || rolagem.scrollWidth - rolagem.clientWidth <= 1) return;
      if ((e.target as Element | null)?.closest?.('[data-roda]')) return;
      e.preventDefault();
      cancelarOlhada();
      invoke('fechar_olhada').catch(registrarFalha('barra', 'fechar_olhada'));
      const passo = e.deltaMode === 1 ? e.deltaY * 40 : e.deltaY;
      rolagem.scrollBy({ left: passo, behavior: movimentoReduzido() ? 'auto' : 'smooth' });
    };
    const aperto = (e: PointerEvent) => {
      pararRolagem();
      if (e.button === 1) e.preventDefault();
    };
    const meio = (e: MouseEvent) => {
      if (e.button === 1) e.preventDefault();
    };
    const foco = (e: FocusEvent) => {
      const el = e.target as HTMLElement;
      let visivelFoco: boolean;
      try {
        visivelFoco = el.matches(':focus-visible');
      } catch {
        visivelFoco = false;
      }
      if (visivelFoco) rolarParaFoco(barra, el);
    };
    const tecla = (e: KeyboardEvent) => teclaNaBarra(barra, e);
    barra.addEventListener('wheel', roda, { passive: false, capture: true });
    barra.addEventListener('pointerdown', aperto, true);
    barra.addEventListener('mousedown', meio, true);
    barra.addEventListener('focusin', foco);
    barra.addEventListener('keydown', tecla);
    return () => {
      barra.removeEventListener('wheel', roda, { capture: true });
      barra.removeEventListener('pointerdown', aperto, true);
      barra.removeEventListener('mousedown', meio, true);
      barra.removeEventListener('focusin', foco);
      barra.removeEventListener('keydown', tecla);
      pararRolagem();
    };
  }, [barra, ativo]);
}
