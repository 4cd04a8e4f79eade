// Rules of the performance widget and the chart tiles: the reply of `medidas`, the compact
// form, the switches and the geometry of the one-minute chart.
import type { Registro } from '../base';
import type { FormatoDesempenho, MedidaDesempenho, OpcoesDesempenho } from './opcoes';

/** One sample of the back end (`medidas`). */
export type Medidas = Registro<'Medidas'>;

/** A figure of the reply: a value the back end couldn't write (null) counts as 0. */
export const numero = (v: number | null | undefined): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export function serie(v: readonly (number | null)[] | undefined): number[] {
  return Array.isArray(v) ? v.map(numero) : [];
}

/** Compact with "compacto", or at the small bar size unless "detalhado". */
export function ehCompacto(formato: FormatoDesempenho, tamanho: unknown): boolean {
  if (formato === 'compacto') return true;
  if (formato === 'detalhado') return false;
  return tamanho === 'pequena';
}

/** A switch can't be turned off while it is the only one on. */
export function podeDesligar(o: OpcoesDesempenho, medida: MedidaDesempenho): boolean {
  const ligadas = (['cpu', 'memoria', 'rede'] as const).filter((m) => o[m]);
  return !(o[medida] && ligadas.length === 1);
}

export const alertaDesempenho = 90;

// The one-minute chart: a 240 × 48 area with room for 60 points, right-aligned.
export const larguraMinuto = 240;
export const baseMinuto = 47;
const alturaUtil = 46;
const pontosMinuto = 60;

export interface SerieMinuto {
  valores: readonly number[];
  tom?: 'recebido' | 'enviado';
}

/**
 * The lowest scale of the network charts (bytes per second): an idle line's few bytes stay near
 * the floor instead of spiking to the top while the figure reads 0.0 B/s.
 */
export const pisoDaRede = 64 * 1024;

/** The scale: the given maximum, else the largest value of all series, at least `piso`. */
export function escalaMinuto(series: readonly SerieMinuto[], maximo?: number, piso = 1): number {
  if (maximo !== undefined && maximo > 0) return maximo;
  let m = piso;
  for (const s of series) for (const v of s.valores.slice(-pontosMinuto)) if (v > m) m = v;
  return m;
}

export interface DesenhoMinuto {
  /** A single value: a dot at the right edge. */
  ponto?: { x: number; y: number };
  linha?: string;
  area?: string;
}

const uma = (x: number) => Math.round(x * 10) / 10;

export function desenhoMinuto(valores: readonly number[], maximo: number): DesenhoMinuto {
  const v = valores.slice(-pontosMinuto);
  const n = v.length;
  if (n === 0) return {};
  const passo = larguraMinuto / (pontosMinuto - 1);
  const y = (x: number) => uma(baseMinuto - (Math.min(maximo, Math.max(0, x)) / maximo) * alturaUtil);
  if (n === 1) return { ponto: { x: larguraMinuto, y: y(v[0]) } };
  const inicio = (pontosMinuto - n) * passo;
  const pontos = v.map((x, i) => `${uma(inicio + i * passo)} ${y(x)}`);
  const linha = `M${pontos.join('L')}`;
  return { linha, area: `${linha}L${larguraMinuto} ${baseMinuto}L${uma(inicio)} ${baseMinuto}Z` };
}

/** The chart tiles' readings: what each shows of a sample. */
export type LeituraGrafico = 'cpu' | 'memoria' | 'baixando';

export const maximoDoGrafico: Readonly<Record<LeituraGrafico, number>> = {
  cpu: 100,
  memoria: 100,
  baixando: pisoDaRede,
};

export const pontosDoGrafico = 30;
