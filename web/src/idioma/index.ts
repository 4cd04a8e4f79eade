// The page's language state, the translator and the number formats shared by the widgets.
import type { Registro } from '../ponte/declaracoes';
import { en, ptBR, registrarTextos, type ChaveTexto } from './dicionarios';

export type { ChaveTexto } from './dicionarios';
export { registrarTextos } from './dicionarios';

export type IdiomaInterface = 'pt-BR' | 'en';

export interface EscolhaIdioma {
  idioma: IdiomaInterface;
  formato: string;
  hora24?: boolean;
  segundos: boolean;
}

/** What the page takes of idioma_windows: a field the back end doesn't give reads as unknown. */
export type RespostaIdiomaWindows = Partial<Registro<'IdiomaWindows'>>;

export const nomeProduto = 'Velunor';
export const nomeFabricante = 'Quenmar Labs';

const inicial: EscolhaIdioma = { idioma: 'pt-BR', formato: 'pt-BR', segundos: false };
let estado: EscolhaIdioma = { ...inicial };

export function escolherIdioma(
  idiomaConfig: unknown,
  resposta: RespostaIdiomaWindows | null | undefined,
): EscolhaIdioma {
  const r = resposta ?? {};
  let idioma: IdiomaInterface;
  if (idiomaConfig === 'pt-BR' || idiomaConfig === 'en') idioma = idiomaConfig;
  else
    idioma = String(r.interface ?? '')
      .toLowerCase()
      .startsWith('pt')
      ? 'pt-BR'
      : 'en';

  let formato: string;
  if (idioma === 'pt-BR') formato = 'pt-BR';
  else {
    formato = typeof r.formato === 'string' && r.formato !== '' ? r.formato : 'en-US';
    // An English interface never formats dates with Portuguese month names.
    if (formato.toLowerCase().startsWith('pt')) formato = 'en-US';
  }
  const escolha: EscolhaIdioma = { idioma, formato, segundos: r.segundos === true };
  if (r.hora24 === true || r.hora24 === false) escolha.hora24 = r.hora24;
  return escolha;
}

export function aplicarIdioma(escolha: EscolhaIdioma): void {
  estado = { ...escolha };
  if (typeof document !== 'undefined') document.documentElement.lang = escolha.idioma;
}

export const idiomaAtual = (): IdiomaInterface => estado.idioma;
export const formatoAtual = (): string => estado.formato;
/**
 * The zone dates and times are shown in: the system's own (undefined, as Intl takes it), in
 * either language, so the clocks show the machine's time wherever it is.
 */
export const fusoDaPagina = (): string | undefined => undefined;
export const preferenciasDeHora = (): { hora24?: boolean; segundos: boolean } =>
  estado.hora24 === undefined ? { segundos: estado.segundos } : { hora24: estado.hora24, segundos: estado.segundos };

/** For tests: back to the initial state. */
export function reiniciarIdioma(): void {
  aplicarIdioma(inicial);
}

export type Parametros = Record<string, string | number | boolean | null | undefined>;

function preencher(texto: string, parametros?: Parametros): string {
  if (!parametros) return texto;
  return texto.replace(/\{([A-Za-z0-9_]+)\}/g, (todo, nome: string) =>
    Object.prototype.hasOwnProperty.call(parametros, nome) ? String(parametros[nome]) : todo,
  );
}

function textoBruto(chave: string): string | undefined {
  if (estado.idioma === 'en') {
    const t = en[chave];
    if (t !== undefined) return t;
  }
  return ptBR[chave];
}

export function existeTexto(chave: string): boolean {
  return Object.prototype.hasOwnProperty.call(ptBR, chave);
}

export function traduzir(chave: ChaveTexto, parametros?: Parametros): string {
  return traduzirChave(chave, parametros);
}

function traduzirChave(chave: string, parametros?: Parametros): string {
  const t = textoBruto(chave);
  return t === undefined ? '' : preencher(t, parametros);
}

export function traduzirComPadrao(chave: string, padrao: string, parametros?: Parametros): string {
  return preencher(textoBruto(chave) ?? padrao, parametros);
}

/** Key for counts; the key + ".um" holds the text for exactly one. */
export function traduzirPlural(chave: string, n: number, parametros?: Parametros): string {
  const k = n === 1 ? `${chave}.um` : chave;
  const t = textoBruto(k);
  if (t === undefined) return '';
  return preencher(t, { n: numero(0, 3).format(n), ...parametros });
}

export interface Tradutor<K extends string> {
  t: (chave: K | ChaveTexto, parametros?: Parametros) => string;
  /** Counts: the key + ".um" holds the text for exactly one. */
  tPlural: (chave: K | ChaveTexto, n: number, parametros?: Parametros) => string;
}

/**
 * Registers an area's texts (pt-BR master, English by the same keys) in both dictionaries and
 * gives the area a translator typed by its own keys and the shell's.
 */
export function criarTradutor<P extends Record<string, string>>(
  area: string,
  pt: P,
  ingles: { [K in keyof P]?: string },
): Tradutor<keyof P & string> {
  registrarTextos(area, pt, ingles);
  return { t: traduzirChave, tPlural: traduzirPlural };
}

const formatadores = new Map<string, Intl.NumberFormat>();
function numero(casasMin: number, casasMax: number): Intl.NumberFormat {
  const k = `${estado.formato}|${casasMin}|${casasMax}`;
  let f = formatadores.get(k);
  if (!f) {
    f = new Intl.NumberFormat(estado.formato, { minimumFractionDigits: casasMin, maximumFractionDigits: casasMax });
    formatadores.set(k, f);
  }
  return f;
}

export const formatarUmaCasa = (x: number): string => numero(1, 1).format(x);
export const formatarInteiro = (x: number): string => numero(0, 0).format(x);
/** At most one decimal: 12.345 gives 12,3 and 7 gives 7 (pt-BR). */
export const formatarAteUmaCasa = (x: number): string => numero(0, 1).format(x);

export function formatarTaxa(b: number): string {
  let chave: ChaveTexto = 'desempenho.taxaBytes';
  let n = b;
  if (b >= 1024 * 1024) {
    chave = 'desempenho.taxaMega';
    n = b / (1024 * 1024);
  } else if (b >= 1024) {
    chave = 'desempenho.taxaQuilo';
    n = b / 1024;
  }
  return traduzir(chave, { n: n < 10 ? formatarUmaCasa(n) : formatarInteiro(n) });
}

export const formatarGigabytes = (b: number): string => `${formatarUmaCasa(b / 1024 ** 3)} GB`;

export function formatarDuracao(s: number): string {
  const total = Math.max(0, Math.floor(Number.isFinite(s) ? s : 0));
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const seg = String(total % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${seg}` : `${m}:${seg}`;
}

export const formatarPorcento = (x: number): string => `${Math.round(x) + 0}%`;
