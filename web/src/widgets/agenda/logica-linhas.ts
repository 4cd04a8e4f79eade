// The iCalendar text's lowest layer: unfolded lines, the components a feed holds, a component's
// own properties and a DATE or DATE-TIME value as a wall time.

export interface DataIcs {
  parede: number;
  diaInteiro: boolean;
  /** "UTC" for a value ending in Z, the TZID otherwise; absent: floating (app zone). */
  fuso?: string;
}

export function linhasDoTexto(texto: string): string[] {
  return texto.replace(/\r?\n[ \t]/g, '').split(/\r?\n/);
}

const reMarca = /^(BEGIN|END):([A-Za-z0-9_-]+)$/i;

export interface Componente {
  tipo: 'VEVENT' | 'VTIMEZONE';
  linhas: string[];
}

/** VEVENT and VTIMEZONE components at any depth, each with the lines between its BEGIN and END. */
export function componentes(linhas: readonly string[]): Componente[] {
  const saida: Componente[] = [];
  let aberto: { tipo: 'VEVENT' | 'VTIMEZONE'; de: number } | null = null;
  let fundo = 0;
  linhas.forEach((l, i) => {
    const m = reMarca.exec(l);
    if (!m) return;
    const comeca = m[1].toUpperCase() === 'BEGIN';
    const nome = m[2].toUpperCase();
    if (!aberto) {
      if (comeca && (nome === 'VEVENT' || nome === 'VTIMEZONE')) {
        aberto = { tipo: nome, de: i };
        fundo = 1;
      }
      return;
    }
    fundo += comeca ? 1 : -1;
    if (fundo === 0) {
      if (nome === aberto.tipo) saida.push({ tipo: aberto.tipo, linhas: linhas.slice(aberto.de + 1, i) });
      aberto = null;
    }
  });
  return saida;
}

export interface Propriedade {
  nome: string;
  tzid?: string;
  valor: string;
}

const reProp = /^([A-Za-z0-9_-]+)((?:;[A-Za-z0-9_-]+=(?:"[^"]*"|[^";:]*))*):(.*)$/;
const reParam = /;([A-Za-z0-9_-]+)=("[^"]*"|[^";:]*)/g;

export function limparTzid(v: string): string {
  const s = v.trim();
  return (s.length >= 2 && s.startsWith('"') && s.endsWith('"') ? s.slice(1, -1) : s).trim();
}

/** A component's own properties (nested components skipped), names in upper case. */
export function propriedades(linhas: readonly string[]): Propriedade[] {
  const saida: Propriedade[] = [];
  let fundo = 0;
  for (const l of linhas) {
    const u = l.toUpperCase();
    if (u.startsWith('BEGIN:')) {
      fundo++;
      continue;
    }
    if (u.startsWith('END:')) {
      fundo = Math.max(0, fundo - 1);
      continue;
    }
    if (fundo > 0) continue;
    const m = reProp.exec(l);
    if (!m) continue;
    let tzid: string | undefined;
    for (const p of m[2].matchAll(reParam)) if (p[1].toUpperCase() === 'TZID') tzid = limparTzid(p[2]);
    saida.push({ nome: m[1].toUpperCase(), tzid, valor: m[3] });
  }
  return saida;
}

export function textoIcs(v: string): string {
  return v.replace(/\\([nN,;\\])/g, (_, c: string) => (c === 'n' || c === 'N' ? ' ' : c)).trim();
}

export function lerData(valor: string, tzid?: string): DataIcs | null {
  const m = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})(Z)?)?$/.exec(valor.trim());
  if (!m) return null;
  const [, a, me, d, h, mi, s, z] = m;
  if (h === undefined) return { parede: Date.UTC(Number(a), Number(me) - 1, Number(d)), diaInteiro: true };
  const parede = Date.UTC(Number(a), Number(me) - 1, Number(d), Number(h), Number(mi), Number(s));
  if (z) return { parede, diaInteiro: false, fuso: 'UTC' };
  return tzid ? { parede, diaInteiro: false, fuso: tzid } : { parede, diaInteiro: false };
}
