// Rules of the brightness widget: the wheel steps.

export const passoDaRoda = 5;

/** The level after one wheel step: up raises, down lowers, within 0 … 100. */
export function nivelDepoisDaRoda(nivel: number, deltaY: number): number {
  if (deltaY === 0) return nivel;
  const novo = deltaY < 0 ? nivel + passoDaRoda : nivel - passoDaRoda;
  return Math.min(100, Math.max(0, novo));
}

export const textoDoBrilho = (n: number): string => `${n}%`;
