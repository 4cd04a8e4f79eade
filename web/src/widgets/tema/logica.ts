// Rules of the light/dark switch: the reply of `tema_windows` and what a press shows.

export interface EstadoTema {
  escuro: boolean;
  sistemaEscuro: boolean;
}

declare module '../../ponte/declaracoes' {
  interface RegistrosDoContrato {
    EstadoTema: EstadoTema;
  }
}

/** The state a press asks for: apps and the system both switch to the other look. */
export function oposto(e: EstadoTema): EstadoTema {
  return { escuro: !e.escuro, sistemaEscuro: !e.escuro };
}

/** The title of the switch: where a press takes Windows. */
export function chaveDoTitulo(e: EstadoTema): 'computador.temaClaro' | 'computador.temaEscuro' {
  return e.escuro ? 'computador.temaClaro' : 'computador.temaEscuro';
}
