// Rules of the temperature tile: the reply of `temperatura` and how it reads.

export const alertaTemperatura = 85;

export const textoDaTemperatura = (c: number): string => `${Math.round(c)} °C`;

export const periodoTemperatura = 5000;
