// Input state of the calculator panel and the formats of its results.
import { avaliarExpressao } from './logica-avaliar';

export interface EntradaHistorico {
  conta: string;
  resultado: number;
}

export interface EstadoCalculadora {
  entrada: string;
  /** The expression just evaluated, or null. */
  marca: string | null;
}

export const maximoHistorico = 20;
export const estadoInicial: EstadoCalculadora = { entrada: '', marca: null };

/** Keypad rows, as shown. */
export const teclado: string[][] = [
  ['7', '8', '9', '÷'],
  ['4', '5', '6', '×'],
  ['1', '2', '3', '\u2212'],
  ['0', ',', '%', '+'],
  ['C', '⌫', '(', '='],
];

const caracteresAceitos = '0123456789.,+-\u2212*×/÷^%()';
const somenteExpressao = /^[0-9\s.,+\-\u2212*×/÷^%()]+$/u;

export function formatarResultado(n: number, locale: string): string {
  return new Intl.NumberFormat(locale, { maximumFractionDigits: 10 }).format(n);
}

export function resultadoParaEntrada(n: number): string {
  return new Intl.NumberFormat('en-US', { useGrouping: false, maximumSignificantDigits: 17 }).format(n);
}

export function inserir(e: EstadoCalculadora, k: string): EstadoCalculadora {
  if (e.marca !== null && /^[0-9.,(]/.test(k)) return { entrada: k, marca: null };
  return { entrada: e.entrada + k, marca: null };
}

export function apagarUltimo(e: EstadoCalculadora): EstadoCalculadora {
  const chars = Array.from(e.entrada);
  chars.pop();
  return { entrada: chars.join(''), marca: null };
}

export function limpar(): EstadoCalculadora {
  return { entrada: '', marca: null };
}

/** Evaluates; null when "=" does nothing (no result, or evaluated already). */
export function avaliar(
  e: EstadoCalculadora,
  historico: EntradaHistorico[],
): { estado: EstadoCalculadora; historico: EntradaHistorico[] } | null {
  if (e.marca !== null) return null;
  const r = avaliarExpressao(e.entrada);
  if (r === null) return null;
  return {
    estado: { entrada: resultadoParaEntrada(r), marca: e.entrada },
    historico: [...historico, { conta: e.entrada, resultado: r }].slice(-maximoHistorico),
  };
}

export function usarResultado(resultado: number): EstadoCalculadora {
  return { entrada: resultadoParaEntrada(resultado), marca: null };
}

/** The pasted text when it is made only of expression characters, else null. */
export function textoColado(texto: string): string | null {
  const t = texto.trim();
  return t !== '' && somenteExpressao.test(t) ? t : null;
}

/** First display line. */
export function linhaExpressao(e: EstadoCalculadora): string {
  return e.marca !== null ? `${e.marca} =` : e.entrada;
}

/** Second display line: the live result. */
export function linhaResultado(e: EstadoCalculadora, locale: string): string {
  if (e.entrada === '') return '0';
  const r = avaliarExpressao(e.entrada);
  return r === null ? '—' : formatarResultado(r, locale);
}

export type AcaoTecla =
  { tipo: 'inserir'; texto: string } | { tipo: 'avaliar' } | { tipo: 'apagar' } | { tipo: 'limpar' };

export interface Tecla {
  key: string;
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
  isComposing?: boolean;
}

/** What a key press on the panel does, or null to leave the key alone. */
export function acaoDaTecla(t: Tecla, focoNaRaiz: boolean): AcaoTecla | null {
  if (t.ctrlKey || t.altKey || t.metaKey || t.isComposing) return null;
  if (t.key === '=') return { tipo: 'avaliar' };
  if (t.key === 'Enter') return focoNaRaiz ? { tipo: 'avaliar' } : null;
  if (t.key === 'Backspace') return { tipo: 'apagar' };
  if (t.key === 'Delete') return { tipo: 'limpar' };
  if (t.key.length === 1 && caracteresAceitos.includes(t.key)) return { tipo: 'inserir', texto: t.key };
  return null;
}
