// State of the countdown, the stopwatch and the focus cycle. All of it lives in the widget's
// options: a running count is kept as the instant at which it ends or began, never as a counter.
import { formatarDuracao } from '../base';

export const presetsMinutos = [1, 3, 5, 10, 15, 30, 45, 60] as const;
export const maximoVoltas = 50;

export interface OpcoesTemporizador {
  minutos: number;
  fimEm: number | null;
  restante: number | null;
  acabou: boolean;
}

export interface OpcoesCronometro {
  inicioEm: number | null;
  acumulado: number;
  voltas: number[];
}

export type Fase = 'foco' | 'pausa' | 'longa';

export interface OpcoesFoco {
  foco: number;
  pausa: number;
  longa: number;
  cada: number;
  feitas: number;
  hoje: number;
  dia: string;
  fase: Fase;
  fimEm: number | null;
  restante: number | null;
  acabou: boolean;
}

export const padraoTemporizador: OpcoesTemporizador = { minutos: 5, fimEm: null, restante: null, acabou: false };
export const padraoCronometro: OpcoesCronometro = { inicioEm: null, acumulado: 0, voltas: [] };
export const padraoFoco: OpcoesFoco = {
  foco: 25,
  pausa: 5,
  longa: 15,
  cada: 4,
  feitas: 0,
  hoje: 0,
  dia: '',
  fase: 'foco',
  fimEm: null,
  restante: null,
  acabou: false,
};

// ---- shared by the countdown and the focus phases

interface Contagem {
  fimEm: number | null;
  restante: number | null;
}

function restanteDe(c: Contagem, totalMs: number, agora: number): number {
  if (c.fimEm == null) return c.restante ?? totalMs;
  return Math.max(0, c.fimEm - agora);
}

export function correndo(c: { fimEm?: number | null; inicioEm?: number | null }): boolean {
  return c.fimEm != null || c.inicioEm != null;
}

/** Whole seconds for the duration text: down for the timer and the stopwatch, up for foco. */
export function segundosAbaixo(ms: number): number {
  return Math.max(0, Math.floor(ms / 1000));
}

export function segundosAcima(ms: number): number {
  return Math.max(0, Math.ceil(ms / 1000));
}

// ---- countdown

export function totalTemporizador(o: OpcoesTemporizador): number {
  return o.minutos * 60_000;
}

export function restanteTemporizador(o: OpcoesTemporizador, agora: number): number {
  return restanteDe(o, totalTemporizador(o), agora);
}

export const temporizador = {
  comecar: (o: OpcoesTemporizador, agora: number): Partial<OpcoesTemporizador> => ({
    fimEm: agora + restanteTemporizador(o, agora),
    restante: null,
    acabou: false,
  }),
  pausar: (o: OpcoesTemporizador, agora: number): Partial<OpcoesTemporizador> => ({
    fimEm: null,
    restante: restanteTemporizador(o, agora),
  }),
  zerar: (): Partial<OpcoesTemporizador> => ({ fimEm: null, restante: null, acabou: false }),
  escolher: (minutos: number): Partial<OpcoesTemporizador> => ({ minutos, fimEm: null, restante: null, acabou: false }),
  visto: (): Partial<OpcoesTemporizador> => ({ acabou: false }),
  /** The finish to write, or null while the time has not run out. */
  fim: (o: OpcoesTemporizador, agora: number): Partial<OpcoesTemporizador> | null =>
    o.fimEm != null && restanteTemporizador(o, agora) === 0 ? { fimEm: null, restante: null, acabou: true } : null,
};

// ---- stopwatch

export function decorrido(o: OpcoesCronometro, agora: number): number {
  return o.acumulado + (o.inicioEm != null ? Math.max(0, agora - o.inicioEm) : 0);
}

export const cronometro = {
  comecar: (o: OpcoesCronometro, agora: number): Partial<OpcoesCronometro> =>
    o.inicioEm != null ? {} : { inicioEm: agora },
  pausar: (o: OpcoesCronometro, agora: number): Partial<OpcoesCronometro> => ({
    inicioEm: null,
    acumulado: decorrido(o, agora),
  }),
  zerar: (): Partial<OpcoesCronometro> => ({ inicioEm: null, acumulado: 0, voltas: [] }),
  volta: (o: OpcoesCronometro, mostrado: number): Partial<OpcoesCronometro> => ({
    voltas: [...(Array.isArray(o.voltas) ? o.voltas : []), mostrado].slice(-maximoVoltas),
  }),
};

export interface LinhaVolta {
  n: number;
  parcial: number;
  total: number;
}

/** Lap rows, newest first; numbered from 1 over the kept laps. */
export function linhasVoltas(voltas: number[]): LinhaVolta[] {
  const linhas = voltas.map((total, i) => ({ n: i + 1, parcial: total - (i > 0 ? voltas[i - 1] : 0), total }));
  return linhas.reverse();
}

/** Duration text: m:ss below one hour, h:mm:ss from one hour. */
export const textoDuracao = formatarDuracao;

export function separadorDecimal(locale: string): string {
  return new Intl.NumberFormat(locale).formatToParts(1.5).find((p) => p.type === 'decimal')?.value ?? '.';
}

export function formatarCronometro(ms: number, locale: string, duracao: (s: number) => string = textoDuracao): string {
  const seg = segundosAbaixo(ms);
  if (seg >= 3600) return duracao(seg);
  return duracao(seg) + separadorDecimal(locale) + Math.floor((Math.max(0, ms) % 1000) / 100);
}

// ---- focus cycle

/** The local date as the machine writes it ("Mon Dec 14 2026"). */
export function textoDoDia(agora: number): string {
  return new Date(agora).toDateString();
}

export function lerFoco(guardadas: Partial<OpcoesFoco> | undefined | null): OpcoesFoco {
  const o: OpcoesFoco = { ...padraoFoco, ...(guardadas ?? {}) };
  if (o.fase !== 'foco' && o.feitas === 0 && o.fimEm == null && o.restante == null) {
    o.fase = 'foco';
    o.acabou = false;
  }
  return o;
}

export function minutosDaFase(o: OpcoesFoco, fase: Fase = o.fase): number {
  return o[fase];
}

export function totalFoco(o: OpcoesFoco): number {
  return minutosDaFase(o) * 60_000;
}

export function restanteFoco(o: OpcoesFoco, agora: number): number {
  return restanteDe(o, totalFoco(o), agora);
}

export function sessoesHoje(o: OpcoesFoco, agora: number): number {
  return o.dia === textoDoDia(agora) ? o.hoje : 0;
}

export function proximaFase(o: OpcoesFoco, agora: number): Partial<OpcoesFoco> {
  if (o.fase === 'pausa') return { fase: 'foco', feitas: o.feitas };
  if (o.fase === 'longa') return { fase: 'foco', feitas: 0 };
  const t = o.feitas + 1;
  return {
    fase: t >= o.cada ? 'longa' : 'pausa',
    feitas: t,
    hoje: sessoesHoje(o, agora) + 1,
    dia: textoDoDia(agora),
  };
}

const parado = { fimEm: null, restante: null } as const;

export const foco = {
  comecar: (o: OpcoesFoco, agora: number): Partial<OpcoesFoco> => ({
    fimEm: agora + restanteFoco(o, agora),
    restante: null,
    acabou: false,
  }),
  pausar: (o: OpcoesFoco, agora: number): Partial<OpcoesFoco> => ({ fimEm: null, restante: restanteFoco(o, agora) }),
  pular: (o: OpcoesFoco, agora: number): Partial<OpcoesFoco> => {
    const p = proximaFase(o, agora);
    // A skipped focus session does not count for today.
    if (o.fase === 'foco') p.hoje = sessoesHoje(o, agora);
    return { ...p, ...parado, acabou: false };
  },
  zerarCiclo: (): Partial<OpcoesFoco> => ({ fase: 'foco', feitas: 0, ...parado, acabou: false }),
  visto: (): Partial<OpcoesFoco> => ({ acabou: false }),
  fim: (o: OpcoesFoco, agora: number): Partial<OpcoesFoco> | null =>
    o.fimEm != null && restanteFoco(o, agora) === 0 ? { ...proximaFase(o, agora), ...parado, acabou: true } : null,
};

/** Session count shown on the tile. */
export function contagemFoco(o: OpcoesFoco): number {
  if (o.fase === 'foco') return Math.min(o.feitas + 1, o.cada);
  if (o.fase === 'longa') return o.cada;
  return o.feitas;
}

export interface PassoFoco {
  chave: 'foco' | 'pausa' | 'longa' | 'cada';
  minimo: number;
  maximo: number;
  passo: number;
  desligadoCorrendo: boolean;
}

export const passosFoco: PassoFoco[] = [
  { chave: 'foco', minimo: 5, maximo: 90, passo: 5, desligadoCorrendo: true },
  { chave: 'pausa', minimo: 1, maximo: 30, passo: 1, desligadoCorrendo: true },
  { chave: 'longa', minimo: 5, maximo: 60, passo: 5, desligadoCorrendo: true },
  { chave: 'cada', minimo: 2, maximo: 8, passo: 1, desligadoCorrendo: false },
];

export function passo(valor: number, p: { minimo: number; maximo: number; passo: number }, sinal: 1 | -1): number {
  return Math.min(p.maximo, Math.max(p.minimo, valor + sinal * p.passo));
}

/** The change an options row makes, with its side effects on the cycle. */
export function mudarTempoFoco(o: OpcoesFoco, chave: PassoFoco['chave'], valor: number): Partial<OpcoesFoco> {
  if (chave === 'cada') return { cada: valor, feitas: Math.min(o.feitas, valor) };
  // A paused remainder of the current phase is dropped, so it restarts at its new length.
  if (chave === o.fase) return { [chave]: valor, restante: null };
  return { [chave]: valor };
}
