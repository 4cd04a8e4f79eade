// The widget strip when its tiles do not fit: a tile shows whole or not at all, and an arrow at
// each end of the strip says that more tiles lie there and brings them in.
import { useEffect, useRef, useState } from 'preact/hooks';
import { movimentoReduzido } from '../arrastar';
import { pararRolagem } from './navegacao';

export interface BordasDaFaixa {
  /** The tiles are wider than the room the bar has for them. */
  transborda: boolean;
  /** Tiles lie past the strip's left end. */
  antes: boolean;
  /** Tiles lie past the strip's right end. */
  depois: boolean;
}

export type LadoDaFaixa = 'antes' | 'depois';

/** Marks a tile the visible range cuts; the mark hides it (barra.css). */
export const atributoForaDaVista = 'data-fora-da-vista';

// Half a pixel either way: fractional layout must not hide a tile that ends on the edge.
const tolerancia = 0.5;

/** The tiles of the strip outside edit mode, left to right on screen. */
function ladrilhosDaFaixa(rolagem: HTMLElement): HTMLElement[] {
  const lista = [...rolagem.querySelectorAll<HTMLElement>(':scope > .widgets > .widget-casca > *')];
  return lista
    .map((el) => ({ el, r: el.getBoundingClientRect() }))
    .filter(({ r }) => r.width > 0)
    .sort((a, b) => a.r.left - b.r.left)
    .map(({ el }) => el);
}

/**
 * The part of the strip a tile shows in: the scroller's inner box less the arrows, which lie over
 * its ends where more tiles lie (barra.css gives their width as --seta-faixa).
 */
function faixaVisivel(rolagem: HTMLElement, antes: boolean, depois: boolean): { inicio: number; fim: number } {
  const seta = parseFloat(getComputedStyle(rolagem).getPropertyValue('--seta-faixa')) || 0;
  const inicio = rolagem.getBoundingClientRect().left + rolagem.clientLeft;
  return { inicio: inicio + (antes ? seta : 0), fim: inicio + rolagem.clientWidth - (depois ? seta : 0) };
}

/** What lies past each end of the strip, from its scroll. */
function bordasDa(rolagem: HTMLElement): BordasDaFaixa {
  const max = rolagem.scrollWidth - rolagem.clientWidth;
  const transborda = max > 1;
  return {
    transborda,
    antes: transborda && rolagem.scrollLeft > 1,
    depois: transborda && max - rolagem.scrollLeft > 1,
  };
}

/**
 * Hides each tile the strip's visible range cuts and shows the others, unless `esconder` is false
 * (edit mode, a drag under way), which shows every tile. Gives what lies past each end.
 */
export function marcarFaixa(rolagem: HTMLElement, esconder: boolean): BordasDaFaixa {
  const b = bordasDa(rolagem);
  const { inicio, fim } = faixaVisivel(rolagem, b.antes, b.depois);
  for (const el of ladrilhosDaFaixa(rolagem)) {
    if (el.classList.contains('puxado')) continue;
    const r = el.getBoundingClientRect();
    const cortado = r.left < inicio - tolerancia || r.right > fim + tolerancia;
    el.toggleAttribute(atributoForaDaVista, esconder && b.transborda && cortado);
  }
  return b;
}

/**
 * Where an arrow takes the strip: one visible range further, so that the first tile cut at that
 * end comes whole against the other end, past the arrow that will lie there, and no tile is
 * skipped. Null when nothing lies there.
 */
export function destinoDaSeta(rolagem: HTMLElement, lado: LadoDaFaixa): number | null {
  const b = bordasDa(rolagem);
  if (!b[lado]) return null;
  const max = rolagem.scrollWidth - rolagem.clientWidth;
  const agora = faixaVisivel(rolagem, b.antes, b.depois);
  // Once moved, more tiles lie behind the end the strip moved away from.
  const depois = faixaVisivel(rolagem, lado === 'depois' || b.antes, lado === 'antes' || b.depois);
  const caixas = ladrilhosDaFaixa(rolagem).map((el) => el.getBoundingClientRect());
  let delta: number;
  if (lado === 'depois') {
    const alvo = caixas.find((r) => r.right > agora.fim + tolerancia);
    delta = alvo && alvo.left - depois.inicio > 1 ? alvo.left - depois.inicio : rolagem.clientWidth;
  } else {
    const alvo = [...caixas].reverse().find((r) => r.left < agora.inicio - tolerancia);
    delta = alvo && depois.fim - alvo.right > 1 ? alvo.right - depois.fim : -rolagem.clientWidth;
  }
  return Math.min(max, Math.max(0, rolagem.scrollLeft + delta));
}

export function rolarPelaSeta(rolagem: HTMLElement, lado: LadoDaFaixa): void {
  const destino = destinoDaSeta(rolagem, lado);
  if (destino === null) return;
  pararRolagem();
  rolagem.scrollTo({ left: destino, behavior: movimentoReduzido() ? 'auto' : 'smooth' });
}

const semTransbordar: BordasDaFaixa = { transborda: false, antes: false, depois: false };

interface LugarDaFaixa {
  distanciaDoFim: number;
  medidas: string;
  /** The place lies before the strip's start: it stays at the start until a layout makes room. */
  preso: boolean;
}

/**
 * Keeps the strip's place counted from its right end, where the clock sits: at first the end is in
 * view, and a change of layout (a tile added or resized, a panel opening, the window resized) puts
 * the strip back where the user left it instead of where the browser clamped it. A scroll with the
 * layout unchanged is the user's (wheel, arrow, focus) and becomes the place to keep; so is any
 * place during a drag (`seguir`), which moves the strip under the pointer.
 */
function manterLugar(rolagem: HTMLElement, lugar: LugarDaFaixa, seguir: boolean): void {
  const max = Math.max(0, rolagem.scrollWidth - rolagem.clientWidth);
  // The tiles' row and the room it has; the arrows coming and going change neither.
  const faixa = rolagem.querySelector<HTMLElement>(':scope > .widgets');
  const medidas = `${faixa?.offsetWidth ?? rolagem.scrollWidth} ${rolagem.clientWidth}`;
  if (medidas === lugar.medidas || seguir) {
    lugar.medidas = medidas;
    // The browser's own scroll to the start, after a layout that left no room for the place.
    if (lugar.preso && rolagem.scrollLeft <= tolerancia) return;
    lugar.preso = false;
    lugar.distanciaDoFim = max - rolagem.scrollLeft;
    return;
  }
  lugar.medidas = medidas;
  lugar.preso = lugar.distanciaDoFim > max;
  const alvo = Math.max(0, max - lugar.distanciaDoFim);
  if (Math.abs(rolagem.scrollLeft - alvo) > tolerancia) rolagem.scrollLeft = alvo;
}

/**
 * Keeps the tiles' marks and the strip's ends current: at every scroll, size change of the strip or
 * its tiles, and tile added, removed or replaced; and the strip's place (`manterLugar`). The
 * scroller's classes "mais-antes" and "mais-depois" follow the ends, in edit mode too, where every
 * tile shows and the arrows cover the parts cut at the ends.
 */
export function useRolagemDaFaixa(rolagem: HTMLElement | null, editando: boolean): BordasDaFaixa {
  const [bordas, setBordas] = useState<BordasDaFaixa>(semTransbordar);
  const lugar = useRef<LugarDaFaixa>({ distanciaDoFim: 0, medidas: '', preso: false });
  useEffect(() => {
    if (!rolagem) return;
    const faixa = rolagem.querySelector(':scope > .widgets');
    let quadro: number | null = null;
    lugar.current.medidas = '';
    const marcar = () => {
      quadro = null;
      const arrastando = rolagem.querySelector('.puxado, .arrastando') !== null;
      manterLugar(rolagem, lugar.current, arrastando);
      const b = marcarFaixa(rolagem, !editando && !arrastando);
      rolagem.classList.toggle('mais-antes', b.antes);
      rolagem.classList.toggle('mais-depois', b.depois);
      setBordas((a) => (a.transborda === b.transborda && a.antes === b.antes && a.depois === b.depois ? a : b));
    };
    // DOM changes come in bursts: one marking per frame. A scroll marks at once, so a tile shows
    // in the same frame that brings it whole. Size changes are told once per frame, after layout
    // and before paint: marking there means a resized strip never paints a tile it cuts (the mark
    // changes only opacity, so it lays nothing out again).
    const agendar = () => {
      if (quadro === null) quadro = requestAnimationFrame(marcar);
    };
    const marcarJa = () => {
      if (quadro !== null) cancelAnimationFrame(quadro);
      marcar();
    };
    marcar();
    rolagem.addEventListener('scroll', marcar, { passive: true });
    const tamanhos = typeof ResizeObserver === 'function' ? new ResizeObserver(marcarJa) : null;
    const observar = () => {
      if (!tamanhos) return;
      tamanhos.disconnect();
      tamanhos.observe(rolagem);
      if (faixa) tamanhos.observe(faixa);
      for (const el of rolagem.querySelectorAll(':scope > .widgets > .widget-casca > *')) tamanhos.observe(el);
    };
    const dom = new MutationObserver(() => {
      observar();
      agendar();
    });
    if (faixa) dom.observe(faixa, { childList: true, subtree: true });
    observar();
    return () => {
      rolagem.removeEventListener('scroll', marcar);
      tamanhos?.disconnect();
      dom.disconnect();
      if (quadro !== null) cancelAnimationFrame(quadro);
      for (const el of rolagem.querySelectorAll(`[${atributoForaDaVista}]`)) el.removeAttribute(atributoForaDaVista);
    };
  }, [rolagem, editando]);
  return bordas;
}
