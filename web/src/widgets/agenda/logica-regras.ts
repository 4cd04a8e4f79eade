// Recurrence rules expanded in wall time with UTC calendar arithmetic (the zone is applied to each
// occurrence afterwards). Every generator is capped so that no rule can run away.
import { DIA_MS } from './logica-zonas';

export const codigosDia = ['SU', 'MO', 'TU', 'WE', 'TH', 'FR', 'SA'] as const;
export type Regra = ReadonlyMap<string, string>;

const lista = (v: string | undefined): string[] => (v === undefined ? [] : v.split(',').map((x) => x.trim()));
const horaDoDia = (p: number): number => ((p % DIA_MS) + DIA_MS) % DIA_MS;

export function intervaloDa(regra: Regra): number {
  const v = regra.get('INTERVAL');
  return v !== undefined && /^\d+$/.test(v) && Number(v) > 0 ? Number(v) : 1;
}

function mesesDa(regra: Regra): Set<number> | null {
  if (!regra.has('BYMONTH')) return null;
  const s = new Set(
    lista(regra.get('BYMONTH'))
      .filter((x) => /^\d+$/.test(x))
      .map(Number)
      .filter((m) => m >= 1 && m <= 12),
  );
  return s.size ? s : null;
}

/** The valid day codes of BYDAY (last two letters of each entry; a numeric prefix ignored). */
function diasSimples(regra: Regra): number[] {
  const r: number[] = [];
  for (const x of lista(regra.get('BYDAY'))) {
    const i = codigosDia.indexOf(x.slice(-2) as (typeof codigosDia)[number]);
    if (i >= 0 && !r.includes(i)) r.push(i);
  }
  return r;
}

/** Days of one month (1-based) that BYDAY / BYMONTHDAY / BYSETPOS give, sorted. */
export function diasDoMes(ano: number, mes0: number, regra: Regra, diaInicio: number): number[] {
  const ultimo = new Date(Date.UTC(ano, mes0 + 1, 0)).getUTCDate();
  let dias: number[] | null = null;
  if (regra.has('BYDAY')) {
    dias = [];
    for (const x of lista(regra.get('BYDAY'))) {
      const m = /^([+-]?\d{1,2})?(SU|MO|TU|WE|TH|FR|SA)$/.exec(x);
      if (!m) continue;
      const alvo = codigosDia.indexOf(m[2] as (typeof codigosDia)[number]);
      const primeiro = new Date(Date.UTC(ano, mes0, 1)).getUTCDay();
      const todos: number[] = [];
      for (let d = 1 + ((alvo - primeiro + 7) % 7); d <= ultimo; d += 7) todos.push(d);
      if (m[1] === undefined) dias.push(...todos);
      else {
        const n = Number(m[1]);
        const d = n > 0 ? todos[n - 1] : n < 0 ? todos[todos.length + n] : undefined;
        if (d !== undefined) dias.push(d);
      }
    }
  }
  if (regra.has('BYMONTHDAY')) {
    const dm = lista(regra.get('BYMONTHDAY'))
      .filter((x) => /^[+-]?\d+$/.test(x) && Number(x) !== 0)
      .map((x) => (Number(x) < 0 ? ultimo + 1 + Number(x) : Number(x)))
      .filter((d) => d >= 1 && d <= ultimo);
    dias = dias === null ? dm : dias.filter((d) => dm.includes(d));
  }
  if (dias === null) dias = diaInicio <= ultimo ? [diaInicio] : [];
  const ordenados = [...new Set(dias)].sort((a, b) => a - b);
  if (!regra.has('BYSETPOS')) return ordenados;
  const escolhidos = new Set<number>();
  for (const x of lista(regra.get('BYSETPOS'))) {
    if (!/^[+-]?\d+$/.test(x)) continue;
    const n = Number(x);
    const d = n > 0 ? ordenados[n - 1] : n < 0 ? ordenados[ordenados.length + n] : undefined;
    if (d !== undefined) escolhidos.add(d);
  }
  return [...escolhidos].sort((a, b) => a - b);
}

/**
 * The rule's occurrences as wall times, in order. `pular`: whole periods to skip (daily and weekly
 * only); `anoLimite`: last year of a yearly rule (the zone definitions' horizon).
 */
export function* ocorrenciasDaRegra(
  inicio: number,
  regra: Regra | undefined,
  pular = 0,
  anoLimite?: number,
): Generator<number> {
  const freq = regra?.get('FREQ');
  if (!regra || (freq !== 'DAILY' && freq !== 'WEEKLY' && freq !== 'MONTHLY' && freq !== 'YEARLY')) {
    yield inicio;
    return;
  }
  const intervalo = intervaloDa(regra);
  const meses = mesesDa(regra);
  const passaMes = (p: number) => !meses || meses.has(new Date(p).getUTCMonth() + 1);
  const tod = horaDoDia(inicio);
  const data = new Date(inicio);
  if (freq === 'DAILY') {
    const dias = diasSimples(regra);
    for (let k = pular; k < pular + 150_000; k++) {
      const c = inicio + k * intervalo * DIA_MS;
      if (passaMes(c) && (!dias.length || dias.includes(new Date(c).getUTCDay()))) yield c;
    }
    return;
  }
  if (freq === 'WEEKLY') {
    const wk = regra.has('WKST') ? codigosDia.indexOf(regra.get('WKST') as (typeof codigosDia)[number]) : 1;
    const inicioSemana = wk < 0 ? 0 : wk;
    const dias = regra.has('BYDAY') ? diasSimples(regra) : [data.getUTCDay()];
    if (!dias.length) return;
    const desloc = dias.map((d) => (d - inicioSemana + 7) % 7).sort((a, b) => a - b);
    const semana0 = inicio - tod - ((data.getUTCDay() - inicioSemana + 7) % 7) * DIA_MS;
    for (let w = pular; w < pular + 30_000; w++) {
      const base = semana0 + w * intervalo * 7 * DIA_MS;
      for (const d of desloc) {
        const c = base + d * DIA_MS + tod;
        if (c >= inicio && passaMes(c)) yield c;
      }
    }
    return;
  }
  const ano0 = data.getUTCFullYear();
  const mes0 = data.getUTCMonth();
  const dia0 = data.getUTCDate();
  if (freq === 'MONTHLY') {
    for (let n = 0; n < 4800; n++) {
      const total = ano0 * 12 + mes0 + n * intervalo;
      const ano = Math.floor(total / 12);
      const mes = total % 12;
      if (meses && !meses.has(mes + 1)) continue;
      for (const d of diasDoMes(ano, mes, regra, dia0)) {
        const c = Date.UTC(ano, mes, d) + tod;
        if (c >= inicio) yield c;
      }
    }
    return;
  }
  const ultimoAno = anoLimite ?? ano0 + 399 * intervalo;
  const mesesDoAno = meses ? [...meses].sort((a, b) => a - b).map((m) => m - 1) : [mes0];
  for (let ano = ano0; ano <= ultimoAno; ano += intervalo) {
    for (const mes of mesesDoAno) {
      for (const d of diasDoMes(ano, mes, regra, dia0)) {
        const c = Date.UTC(ano, mes, d) + tod;
        if (c >= inicio) yield c;
      }
    }
  }
}
