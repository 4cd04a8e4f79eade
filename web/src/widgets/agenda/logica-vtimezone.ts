// Zones defined inside a feed (VTIMEZONE): observances with their offsets, expanded into
// transitions up to a horizon year that grows as later wall times are asked for.
import { lerData, limparTzid, propriedades, textoIcs, type DataIcs } from './logica-linhas';
import { lerRegraIcs, ocorrenciasDaRegra, Orcamento } from './logica-regras';
import { DIA_MS, conversorDoApp, conversorPorNome, type Conversor } from './logica-zonas';

interface Observancia {
  inicio: number;
  de: number;
  para: number;
  regra?: Map<string, string>;
  adicionais: number[];
}

export type DefinicoesDoFeed = Map<string, Observancia[]>;

/** "+0300" / "-013045" in ms, or null. */
export function lerDeslocamento(v: string): number | null {
  const m = /^([+-])([01]\d|2[0-3])([0-5]\d)([0-5]\d)?$/.exec(v.trim());
  if (!m) return null;
  const ms = ((Number(m[2]) * 60 + Number(m[3])) * 60 + Number(m[4] ?? 0)) * 1000;
  return m[1] === '-' ? -ms : ms;
}

const dataHoraLocal = (v: string): number | null => {
  const d = lerData(v);
  return d && !d.diaInteiro && d.fuso === undefined ? d.parede : null;
};

function observancia(linhas: readonly string[]): Observancia | null {
  let inicio: number | null = null;
  let de: number | null = null;
  let para: number | null = null;
  let regra: Map<string, string> | undefined;
  const adicionais: number[] = [];
  for (const p of propriedades(linhas)) {
    if (p.nome === 'DTSTART') inicio = dataHoraLocal(p.valor);
    else if (p.nome === 'TZOFFSETFROM') de = lerDeslocamento(p.valor);
    else if (p.nome === 'TZOFFSETTO') para = lerDeslocamento(p.valor);
    else if (p.nome === 'RDATE')
      for (const v of p.valor.split(',')) {
        const x = dataHoraLocal(v);
        if (x !== null) adicionais.push(x);
      }
    else if (p.nome === 'RRULE') regra = lerRegraIcs(p.valor);
  }
  if (inicio === null || de === null || para === null) return null;
  return { inicio, de, para, regra, adicionais };
}

/** The feed's VTIMEZONE definitions by TZID in lower case. */
export function lerFusosDoFeed(blocos: readonly (readonly string[])[]): DefinicoesDoFeed {
  const mapa: DefinicoesDoFeed = new Map();
  for (const linhas of blocos) {
    const id = propriedades(linhas)
      .filter((p) => p.nome === 'TZID')
      .pop();
    if (!id) continue;
    const obs: Observancia[] = [];
    let sub: string[] | null = null;
    let fundo = 0;
    for (const l of linhas) {
      const u = l.toUpperCase();
      if (u.startsWith('BEGIN:')) {
        fundo++;
        if (fundo === 1 && (u === 'BEGIN:STANDARD' || u === 'BEGIN:DAYLIGHT')) sub = [];
        else sub?.push(l);
        continue;
      }
      if (u.startsWith('END:')) {
        fundo = Math.max(0, fundo - 1);
        if (fundo === 0 && sub) {
          const o = observancia(sub);
          if (o) obs.push(o);
          sub = null;
        } else sub?.push(l);
        continue;
      }
      sub?.push(l);
    }
    if (obs.length) mapa.set(limparTzid(textoIcs(id.valor)).toLowerCase(), obs);
  }
  return mapa;
}

interface Transicao {
  instante: number;
  limiar: number;
  de: number;
  para: number;
}

function transicoes(obs: readonly Observancia[], horizonte: number, orcamento: Orcamento): Transicao[] {
  const t: Transicao[] = [];
  const add = (o: Observancia, parede: number) =>
    t.push({ instante: parede - o.de, limiar: parede + Math.max(0, o.para - o.de), de: o.de, para: o.para });
  for (const o of obs) {
    add(o, o.inicio);
    for (const r of o.adicionais) add(o, r);
    if (o.regra?.get('FREQ') !== 'YEARLY') continue;
    const c = o.regra.get('COUNT');
    const count = c !== undefined && /^\d+$/.test(c) ? Number(c) : Infinity;
    const u = o.regra.get('UNTIL');
    const until = u !== undefined ? lerData(u) : null;
    let n = 0;
    for (const p of ocorrenciasDaRegra(o.inicio, o.regra, { anoLimite: horizonte, orcamento })) {
      if (n >= count || (until && p - o.de > until.parede)) break;
      n++;
      if (p !== o.inicio) add(o, p);
    }
  }
  return t.sort((a, b) => a.instante - b.instante);
}

/** A converter of the feed's own zone, or null when the feed does not define it; its work is paid from `orcamento`. */
export function conversorDoFeed(
  defs: DefinicoesDoFeed,
  tzid: string,
  orcamento = new Orcamento(Infinity),
): Conversor | null {
  const obs = defs.get(tzid.toLowerCase());
  if (!obs) return null;
  let horizonte = -Infinity;
  let lista: Transicao[] = [];
  return (parede) => {
    const ano = new Date(parede).getUTCFullYear();
    if (ano > horizonte) {
      // Grown in steps, so that dates read in rising order don't expand the rules again each year.
      horizonte = Math.max(ano + 1, horizonte + 50);
      lista = transicoes(obs, horizonte, orcamento);
    }
    // The latest transition already passed at that wall time. A threshold lies within a day of
    // its instant (offsets stay under 24 h), so the search starts a day past the wall time.
    let i = ultimoAte(lista, parede + DIA_MS);
    while (i >= 0 && lista[i].limiar > parede && orcamento.gastar()) i--;
    return i >= 0 && lista[i].limiar <= parede ? parede - lista[i].para : parede - lista[0].de;
  };
}

/** Index of the last transition whose instant is at most `ate` (-1 when none). */
function ultimoAte(lista: readonly Transicao[], ate: number): number {
  let baixo = 0;
  let alto = lista.length;
  while (baixo < alto) {
    const meio = (baixo + alto) >> 1;
    if (lista[meio].instante <= ate) baixo = meio + 1;
    else alto = meio;
  }
  return baixo - 1;
}

/** The work one zone conversion costs from a feed's budget. */
export const CUSTO_CONVERSAO = 20;

export interface ZonasDoFeed {
  /** The app's zone, for floating and all-day values. */
  doApp: Conversor;
  conversor: (d: DataIcs) => Conversor;
  instante: (d: DataIcs) => number;
}

/**
 * A feed's zones, each resolved once (by name, then by the feed's own definition) and paid from its
 * budget; `aoFaltar` hears of a zone neither defines, which reads in the app's zone.
 */
export function zonasDoFeed(
  definicoes: DefinicoesDoFeed,
  orcamento: Orcamento,
  aoFaltar: () => void,
  fuso: string | undefined,
): ZonasDoFeed {
  const pago =
    (c: Conversor): Conversor =>
    (p) => {
      orcamento.gastar(CUSTO_CONVERSAO);
      return c(p);
    };
  const doApp = pago(fuso ? (conversorPorNome(fuso) ?? conversorDoApp()) : conversorDoApp());
  const resolvidos = new Map<string, Conversor>();
  const conversor = (d: DataIcs): Conversor => {
    if (d.fuso === 'UTC') return (p) => p;
    if (!d.fuso) return doApp;
    let c = resolvidos.get(d.fuso);
    if (!c) {
      const achado = conversorPorNome(d.fuso) ?? conversorDoFeed(definicoes, d.fuso, orcamento);
      if (!achado) aoFaltar();
      c = achado ? pago(achado) : doApp;
      resolvidos.set(d.fuso, c);
    }
    return c;
  };
  return { doApp, conversor, instante: (d: DataIcs) => conversor(d)(d.parede) };
}
