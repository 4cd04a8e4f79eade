// The kind of window the page runs in, fixed for the life of the page.
import { rotuloJanela } from '../ponte';

export type TipoJanela = 'config' | 'painel' | 'barra';

export function tipoDoRotulo(rotulo: string): TipoJanela {
  if (rotulo === 'config') return 'config';
  if (rotulo.startsWith('painel')) return 'painel';
  return 'barra';
}

let tipo: TipoJanela | null = null;

export function tipoDaJanela(): TipoJanela {
  if (tipo === null) tipo = tipoDoRotulo(rotuloJanela());
  return tipo;
}

/** For tests. */
export function esquecerTipoDaJanela(): void {
  tipo = null;
}
