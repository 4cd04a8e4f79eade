// Pieces one widget family lends to others (a family imports only the foundation and itself): the
// weather read for the tiles that show the weather beside the time, the exchange-rate read for the
// revenue total, the calendar panel for the
// clocks, and the agenda's reminder scheduler for the bar. Families lend them when their module loads, which the registry does before any render.
import type { ComponentType } from 'preact';
import type { Configuracao } from '../config/tipos';
import type { DefinicaoWidget, PropsPainel } from './tipos';

export type RegistroLeitura = Pick<DefinicaoWidget, 'id' | 'opcoesPadrao' | 'buscar' | 'intervaloSeg' | 'dependeDe'>;

export interface ClimaAgora {
  temperatura: number;
  simbolo: string;
  /** Per local date (YYYY-MM-DD in the page's zone): the day's symbol and highest temperature. */
  dias: { data: string; simbolo: string; max: number }[];
}

export interface PecasPartilhadas {
  leitorClima: RegistroLeitura;
  /** The currency converter's read: the central bank's PTAX dollar, euro and pound (NaN when missing). */
  leitorCambio: RegistroLeitura;
  climaAgora: (dados: unknown) => ClimaAgora | null;
  SimboloClima: ComponentType<{ simbolo: string; tamanho: number }>;
  PainelCalendario: ComponentType<PropsPainel>;
  AgendadorAvisos: ComponentType<{ config: Configuracao }>;
}

const pecas: Partial<PecasPartilhadas> = {};

export function partilhar(p: Partial<PecasPartilhadas>): void {
  Object.assign(pecas, p);
}

export function pecaPartilhada<K extends keyof PecasPartilhadas>(k: K): PecasPartilhadas[K] | undefined {
  return pecas[k];
}
