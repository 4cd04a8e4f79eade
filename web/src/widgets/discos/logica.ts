// Rules of the disks widget: the reply of `discos`, the drive on the tile and the forecast.

import type { Registro } from '../base';

export type Disco = Registro<'Disco'>;

export const alertaDisco = 90;
/** 100 MiB a day: less counts as steady. */
export const perdaRelevante = 104_857_600;

export function porcentagemUsada(d: Disco): number {
  return d.total > 0 ? ((d.total - d.livre) / d.total) * 100 : 0;
}

/** The system drive, else the first; none without drives. */
export function discoDoLadrilho(lista: readonly Disco[] | null | undefined): Disco | null {
  if (!lista || lista.length === 0) return null;
  return lista.find((d) => d.letra === 'C:') ?? lista[0];
}

export function tituloDoDisco(d: Disco): string {
  return d.nome ? `${d.nome} (${d.letra})` : d.letra;
}

/** What the forecast says, as text keys and their values (the view translates them). */
export type Previsao =
  | { tipo: 'depois' }
  | { tipo: 'estavel'; dias: number }
  | { tipo: 'enche'; quando: Quando; porSemana: number; alerta: boolean };

export type Quando = { tipo: 'dias1' } | { tipo: 'dias'; n: number } | { tipo: 'meses'; n: number } | { tipo: 'anos' };

export function previsaoDoDisco(d: Disco): Previsao {
  const perda = d.perdaPorDia;
  if (perda === null || perda === undefined || !Number.isFinite(perda)) return { tipo: 'depois' };
  if (perda < perdaRelevante) return { tipo: 'estavel', dias: Math.min(30, d.diasDeHistorico) };
  const dias = d.livre / perda;
  let quando: Quando;
  if (dias < 2) quando = { tipo: 'dias1' };
  else if (dias < 60) quando = { tipo: 'dias', n: Math.round(dias) };
  else if (dias < 730) quando = { tipo: 'meses', n: Math.round(dias / 30) };
  else quando = { tipo: 'anos' };
  return { tipo: 'enche', quando, porSemana: perda * 7, alerta: dias < 60 };
}
