// Exchange rates, interest and inflation from the central bank's open-data series, crypto prices
// from the exchange's public market data: the reads and the formats the views show them with.
import { formatoAtual, type ContextoBusca } from '../base';
import { t } from './textos';

/** The hosts the back end allows for these widgets. */
export const hostBancoCentral = 'api.bcb.gov.br';
export const hostCripto = 'api.binance.com';

export const enderecoDaSerie = (serie: number, n: number): string =>
  `https://${hostBancoCentral}/dados/serie/bcdata.sgs.${serie}/dados/ultimos/${n}?formato=json`;

export type IdMoeda = 'dolar' | 'euro' | 'libra';
export type IdTaxa = 'selic' | 'ipca';

export const moedas: Readonly<Record<IdMoeda, { serie: number; simbolo: string; icone: 'dinheiro' | 'cambio' }>> = {
  dolar: { serie: 1, simbolo: 'US$', icone: 'dinheiro' },
  euro: { serie: 21619, simbolo: '€', icone: 'cambio' },
  libra: { serie: 21623, simbolo: '£', icone: 'cambio' },
};
export const taxas: Readonly<Record<IdTaxa, { serie: number }>> = { selic: { serie: 432 }, ipca: { serie: 13522 } };

export interface LeituraMoeda {
  valor: number;
  data: string;
  historico: number[];
}
export interface LeituraTaxa {
  valor: number;
  data: string;
}
export interface LeituraConversor {
  dolar: number;
  euro: number;
  libra: number;
  data: string;
}

interface PontoSerie {
  data?: unknown;
  valor?: unknown;
}

/** A series value ("5.1234") as a number; anything else (an empty text, a missing value) is NaN. */
export function numeroDaSerie(v: unknown): number {
  if (typeof v === 'number') return v;
  if (typeof v !== 'string' || v.trim() === '') return NaN;
  return Number(v);
}

const pontos = (r: unknown): PontoSerie[] => (Array.isArray(r) ? (r as PontoSerie[]) : []);
const semDados = () => new Error(t('dinheiro.semDados'));

export async function lerMoeda(ctx: ContextoBusca, id: IdMoeda): Promise<LeituraMoeda> {
  const r = pontos(await ctx.json(enderecoDaSerie(moedas[id].serie, 20), { validadeSeg: 1800 }));
  const historico = r.map((p) => numeroDaSerie(p.valor)).filter(Number.isFinite);
  if (historico.length === 0) throw semDados();
  const ultima = r[r.length - 1];
  return {
    valor: historico[historico.length - 1],
    data: typeof ultima?.data === 'string' ? ultima.data : '',
    historico,
  };
}

export async function lerTaxa(ctx: ContextoBusca, id: IdTaxa): Promise<LeituraTaxa> {
  const r = pontos(await ctx.json(enderecoDaSerie(taxas[id].serie, 1), { validadeSeg: 21600 }));
  const valor = numeroDaSerie(r[0]?.valor);
  if (!Number.isFinite(valor)) throw semDados();
  return { valor, data: typeof r[0].data === 'string' ? r[0].data : '' };
}

/** Each rate on its own: a missing one is NaN and the read still succeeds. */
export async function lerConversor(ctx: ContextoBusca): Promise<LeituraConversor> {
  const ler = (serie: number) => ctx.json(enderecoDaSerie(serie, 1), { validadeSeg: 3600 }).then(pontos);
  const [d, e, l] = await Promise.all([ler(1), ler(21619), ler(21623)]);
  return {
    dolar: numeroDaSerie(d[0]?.valor),
    euro: numeroDaSerie(e[0]?.valor),
    libra: numeroDaSerie(l[0]?.valor),
    data: typeof d[0]?.data === 'string' ? d[0].data : '',
  };
}

// ---- formats

const reais = new Map<string, Intl.NumberFormat>();
export function formatarReais(v: number, d = 2): string {
  const k = `${d}`;
  let f = reais.get(k);
  if (!f) {
    f = new Intl.NumberFormat('pt-BR', {
      style: 'currency',
      currency: 'BRL',
      minimumFractionDigits: d,
      maximumFractionDigits: d,
    });
    reais.set(k, f);
  }
  return f.format(v);
}

export const formatarNumero = (v: number, d = 2): string =>
  new Intl.NumberFormat(formatoAtual(), { minimumFractionDigits: d, maximumFractionDigits: d }).format(v);

export const formatarVariacao = (v: number): string =>
  new Intl.NumberFormat(formatoAtual(), {
    minimumFractionDigits: 1,
    maximumFractionDigits: 1,
    signDisplay: 'always',
  }).format(v);

export const textoDeCambio = (simbolo: string, v: number): string => `${simbolo} 1 = ${formatarReais(v)}`;

/** "dd/mm/aaaa" of a real calendar day, in the format locale; anything else "—". */
export function dataDaSerie(texto: string): string {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(texto);
  if (!m) return '—';
  const [dia, mes, ano] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const d = new Date(Date.UTC(ano, mes - 1, dia));
  if (d.getUTCFullYear() !== ano || d.getUTCMonth() !== mes - 1 || d.getUTCDate() !== dia) return '—';
  return new Intl.DateTimeFormat(formatoAtual(), {
    day: '2-digit',
    month: '2-digit',
    year: 'numeric',
    timeZone: 'UTC',
  }).format(d);
}

export function formatarPrecoCripto(v: number): string {
  if (!Number.isFinite(v)) return '—';
  if (v >= 1000) return formatarReais(v, 0);
  if (v >= 1) return formatarReais(v);
  return new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL', maximumSignificantDigits: 3 }).format(v);
}

/** Percent change from `de` to `para`; null when it cannot be computed. */
export function variacaoEntre(de: number | undefined, para: number): number | null {
  if (de === undefined || !Number.isFinite(de) || de === 0 || !Number.isFinite(para)) return null;
  return (para / de - 1) * 100;
}

/** Whether a currency or crypto change earns a badge (|v| of at least 0.05). */
export const mostraVariacao = (v: number | null | undefined): v is number =>
  typeof v === 'number' && Number.isFinite(v) && Math.abs(v) >= 0.05;

// ---- converter

/** The amount field as a number: "." are thousands, the first "," is the decimal point. */
export function valorDigitado(texto: string): number {
  const n = Number(texto.replace(/\./g, '').replace(',', '.'));
  return Number.isFinite(n) && texto.trim() !== '' ? n : 0;
}

export type CodigoMoeda = 'BRL' | 'USD' | 'EUR' | 'GBP';
export const codigosMoeda: readonly CodigoMoeda[] = ['BRL', 'USD', 'EUR', 'GBP'];

export const taxaDe = (d: LeituraConversor, c: CodigoMoeda): number =>
  c === 'BRL' ? 1 : c === 'USD' ? d.dolar : c === 'EUR' ? d.euro : d.libra;

/** The typed amount in each other currency (NaN where a rate is missing). */
export function converter(
  d: LeituraConversor,
  texto: string,
  de: CodigoMoeda,
): { moeda: CodigoMoeda; valor: number }[] {
  const emReais = valorDigitado(texto) * taxaDe(d, de);
  return codigosMoeda.filter((c) => c !== de).map((c) => ({ moeda: c, valor: emReais / taxaDe(d, c) }));
}

export function formatarNaMoeda(v: number, c: CodigoMoeda): string {
  if (!Number.isFinite(v)) return '—';
  if (c === 'BRL') return formatarReais(v);
  return new Intl.NumberFormat(formatoAtual(), { style: 'currency', currency: c }).format(v);
}

export function copiaDoConversor(d: LeituraConversor): string | null {
  const linhas = (['dolar', 'euro', 'libra'] as const)
    .filter((id) => Number.isFinite(d[id]))
    .map((id) => textoDeCambio(moedas[id].simbolo, d[id]));
  return linhas.length ? linhas.join('\n') : null;
}
