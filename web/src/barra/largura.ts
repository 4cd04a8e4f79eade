// The content width of the floating bar, which the back end sizes the window to.
const num = (v: string) => {
  const n = parseFloat(v);
  return Number.isFinite(n) ? n : 0;
};

function vao(el: Element): number {
  const s = getComputedStyle(el);
  return num(s.columnGap);
}

/** Width of the bar's content in CSS pixels, clipped parts of the app strip included. */
export function medirConteudo(barra: HTMLElement): number {
  const s = getComputedStyle(barra);
  let total = num(s.paddingLeft) + num(s.paddingRight) + num(s.borderLeftWidth) + num(s.borderRightWidth);
  const gap = vao(barra);
  let primeiro = true;
  for (const filho of Array.from(barra.children)) {
    if (filho.classList.contains('vidro')) continue;
    if (!primeiro) total += gap;
    primeiro = false;
    const faixa = filho.classList.contains('widgets-rolagem') ? filho.querySelector(':scope > .widgets') : null;
    if (faixa) {
      let itens = 0;
      let soma = 0;
      for (const item of Array.from(faixa.children)) {
        const partes = item.classList.contains('widget-casca') ? Array.from(item.children) : [item];
        for (const p of partes) {
          soma += p.getBoundingClientRect().width;
          itens++;
        }
      }
      total += soma + vao(faixa) * Math.max(0, itens - 1);
    } else {
      // The app strip counts every piece at full size, also those its overflow control holds.
      const toda = Number((filho as HTMLElement).dataset.larguraToda);
      total += Math.max((filho as HTMLElement).scrollWidth, Number.isFinite(toda) ? toda : 0);
    }
  }
  return total;
}

/** Physical pixels sent to the back end for a measured CSS width. */
export function larguraFisica(css: number, escala: number): number {
  return Math.ceil((css + 2) * escala);
}
