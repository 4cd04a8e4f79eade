// Wall times and instants: a wall time is a date and time as written, counted in ms as if it were
// UTC; an instant is a real point in time. Zones come from the platform's IANA database (Intl);
// Windows zone names map through CLDR's table.
import { fusoDaPagina, fusoDoSistema, partesDaHora, type PartesDaHora } from '../base';
import { fusosWindows } from './logica-fusos';

export const DIA_MS = 86_400_000;
export type Conversor = (parede: number) => number;

/** The zone every date of the calendar is placed in: the page's zone, else the system's. */
export function fusoDoApp(): string {
  return fusoDaPagina() ?? fusoDoSistema();
}

const conversores = new Map<string, Conversor>();

/** An instant's wall-clock fields in a zone, or null when the database does not know the name. */
function partesNoFuso(instante: number, nome: string): PartesDaHora | null {
  if (!nome) return null;
  try {
    return partesDaHora(instante, nome);
  } catch (e) {
    if (e instanceof RangeError) return null;
    throw e;
  }
}

/** Converter of an IANA zone, or null when the platform rejects the name (not cached then). */
export function conversorIana(nome: string): Conversor | null {
  const guardado = conversores.get(nome);
  if (guardado) return guardado;
  if (!partesNoFuso(0, nome)) return null;
  // The zone's offset at an instant: its local fields (whole seconds) minus the instant.
  const desvio = (instante: number): number => {
    const s = Math.floor(instante / 1000) * 1000;
    const p = partesDaHora(s, nome);
    return Date.UTC(p.ano, p.mes - 1, p.dia, p.hora, p.minuto, p.segundo) - s;
  };
  // An ambiguous wall time gives the earlier instant; one in a skipped hour moves past the gap.
  const conv: Conversor = (parede) => {
    const a = desvio(parede - DIA_MS);
    const b = desvio(parede + DIA_MS);
    const candidato = parede - a;
    if (a === b || desvio(candidato) === a) return candidato;
    const outro = parede - b;
    return desvio(outro) === b ? outro : candidato;
  };
  conversores.set(nome, conv);
  return conv;
}

/** An IANA converter for a zone name written the Windows or the IANA way (a vendor prefix allowed). */
export function conversorPorNome(nome: string): Conversor | null {
  const direto = conversorIana(fusosWindows.get(nome.toLowerCase()) ?? nome);
  if (direto) return direto;
  for (let i = nome.indexOf('/'); i >= 0; i = nome.indexOf('/', i + 1)) {
    const c = conversorIana(nome.slice(i + 1));
    if (c) return c;
  }
  return null;
}

export function conversorDoApp(): Conversor {
  return conversorIana(fusoDoApp()) ?? ((p: number) => p);
}

/** A wall time in a named zone (the app zone when the name is missing or unknown). */
export function instanteNoFuso(parede: number, fuso?: string | null): number {
  return ((fuso && conversorPorNome(fuso)) || conversorDoApp())(parede);
}

/** Day number (whole days since 1970-01-01) of an instant's date in the app zone. */
export function diaDoInstante(instante: number, fuso = fusoDoApp()): number {
  const p = partesNoFuso(instante, fuso);
  if (!p) return Math.floor(instante / DIA_MS);
  return Math.floor(Date.UTC(p.ano, p.mes - 1, p.dia) / DIA_MS);
}

/** The instant a day number's midnight falls on in the app zone. */
export const meiaNoiteDoDia = (dia: number): number => instanteNoFuso(dia * DIA_MS, fusoDoApp());
