// System accent colours and the text colour that reads on them.
import type { Registro } from '../ponte/declaracoes';

export type CoresSistema = Registro<'CoresSistema'>;

const corValida = /^#[0-9a-fA-F]{6}$/;

function linear(c: number): number {
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/** Relative luminance (0..1) of a "#rrggbb" colour. */
export function luminancia(cor: string): number {
  const canal = (i: number) => linear(parseInt(cor.slice(i, i + 2), 16) / 255);
  return 0.2126 * canal(1) + 0.7152 * canal(3) + 0.0722 * canal(5);
}

/** White or black, whichever contrasts more; white wins a tie. */
export function corDoTexto(cor: string): '#ffffff' | '#000000' {
  const l = luminancia(cor);
  return 1.05 / (l + 0.05) >= (l + 0.05) / 0.05 ? '#ffffff' : '#000000';
}

/** Takes the colours as they come (each checked before use); none clears them. */
export function aplicarCoresSistema(cores: Partial<Record<keyof CoresSistema, unknown>> | null | undefined): void {
  const raiz = document.documentElement;
  for (const qual of ['claro', 'escuro'] as const) {
    const v = cores ? cores[qual] : undefined;
    if (typeof v === 'string' && corValida.test(v)) {
      raiz.style.setProperty(`--windows-${qual}`, v);
      raiz.style.setProperty(`--sobre-windows-${qual}`, corDoTexto(v));
    } else {
      raiz.style.removeProperty(`--windows-${qual}`);
      raiz.style.removeProperty(`--sobre-windows-${qual}`);
    }
  }
  raiz.setAttribute('data-transparencia', cores && cores.transparencia === true ? 'sim' : 'nao');
}

/** Style properties for the element that wraps one widget's tile, panel or card. */
export function coresDoWidget(id: string): Record<string, string> {
  return {
    '--cor-widget': `var(--cor-${id}, var(--destaque))`,
    '--sobre-cor-widget': `var(--sobre-cor-${id}, var(--sobre-destaque))`,
  };
}
