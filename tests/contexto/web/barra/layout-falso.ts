// A tiny layout for happy-dom, which lays nothing out: app pieces and tiles 40 px wide in a row.
const largura = 40;
const inicio = 100;

function deslocado(el: HTMLElement): number {
  const m = /translateX\((-?[\d.]+)px\)/.exec(el.style.transform || '');
  return m ? parseFloat(m[1]) : 0;
}

function indice(el: HTMLElement): number {
  const pai = el.parentElement;
  if (!pai) return -1;
  if (el.matches('.apps > .app')) return Array.from(pai.children).indexOf(el);
  if (el.matches('.widgets > .editavel')) {
    const irmaos = Array.from(pai.querySelectorAll(':scope > .editavel'));
    return irmaos.length - 1 - irmaos.indexOf(el);
  }
  if (el.matches('.widget-casca > *') && el === pai.firstElementChild) {
    const faixa = pai.parentElement!;
    const cascas = Array.from(faixa.querySelectorAll(':scope > .widget-casca'));
    return cascas.length - 1 - cascas.indexOf(pai);
  }
  return -1;
}

export function instalarLayoutFalso(): () => void {
  const original = Element.prototype.getBoundingClientRect;
  Element.prototype.getBoundingClientRect = function (this: Element) {
    const el = this as HTMLElement;
    const i = indice(el);
    if (i < 0) return original.call(this);
    const left = inicio + i * largura + deslocado(el);
    return {
      left,
      right: left + largura,
      width: largura,
      top: 0,
      bottom: 40,
      height: 40,
      x: left,
      y: 0,
      toJSON() {},
    } as DOMRect;
  };
  return () => {
    Element.prototype.getBoundingClientRect = original;
  };
}

/** Client x of the point a fraction of the way across the n-th box. */
export const pontoDe = (n: number, fracao = 0.5) => inicio + n * largura + fracao * largura;
