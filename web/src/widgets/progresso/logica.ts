// How much of the current day, month or year has passed, on the wall clock of the page zone.
import {
  capitalizar,
  formatadorDeData,
  formatoAtual,
  fusoDaPagina,
  partesDaHora,
  type IdWidget,
  type PartesDaHora,
} from '../base';

export type Periodo = 'dia' | 'mes' | 'ano';

/** The wall-clock parts the progress needs; the weekday plays no part. */
export type PartesRelogio = Omit<PartesDaHora, 'semana'>;

export interface Progresso {
  pct: number;
  total: number;
  cheios: number;
  linhas: number;
}

export const periodos: { id: IdWidget; periodo: Periodo; tick: number }[] = [
  { id: 'progresso-dia', periodo: 'dia', tick: 60_000 },
  { id: 'progresso-mes', periodo: 'mes', tick: 600_000 },
  { id: 'progresso-ano', periodo: 'ano', tick: 600_000 },
];

export function diasNoMes(ano: number, mes: number): number {
  return new Date(Date.UTC(ano, mes, 0)).getUTCDate();
}

export function progressoDasPartes(periodo: Periodo, p: PartesRelogio): Progresso {
  if (periodo === 'dia') {
    const s = p.hora * 3600 + p.minuto * 60 + p.segundo;
    return { pct: (s / 86_400) * 100, total: 24, cheios: s / 3600, linhas: 2 };
  }
  if (periodo === 'mes') {
    const d = diasNoMes(p.ano, p.mes);
    const e = p.dia - 1 + (p.hora * 60 + p.minuto) / 1440;
    return { pct: (e / d) * 100, total: d, cheios: e, linhas: 2 };
  }
  const inicio = Date.UTC(p.ano, 0, 1);
  const fracao = (Date.UTC(p.ano, p.mes - 1, p.dia, p.hora, p.minuto) - inicio) / (Date.UTC(p.ano + 1, 0, 1) - inicio);
  return { pct: fracao * 100, total: 52, cheios: fracao * 52, linhas: 2 };
}

/** Class of dot k of the grid: filled, the one in progress, or empty. */
export function classeDoPonto(k: number, cheios: number): 'cheio' | 'meio' | '' {
  const f = Math.floor(cheios);
  if (k < f) return 'cheio';
  if (k < cheios) return 'meio';
  return '';
}

export function colunasDaGrade(total: number, linhas: number): number {
  return Math.ceil(total / linhas);
}

/** The number shown: the percentage rounded down. */
export function pctMostrado(pct: number): number {
  return Math.floor(pct);
}

const semPontoCapitalizado = (t: string): string => capitalizar(t.replace('.', ''));

export function rotuloDoPeriodo(periodo: Periodo, instante: number, locale: string, fuso: string | undefined): string {
  const f = (o: Intl.DateTimeFormatOptions) => formatadorDeData(locale, { ...o, timeZone: fuso }).format(instante);
  if (periodo === 'dia') return semPontoCapitalizado(f({ day: 'numeric', month: 'short' }));
  if (periodo === 'mes') return semPontoCapitalizado(f({ month: 'short', year: 'numeric' }));
  return formatadorDeData('en-US', { year: 'numeric', timeZone: fuso }).format(instante);
}

/** The progress of the period the instant falls in, on the page zone's wall clock, with its label. */
export function progressoDoPeriodo(periodo: Periodo, instante: Date | number): Progresso & { rotulo: string } {
  const fuso = fusoDaPagina();
  return {
    ...progressoDasPartes(periodo, partesDaHora(instante, fuso)),
    rotulo: rotuloDoPeriodo(periodo, +instante, formatoAtual(), fuso),
  };
}
