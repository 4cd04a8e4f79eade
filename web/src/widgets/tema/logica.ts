// Rules of the light/dark switch: the reply of `tema_windows` and what a press shows.
import type { Registro } from '../base';

export type EstadoTema = Registro<'EstadoTema'>;

/** The state a press asks for: apps and the system both switch to the other look. */
export function oposto(e: EstadoTema): EstadoTema {
  return { ...e, escuro: !e.escuro, sistemaEscuro: !e.escuro };
}

/** Whether a press can change the theme here; an answer without the flag comes from a source that can. */
export function alteravel(e: EstadoTema): boolean {
  return e.alteravel !== false;
}

/** Where the switch can't be pressed: the short note and the reason, or null where it can. */
export function motivoSemTroca(
  e: EstadoTema,
):
  | null
  | ['computador.temaSemFonte', 'computador.temaSemFontePorque']
  | ['computador.temaSoLeitura', 'computador.temaSoLeituraPorque'] {
  if (e.semFonte === true) return ['computador.temaSemFonte', 'computador.temaSemFontePorque'];
  if (!alteravel(e)) return ['computador.temaSoLeitura', 'computador.temaSoLeituraPorque'];
  return null;
}

/** The title of the switch: where a press takes Windows. */
export function chaveDoTitulo(e: Pick<EstadoTema, 'escuro'>): 'computador.temaClaro' | 'computador.temaEscuro' {
  return e.escuro ? 'computador.temaClaro' : 'computador.temaEscuro';
}
