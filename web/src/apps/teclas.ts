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

const CODIGOS_SUPER = new Set(['OSLeft', 'OSRight', 'MetaLeft', 'MetaRight']);
const NOMES_SUPER = new Set(['Super', 'OS', 'Meta']);

export function ehTeclaSuper(e: KeyboardEvent): boolean {
  return CODIGOS_SUPER.has(e.code ?? '') || NOMES_SUPER.has(e.key ?? '');
}

/**
 * The Windows (Super) keys held, followed from their own key events: WebKitGTK
 * reports Super as key "Super" with code "OSLeft"/"OSRight" and leaves
 * metaKey false while it is held.
 */
export class SuperSeguido {
  private readonly baixas = new Set<string>();

  observar(e: KeyboardEvent): void {
    if (!ehTeclaSuper(e) || !confiancaDoTeclado.confiavel(e)) return;
    const qual = e.code || e.key;
    if (e.type === 'keydown') this.baixas.add(qual);
    else if (e.type === 'keyup') this.baixas.delete(qual);
  }

  /** A key-up lost while the window had no focus must not leave Super held. */
  limpar(): void {
    this.baixas.clear();
  }

  get baixo(): boolean {
    return this.baixas.size > 0;
  }
}

export function teclaDeAtalho(e: KeyboardEvent, superBaixo = false): TeclaAtalho | null {
  if (!confiancaDoTeclado.confiavel(e)) return null;
  if (!(e.metaKey || superBaixo) || e.ctrlKey || e.altKey || e.isComposing) return null;
  const m = /^Digit([0-9])$/.exec(e.code ?? '');
  if (!m) return null;
  const d = Number(m[1]);
  return { n: d === 0 ? 10 : d, nova: e.shiftKey, repetida: e.repeat };
}
