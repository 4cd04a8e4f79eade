// Screen time as the tile and the panel show it: durations, names, the hour and day charts.
import type { Registro } from '../base';
import { t } from './textos';

export type UsoDeApp = Registro<'UsoDeApp'>;
export type TempoDeTela = Registro<'TempoDeTela'>;

/** 0 s reads 0 min, 59 s "< 1 min", 3900 s "1 h 05 min". */
export function formatarTempo(segundos: number): string {
  const m = Math.floor(segundos / 60);
  if (segundos > 0 && m === 0) return t('ferramentas.menosDeUmMin');
  const h = Math.floor(m / 60);
  if (h > 0) return t('ferramentas.horasMin', { h, m: String(m % 60).padStart(2, '0') });
  return t('ferramentas.min', { m });
}

/** The program name without a final ".exe" (any case), its first letter upper-cased in the locale. */
export function nomeDeExibicao(nome: string, formato: string): string {
  const sem = nome.replace(/\.exe$/i, '');
  const primeiro = sem.codePointAt(0);
  if (primeiro === undefined) return sem;
  const c = String.fromCodePoint(primeiro);
  return c.toLocaleUpperCase(formato) + sem.slice(c.length);
}

/** The hour alone, as the locale writes it: 14 in pt-BR, 2 PM in en-US. */
export function rotuloDaHora(h: number, formato: string): string {
  return new Intl.DateTimeFormat(formato, { hour: 'numeric', timeZone: 'UTC' }).format(Date.UTC(2000, 0, 1, h));
}

/** The short weekday of a day key, without a trailing dot. */
export function rotuloDoDia(dia: string, formato: string): string {
  const d = new Date(`${dia}T12:00:00Z`);
  if (Number.isNaN(d.getTime())) return dia;
  return new Intl.DateTimeFormat(formato, { weekday: 'short', timeZone: 'UTC' }).format(d).replace(/\.$/, '');
}

export interface BarraHora {
  /** 0 to 1 of the chart's height. */
  altura: number;
  futura: boolean;
}

/** The 24 bars of today's chart, or null when the reply has no whole day of hours. */
export function barrasDasHoras(horas: readonly number[], horaAgora: number | undefined): BarraHora[] | null {
  if (horas.length !== 24) return null;
  const teto = Math.max(60, ...horas);
  const agora = horaAgora ?? 23;
  return horas.map((s, i) => ({ altura: s / teto, futura: i > agora }));
}

/** The first busiest hour, or null when nothing was counted. */
export function horaDePico(horas: readonly number[]): number | null {
  let pico = 0;
  for (let i = 1; i < horas.length; i++) if (horas[i] > horas[pico]) pico = i;
  return horas.length > 0 && horas[pico] > 0 ? pico : null;
}

/** Each day's share of the busiest day (a day without use draws no bar). */
export function alturasDosDias(dias: readonly [string, number][]): number[] {
  const teto = Math.max(1, ...dias.map(([, s]) => s));
  return dias.map(([, s]) => s / teto);
}
