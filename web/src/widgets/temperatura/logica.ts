// Rules of the temperature tile: the reply of `temperatura` and how it reads.

declare module '../../ponte/declaracoes' {
  interface RespostasDosComandos {
    /** Degrees Celsius of the hottest sensor; null when the computer reports none. */
    temperatura: number | null;
  }
}

export const alertaTemperatura = 85;

export const textoDaTemperatura = (c: number): string => `${Math.round(c)} °C`;

export const periodoTemperatura = 5000;
