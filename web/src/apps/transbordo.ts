// When the app pieces don't fit the strip: they shrink down to their smallest width, and past that the
// last ones leave the strip for its overflow control, whose panel lists them.
import { useLayoutEffect, useState } from 'preact/hooks';
import type { EntradaPeca, PecaApp } from './modelo';

/** The subject of the overflow panel: the entries from index `desde` on. */
export const prefixoMaisApps = 'apps-mais-';
export const assuntoMaisApps = (desde: number) => `${prefixoMaisApps}${desde}`;
export const larguraMaisApps = 280;
export const alturaMaisApps = (n: number) => Math.min(560, 16 + 40 * n);

/**
 * How many of `n` entries the strip shows whole when it has `sala` pixels, each entry and the overflow
 * control at least `minima` wide, `vao` between them: all when all fit, else as many as fit beside the
 * control. An unmeasured strip (no room known yet) shows them all.
 */
export function pecasAVista(n: number, sala: number, minima: number, vao: number): number {
  if (!Number.isFinite(sala) || !(minima > 0)) return n;
  const cabem = Math.floor((Math.max(0, sala) + vao) / (minima + vao) + 1e-6);
  return n <= cabem ? n : Math.max(0, cabem - 1);
}

/** The app pieces behind the entries from `desde` on, a group giving its members. */
export function pecasEscondidas(entradas: readonly EntradaPeca[], desde: number): PecaApp[] {
  return entradas.slice(Math.max(0, desde)).flatMap((e) => (e.tipo === 'app' ? [e.grupo] : e.membros));
}

const px = (v: string) => {
  const n = parseFloat(v);
  return Number.isFinite(n) ? n : 0;
};

/**
 * The strip's room: its maximum width, a percentage taken of the bar's inner width, less what its
 * other children (a note about missing windows) take.
 */
function salaDaFaixa(faixa: HTMLElement, barra: HTMLElement): number {
  const s = getComputedStyle(faixa);
  const vao = px(s.columnGap);
  let sala: number;
  if (s.maxWidth.endsWith('%')) {
    const b = getComputedStyle(barra);
    sala = ((barra.clientWidth - px(b.paddingLeft) - px(b.paddingRight)) * px(s.maxWidth)) / 100;
  } else if (s.maxWidth === 'none') {
    sala = Infinity;
  } else {
    sala = px(s.maxWidth);
  }
  for (const filho of Array.from(faixa.children))
    if (!filho.classList.contains('app') && !filho.classList.contains('app-mais'))
      sala -= filho.getBoundingClientRect().width + vao;
  return sala;
}

/**
 * How many of the `n` entries the strip shows, measured again whenever the bar's width or the count
 * changes. The strip also carries the width every entry would take at full size, `data-largura-toda`,
 * which the floating bar sizes its window by: measured from what is shown, the window would shrink
 * with each piece that left the strip.
 */
export function usePecasAVista(faixa: HTMLElement | null, barra: HTMLElement | null, n: number): number {
  const [aVista, setAVista] = useState(n);
  useLayoutEffect(() => {
    if (!faixa || !barra) return;
    const medir = () => {
      const s = getComputedStyle(faixa);
      const vao = px(s.columnGap);
      const inteira = px(s.getPropertyValue('--ladrilho-altura'));
      faixa.dataset.larguraToda = String(Math.max(0, n * (inteira + vao) - vao));
      setAVista(pecasAVista(n, salaDaFaixa(faixa, barra), px(s.getPropertyValue('--app-minima')), vao));
    };
    medir();
    if (typeof ResizeObserver !== 'function') return;
    const tamanhos = new ResizeObserver(medir);
    tamanhos.observe(barra);
    return () => tamanhos.disconnect();
  }, [faixa, barra, n]);
  return Math.min(aVista, n);
}
