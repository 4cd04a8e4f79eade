// Texts of the widgets in this folder. Each family keeps its keys in its own textos.ts; they are
// looked up in the master dictionary first, so merging them into it changes nothing on screen.
import { existeTexto, formatoAtual, idiomaAtual, traduzir, traduzirPlural, type ChaveTexto, type Parametros } from '../idioma';
import * as calculadora from './calculadora/textos';
import * as notas from './notas/textos';
import * as relogios from './relogios/textos';
import * as sol from './sol/textos';
import * as temporizadores from './temporizadores/textos';

export const ptWidgets = {
  ...relogios.pt,
  ...temporizadores.pt,
  ...notas.pt,
  ...calculadora.pt,
  ...sol.pt,
} as const;

export const enWidgets: { [K in keyof typeof ptWidgets]?: string } = {
  ...relogios.en,
  ...temporizadores.en,
  ...notas.en,
  ...calculadora.en,
  ...sol.en,
};

export type ChaveWidget = keyof typeof ptWidgets;

function proprio(chave: string): string | undefined {
  const pt = (ptWidgets as Record<string, string>)[chave];
  if (pt === undefined) return undefined;
  return idiomaAtual() === 'en' ? ((enWidgets as Record<string, string | undefined>)[chave] ?? pt) : pt;
}

// Same placeholder rule as the master translator: unknown names stay as written.
function preencher(texto: string, parametros?: Parametros): string {
  if (!parametros) return texto;
  return texto.replace(/\{([A-Za-z0-9_]+)\}/g, (todo, nome: string) =>
    Object.prototype.hasOwnProperty.call(parametros, nome) ? String(parametros[nome]) : todo,
  );
}

export function t(chave: ChaveWidget | ChaveTexto, parametros?: Parametros): string {
  if (existeTexto(chave)) return traduzir(chave as ChaveTexto, parametros);
  return preencher(proprio(chave) ?? '', parametros);
}

export function tPlural(chave: ChaveWidget | ChaveTexto, n: number, parametros?: Parametros): string {
  if (existeTexto(chave)) return traduzirPlural(chave, n, parametros);
  const texto = proprio(n === 1 ? `${chave}.um` : chave) ?? '';
  const num = new Intl.NumberFormat(formatoAtual(), { maximumFractionDigits: 3 }).format(n);
  return preencher(texto, { n: num, ...parametros });
}
