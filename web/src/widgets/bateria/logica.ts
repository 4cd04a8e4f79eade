// Rules of the battery widgets and the energy saver: the reply of `bateria` and what it shows.
import type { Registro } from '../base';

export type Bateria = Registro<'Bateria'>;

export const limiteFraca = 20;

/** Low: on battery at 20 % or less. */
export const bateriaFraca = (b: Bateria): boolean => !b.naTomada && b.pct <= limiteFraca;

export type Situacao =
  | { chave: 'bateria.carregando' | 'bateria.naTomada' | 'bateria.economia' | 'bateria.naBateria' }
  | { chave: 'bateria.horasMinutos'; h: number; m: number }
  | { chave: 'bateria.minutos'; m: number };

/** The status, first match: charging, on mains, time left, saver, on battery. */
export function situacaoDaBateria(b: Bateria): Situacao {
  if (b.carregando) return { chave: 'bateria.carregando' };
  if (b.naTomada) return { chave: 'bateria.naTomada' };
  if (b.minutos !== null && b.minutos !== undefined) {
    const h = Math.floor(b.minutos / 60);
    const m = b.minutos % 60;
    return h > 0 ? { chave: 'bateria.horasMinutos', h, m } : { chave: 'bateria.minutos', m };
  }
  if (b.economia) return { chave: 'bateria.economia' };
  return { chave: 'bateria.naBateria' };
}

/** Filled dots of ten. */
export const pontosAcesos = (pct: number): number => Math.min(10, Math.max(0, Math.round(pct / 10)));

/** Width of the level bar inside the 13-wide battery drawing. */
export const larguraDoNivel = (pct: number): number => Math.max(1, (Math.min(100, pct) / 100) * 13);

/** The gauge's half circle of radius 14: the value's dash and the whole length. */
export function arcoDoMedidor(pct: number): { traco: number; total: number } {
  const total = 14 * Math.PI;
  return { traco: (Math.min(100, Math.max(0, pct)) / 100) * total, total };
}
