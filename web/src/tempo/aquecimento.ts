// The page's first date formatter loads the process's calendar, zone and pattern data: a fixed
// cost of tens of milliseconds that whichever formatter comes first pays, in the bar's case in the
// middle of its first render. That data belongs to the process, not to one script context, so a
// worker that builds one formatter at the page's start pays it while the page evaluates its code and
// waits for its first answers; the page's own first formatter then finds it loaded.
import { registrarFalha } from '../log';

export interface TrabalhadorDeAquecimento {
  onmessage: ((e: MessageEvent) => void) | null;
  onerror: ((e: ErrorEvent) => void) | null;
  terminate(): void;
}

export function aquecerFormatos(
  criar: (() => TrabalhadorDeAquecimento) | null = typeof Worker === 'function'
    ? () => new Worker(new URL('./aquecimento-trabalhador.ts', import.meta.url), { type: 'module' })
    : null,
): void {
  // Without workers (the tests' DOM) the first formatter pays it, as before.
  if (!criar) return;
  let w: TrabalhadorDeAquecimento;
  try {
    w = criar();
  } catch (e) {
    registrarFalha('pagina', 'aquecer os formatos de data')(e);
    return;
  }
  w.onmessage = () => w.terminate();
  w.onerror = (e) => {
    w.terminate();
    registrarFalha('pagina', 'aquecer os formatos de data')(e.message || 'o trabalhador não carregou');
  };
}
