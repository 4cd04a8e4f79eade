// The calculator's options: the last calculations, oldest first.
import { tipoOpcoes, type Opcoes } from '../base';
import type { EntradaHistorico } from './logica';

export interface OpcoesCalculadora {
  historico: EntradaHistorico[];
}

export function lerHistorico(v: unknown): EntradaHistorico[] {
  if (!Array.isArray(v)) return [];
  return v.filter((e: unknown): e is EntradaHistorico => {
    const x = e as Partial<EntradaHistorico> | null;
    return typeof x === 'object' && x !== null && typeof x.conta === 'string' && typeof x.resultado === 'number';
  });
}

export const opcoesCalculadora = tipoOpcoes<OpcoesCalculadora>('calculadora', { historico: [] }, (o: Opcoes) => ({
  historico: lerHistorico(o.historico),
}));
