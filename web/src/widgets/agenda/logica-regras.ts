// Recurrence rules expanded in wall time with UTC calendar arithmetic (the zone is applied to each
// occurrence afterwards). A rule is read once, and every candidate date it examines is paid for from
// a budget, so no rule, however it is written, can run away.
import { DIA_MS } from './logica-zonas';

export const codigosDia = ['SU', 'MO', 'TU', 'WE', 'TH', 'FR', 'SA'] as const;
export type Regra = ReadonlyMap<string, string>;

/** The latest wall time a Date holds; a rule ends where its candidates pass it. */
export const MAIOR_DATA = 8.64e15;
const foraDoAlcance = (c: number): boolean => !(c >= -MAIOR_DATA && c <= MAIOR_DATA);

/** Work a reading may do, in candidates examined; a rule's share draws on its feed's as well. */
export class Orcamento {
  private resta: number;
  /** Whether some work was refused: what was being expanded stopped short. */
  faltou = false;

  constructor(
    limite: number,
    private readonly acima?: Orcamento,
  ) {
    this.resta = limite;
  }

  /** Takes `n` units; false once this budget or one above it has run out. */
  gastar(n = 1): boolean {
    if (this.resta < n || (this.acima && !this.acima.gastar(n))) {
      this.resta = 0;
      this.faltou = true;
      return false;
    }
    this.resta -= n;
    return true;
  }

  get esgotado(): boolean {
    return this.resta <= 0 || (this.acima?.esgotado ?? false);
  }
}

/** An RRULE value's parts by name in upper case (a later part of the same name wins). */
export function lerRegraIcs(valor: string): Map<string, string> {
  const regra = new Map<string, string>();
  for (const parte of valor.toUpperCase().split(';')) {
    const i = parte.indexOf('=');
    if (i > 0) regra.set(parte.slice(0, i), parte.slice(i + 1));
  }
  return regra;
}

const lista = (v: string | undefined): string[] =>
  v === undefined ? [] : [...new Set(v.split(',').map((x) => x.trim()))];
const horaDoDia = (p: number): number => ((p % DIA_MS) + DIA_MS) % DIA_MS;

/** INTERVAL, at least 1; one past any date's reach is as good as any larger one. */
export function intervaloDa(regra: Regra): number {
  const v = regra.get('INTERVAL');
  return v !== undefined && /^\d+$/.test(v) && Number(v) > 0 ? Math.min(Number(v), 1e9) : 1;
}

interface DiaDaRegra {
  semana: number;
  /** The nth (negative: from the end) such weekday of the month. */
  ordem?: number;
}

interface RegraLida {
  freq: 'DAILY' | 'WEEKLY' | 'MONTHLY' | 'YEARLY';
  intervalo: number;
  meses: ReadonlySet<number> | null;
  /** BYDAY's usable entries; null when the rule has none. */
  dias: DiaDaRegra[] | null;
  diasDoMes: number[] | null;
  posicoes: number[] | null;
  inicioSemana: number;
}

const inteiros = (regra: Regra, chave: string, valido: (n: number) => boolean): number[] | null =>
  regra.has(chave)
    ? lista(regra.get(chave))
        .filter((x) => /^[+-]?\d{1,3}$/.test(x))
        .map(Number)
        .filter(valido)
    : null;

/** The parts of a rule this engine uses, read once; null for a frequency it does not expand. */
function lerRegra(regra: Regra): RegraLida | null {
  const freq = regra.get('FREQ');
  if (freq !== 'DAILY' && freq !== 'WEEKLY' && freq !== 'MONTHLY' && freq !== 'YEARLY') return null;
  const meses = inteiros(regra, 'BYMONTH', (m) => m >= 1 && m <= 12);
  let dias: DiaDaRegra[] | null = null;
  if (regra.has('BYDAY')) {
    dias = [];
    for (const x of lista(regra.get('BYDAY'))) {
      const m = /^([+-]?\d{1,2})?(SU|MO|TU|WE|TH|FR|SA)$/.exec(x);
      if (!m) continue;
      const semana = codigosDia.indexOf(m[2] as (typeof codigosDia)[number]);
      const ordem = m[1] === undefined ? undefined : Number(m[1]);
      // Within a month only the first to fifth (or last to fifth-last) weekday can exist; a daily or
      // weekly rule reads only the weekday.
      if (ordem === undefined || freq === 'DAILY' || freq === 'WEEKLY') dias.push({ semana });
      else if (ordem !== 0 && Math.abs(ordem) <= 5) dias.push({ semana, ordem });
    }
  }
  const wk = codigosDia.indexOf(regra.get('WKST') as (typeof codigosDia)[number]);
  return {
    freq,
    intervalo: intervaloDa(regra),
    meses: meses?.length ? new Set(meses) : null,
    dias,
    diasDoMes: inteiros(regra, 'BYMONTHDAY', (d) => d !== 0 && Math.abs(d) <= 31),
    posicoes: inteiros(regra, 'BYSETPOS', (n) => n !== 0 && Math.abs(n) <= 366),
    inicioSemana: regra.has('WKST') && wk >= 0 ? wk : 1,
  };
}

/** Days of one month (1-based) that BYDAY / BYMONTHDAY / BYSETPOS give, sorted; null when the budget ran out. */
function diasDoMes(ano: number, mes0: number, r: RegraLida, diaInicio: number, orc: Orcamento): number[] | null {
  const ultimo = new Date(Date.UTC(ano, mes0 + 1, 0)).getUTCDate();
  let dias: number[] | null = null;
  if (r.dias) {
    const primeiro = new Date(Date.UTC(ano, mes0, 1)).getUTCDay();
    dias = [];
    for (const { semana, ordem } of r.dias) {
      if (!orc.gastar()) return null;
      const de = 1 + ((semana - primeiro + 7) % 7);
      const quantos = Math.floor((ultimo - de) / 7) + 1;
      if (ordem === undefined) for (let d = de; d <= ultimo; d += 7) dias.push(d);
      else {
        const k = ordem > 0 ? ordem - 1 : quantos + ordem;
        if (k >= 0 && k < quantos) dias.push(de + 7 * k);
      }
    }
  }
  if (r.diasDoMes) {
    if (!orc.gastar(r.diasDoMes.length)) return null;
    const dm = r.diasDoMes.map((x) => (x < 0 ? ultimo + 1 + x : x)).filter((d) => d >= 1 && d <= ultimo);
    dias = dias === null ? dm : dias.filter((d) => dm.includes(d));
  }
  if (dias === null) dias = diaInicio <= ultimo ? [diaInicio] : [];
  const ordenados = [...new Set(dias)].sort((a, b) => a - b);
  if (!r.posicoes) return ordenados;
  const escolhidos = new Set<number>();
  for (const n of r.posicoes) {
    const d = n > 0 ? ordenados[n - 1] : ordenados[ordenados.length + n];
    if (d !== undefined) escolhidos.add(d);
  }
  return [...escolhidos].sort((a, b) => a - b);
}

/**
 * Whole periods of a rule that surely end before the wall time `antes`: the ones a reading with no
 * COUNT may skip (a month counted as 31 days, a year as 366, one period kept for the zone's offset).
 */
export function periodosAntes(regra: Regra, inicio: number, antes: number): number {
  const freq = regra.get('FREQ');
  const dias = freq === 'DAILY' ? 1 : freq === 'WEEKLY' ? 7 : freq === 'MONTHLY' ? 31 : freq === 'YEARLY' ? 366 : 0;
  if (!dias || !(antes > inicio)) return 0;
  return Math.max(0, Math.floor((antes - inicio) / (intervaloDa(regra) * dias * DIA_MS)) - 1);
}

export interface OpcoesDaExpansao {
  /** Whole periods to skip (see `periodosAntes`). */
  pular?: number;
  /** Last year of a yearly rule (the zone definitions' horizon). */
  anoLimite?: number;
  orcamento?: Orcamento;
}

/** The rule's occurrences as wall times, in order, until its caps, the budget or the dates' reach end it. */
export function* ocorrenciasDaRegra(
  inicio: number,
  regra: Regra | undefined,
  { pular = 0, anoLimite, orcamento = new Orcamento(Infinity) }: OpcoesDaExpansao = {},
): Generator<number> {
  const r = regra && lerRegra(regra);
  if (!r) {
    yield inicio;
    return;
  }
  if (r.dias?.length === 0) return;
  const { intervalo, meses } = r;
  const passaMes = (p: number) => !meses || meses.has(new Date(p).getUTCMonth() + 1);
  const semanas = r.dias && [...new Set(r.dias.map((d) => d.semana))];
  const tod = horaDoDia(inicio);
  const data = new Date(inicio);
  if (r.freq === 'DAILY') {
    for (let k = pular; k < pular + 150_000; k++) {
      const c = inicio + k * intervalo * DIA_MS;
      if (!orcamento.gastar() || foraDoAlcance(c)) return;
      if (passaMes(c) && (!semanas || semanas.includes(new Date(c).getUTCDay()))) yield c;
    }
    return;
  }
  if (r.freq === 'WEEKLY') {
    const desloc = (semanas ?? [data.getUTCDay()]).map((d) => (d - r.inicioSemana + 7) % 7).sort((a, b) => a - b);
    const semana0 = inicio - tod - ((data.getUTCDay() - r.inicioSemana + 7) % 7) * DIA_MS;
    for (let w = pular; w < pular + 30_000; w++) {
      const base = semana0 + w * intervalo * 7 * DIA_MS;
      for (const d of desloc) {
        const c = base + d * DIA_MS + tod;
        if (!orcamento.gastar() || foraDoAlcance(c)) return;
        if (c >= inicio && passaMes(c)) yield c;
      }
    }
    return;
  }
  const ano0 = data.getUTCFullYear();
  const mes0 = data.getUTCMonth();
  const dia0 = data.getUTCDate();
  // Yields a month's days; false once the budget or the dates' reach ends the rule.
  function* doMes(ano: number, mes: number): Generator<number, boolean> {
    const dias = diasDoMes(ano, mes, r!, dia0, orcamento);
    if (!dias) return false;
    for (const d of dias) {
      const c = Date.UTC(ano, mes, d) + tod;
      if (!orcamento.gastar() || foraDoAlcance(c)) return false;
      if (c >= inicio) yield c;
    }
    return true;
  }
  if (r.freq === 'MONTHLY') {
    for (let n = pular; n < pular + 4800; n++) {
      const total = ano0 * 12 + mes0 + n * intervalo;
      const ano = Math.floor(total / 12);
      const mes = total % 12;
      if (!orcamento.gastar() || foraDoAlcance(Date.UTC(ano, mes))) return;
      if (meses && !meses.has(mes + 1)) continue;
      if (!(yield* doMes(ano, mes))) return;
    }
    return;
  }
  const ultimoAno = anoLimite ?? ano0 + 399 * intervalo;
  const mesesDoAno = meses ? [...meses].sort((a, b) => a - b).map((m) => m - 1) : [mes0];
  for (let ano = ano0 + pular * intervalo; ano <= ultimoAno; ano += intervalo) {
    for (const mes of mesesDoAno) {
      if (!orcamento.gastar() || foraDoAlcance(Date.UTC(ano, mes))) return;
      if (!(yield* doMes(ano, mes))) return;
    }
  }
}
