// A refused command as the page sees it: the back end's text, for people and the log, and its
// kind, for code. The page tells failures apart by the kind only, so the back end may reword a
// text without changing what any view shows.
import { tiposDeErro, type TipoDeErro } from './contrato';

export type { TipoDeErro } from './contrato';

/** What a command's promise rejects with. */
export class ErroDoComando extends Error {
  readonly tipo: TipoDeErro;

  constructor(texto: string, tipo: TipoDeErro = 'falha') {
    super(texto);
    this.name = 'ErroDoComando';
    this.tipo = tipo;
  }

  /** The text alone, as a log line or a message quotes it. */
  override toString(): string {
    return this.message;
  }
}

const conhecidos: ReadonlySet<string> = new Set(tiposDeErro);

/** A kind the contract lists; any other word from outside counts as a plain failure. */
export function tipoValido(tipo: unknown): TipoDeErro {
  return typeof tipo === 'string' && conhecidos.has(tipo) ? (tipo as TipoDeErro) : 'falha';
}

function textoDe(e: unknown): string {
  if (typeof e === 'string') return e;
  if (e instanceof Error) return e.message;
  return String(e);
}

/** A refusal as it crosses the bridge: the back end's `{ texto, tipo }`, or a bare text the
 *  bridge itself rejected with (no kind: a plain failure). */
export function erroDaRejeicao(e: unknown): ErroDoComando {
  if (e instanceof ErroDoComando) return e;
  if (typeof e === 'object' && e !== null && !(e instanceof Error) && 'texto' in e) {
    const r = e as { texto: unknown; tipo?: unknown };
    return new ErroDoComando(textoDe(r.texto), tipoValido(r.tipo));
  }
  return new ErroDoComando(textoDe(e));
}

/** The kind of any failure a page holds: a command's refusal carries one; anything else (the
 *  page's own errors, a text) is a plain failure. */
export function tipoDoComando(e: unknown): TipoDeErro {
  return e instanceof ErroDoComando ? e.tipo : 'falha';
}
