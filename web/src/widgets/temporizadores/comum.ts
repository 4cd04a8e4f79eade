import { useEffect, useRef } from 'preact/hooks';

/** Only the bar window writes a finish, so several open windows never write it twice. */
export function ehJanelaDaBarra(): boolean {
  return document.documentElement.classList.contains('janela-barra');
}

/** A failed save leaves the optimistic copy until the next configuration event. */
export function salvarSilencioso(p: unknown): void {
  void Promise.resolve(p).catch(() => {});
}

/** Writes the finish of a running count once per run, from the bar window only. */
export function useFimNaBarra<T>(fim: Partial<T> | null, fimEm: number | null | undefined, escrever: (m: Partial<T>) => unknown) {
  const escrito = useRef<number | null>(null);
  useEffect(() => {
    if (!fim || fimEm == null || !ehJanelaDaBarra() || escrito.current === fimEm) return;
    escrito.current = fimEm;
    salvarSilencioso(escrever(fim));
  });
}
