// Windows-plus-digit pressed while the bar window has the keyboard focus.
export interface TeclaAtalho {
  n: number;
  nova: boolean;
  repetida: boolean;
}

/** Only real key presses count; tests replace the check. */
export const confiancaDoTeclado = {
  confiavel: (e: Event): boolean => e.isTrusted,
};

export function teclaDeAtalho(e: KeyboardEvent): TeclaAtalho | null {
  if (!confiancaDoTeclado.confiavel(e)) return null;
  if (!e.metaKey || e.ctrlKey || e.altKey || e.isComposing) return null;
  const m = /^Digit([0-9])$/.exec(e.code ?? '');
  if (!m) return null;
  const d = Number(m[1]);
  return { n: d === 0 ? 10 : d, nova: e.shiftKey, repetida: e.repeat };
}
