// The page's log: lines go to the program's log through `widget_log`; a few also go to the console.
import { invoke } from '../ponte';

export type NivelLog = 'info' | 'aviso' | 'erro';

/** Failure text of anything a promise may reject with. */
export function mensagemDe(e: unknown): string {
  if (typeof e === 'string') return e;
  if (e instanceof Error) return e.message;
  return String(e);
}

export type SaidaConsole = (nivel: NivelLog, texto: string) => void;

const consolePadrao: SaidaConsole = (nivel, texto) => {
  // The one place the page writes to the console.
  // eslint-disable-next-line no-console
  (nivel === 'erro' ? console.error : nivel === 'aviso' ? console.warn : console.log)(texto);
};
let saidaConsole: SaidaConsole = consolePadrao;

/** Tests collect console lines instead of printing them; null puts the console back. */
export function trocarSaidaConsole(f: SaidaConsole | null): void {
  saidaConsole = f ?? consolePadrao;
}

/** A line for whoever watches the page's console (the log itself has its own copy). */
export function escreverNoConsole(texto: string, nivel: NivelLog = 'info'): void {
  saidaConsole(nivel, texto);
}

/** Fire and forget: the line goes to the program's log; when even that fails, to the console. */
export function registrarLog(area: string, nivel: NivelLog, msg: string): void {
  invoke('widget_log', { widget: area, nivel, msg }).catch((e: unknown) =>
    saidaConsole('aviso', `widget_log falhou (${area}: ${msg}): ${mensagemDe(e)}`),
  );
}

/** Logs and also writes the line to the console. */
export function registrarNoConsoleELog(area: string, nivel: NivelLog, msg: string): void {
  escreverNoConsole(msg, nivel);
  registrarLog(area, nivel, msg);
}

const jaRegistradas = new Set<string>();

/** The same failure text of the same action is logged once per page, so a command that
 *  keeps failing (a facility this system lacks) doesn't fill the log. */
export function registrarUmaVez(area: string, nivel: NivelLog, msg: string): void {
  const chave = `${area}\n${msg}`;
  if (jaRegistradas.has(chave)) return;
  jaRegistradas.add(chave);
  registrarLog(area, nivel, msg);
}

/** A rejection handler for calls whose failure changes nothing on screen: logged once per text. */
export function registrarFalha(area: string, acao: string): (e: unknown) => void {
  return (e) => registrarUmaVez(area, 'aviso', `${acao}: ${mensagemDe(e)}`);
}

/** For tests. */
export function esquecerRegistrosUnicos(): void {
  jaRegistradas.clear();
}
