// Wall times and instants: a wall time is a date and time as written, counted in ms as if it were
// UTC; an instant is a real point in time. Zones come from the platform's IANA database (Intl);
// Windows zone names map through CLDR's table.
import { fusoDaPagina } from '../base';
import { fusosWindows } from './logica-fusos';

export const DIA_MS = 86_400_000;
export type Conversor = (parede: number) => number;

/** The zone every date of the calendar is placed in: the page's zone, else the system's. */
export function fusoDoApp(): string {
  return fusoDaPagina() ?? Intl.DateTimeFormat().resolvedOptions().timeZone;
}

const conversores = new Map<string, Conversor>();
const formatadores = new Map<string, Intl.DateTimeFormat>();

function criarFormatador(nome: string): Intl.DateTimeFormat | null {
  const guardado = formatadores.get(nome);
  if (guardado) return guardado;
  try {
    const f = new Intl.DateTimeFormat('en-US', {
      timeZone: nome,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
    });
    formatadores.set(nome, f);
    return f;
  } catch (e) {
    // The database does not know the name: the caller tries its next way of resolving it.
    if (e instanceof RangeError) return null;
    throw e;
  }
}

/** Converter of an IANA zone, or null when the platform rejects the name (not cached then). */
export function conversorIana(nome: string): Conversor | null {
  const guardado = conversores.get(nome);
  if (guardado) return guardado;
  const f = criarFormatador(nome);
  if (!f) return null;
  // The zone's offset at an instant: its local fields (whole seconds) minus the instant.
  const desvio = (instante: number): number => {
    const s = Math.floor(instante / 1000) * 1000;
    const p: Record<string, number> = {};
    for (const x of f.formatToParts(s)) if (x.type !== 'literal') p[x.type] = parseInt(x.value, 10);
    return Date.UTC(p.year, p.month - 1, p.day, p.hour % 24, p.minute, p.second) - s;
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
  const f = criarFormatador(fuso);
  if (!f) return Math.floor(instante / DIA_MS);
  const p: Record<string, number> = {};
  for (const x of f.formatToParts(instante)) if (x.type !== 'literal') p[x.type] = parseInt(x.value, 10);
  return Math.floor(Date.UTC(p.year, p.month - 1, p.day) / DIA_MS);
}

/** The instant a day number's midnight falls on in the app zone. */
export const meiaNoiteDoDia = (dia: number): number => instanteNoFuso(dia * DIA_MS, fusoDoApp());
