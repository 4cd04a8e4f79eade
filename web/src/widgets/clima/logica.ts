// The forecast read: the city's forecast through the guarded HTTP command, turned into the current
// conditions, the next hours and the next days (days and hours in the page's zone, by Intl).
import { erroParaLog, fusoDaPagina, partesDaHora, type Configuracao, type ContextoBusca } from '../base';
import { descricaoDoSimbolo } from './logica-simbolos';
import { t } from './textos';

export { descricaoDoSimbolo, iconeDoSimbolo, type NomeIconeTempo } from './logica-simbolos';

/** The forecast service's host (the back end allows only this host for the widget). */
export const hostClima = 'api.met.no';
export const validadeClimaSeg = 1800;

export interface HoraClima {
  quando: number;
  temperatura: number;
  simbolo: string;
  chuva: number | null;
  chanceChuva?: number;
}

export interface DiaClima {
  /** Local date in the page's zone, YYYY-MM-DD. */
  data: string;
  min: number;
  max: number;
  simbolo: string;
}

export interface LeituraClima {
  temperatura: number;
  umidade: number;
  vento: number;
  chuva: number | null;
  descricao: string;
  simbolo: string;
  horas: HoraClima[];
  dias: DiaClima[];
}

export interface CidadeClima {
  nome: string;
  latitude: number;
  longitude: number;
}

export function cidadeDoClima(config: Configuracao | null | undefined): CidadeClima | null {
  const c = config?.cidade as { nome?: unknown; latitude?: unknown; longitude?: unknown } | null | undefined;
  if (c?.latitude == null || c?.longitude == null) return null;
  const latitude = Number(c.latitude);
  const longitude = Number(c.longitude);
  if (!Number.isFinite(latitude) || !Number.isFinite(longitude)) return null;
  return { nome: typeof c.nome === 'string' ? c.nome : '', latitude, longitude };
}

/** The two addresses of a city's forecast: the complete one first, the compact one after. */
export function enderecosDoClima(c: CidadeClima): [string, string] {
  const base = `https://${hostClima}/weatherapi/locationforecast/2.0`;
  const q = `?lat=${c.latitude.toFixed(4)}&lon=${c.longitude.toFixed(4)}`;
  return [`${base}/complete${q}`, `${base}/compact${q}`];
}

/** Nearest integer, halves upward (2.5 → 3, −2.5 → −2), never −0. */
export const arredondar = (x: number): number => Math.floor(x + 0.5) + 0;

interface Resumo {
  summary?: { symbol_code?: unknown };
  details?: Record<string, unknown>;
}
interface Passo {
  time?: unknown;
  data?: {
    instant?: { details?: Record<string, unknown> };
    next_1_hours?: Resumo;
    next_6_hours?: Resumo;
    next_12_hours?: Resumo;
  };
}

const numero = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);
const codigo = (r: Resumo | undefined): string | null =>
  typeof r?.summary?.symbol_code === 'string' ? r.summary.symbol_code : null;

function detalhes(p: Passo): Record<string, unknown> {
  const d = p.data?.instant?.details;
  if (!d || typeof d !== 'object') throw new Error('previsão sem condições do momento');
  return d;
}

function temperaturaDe(p: Passo): number {
  const v = numero(detalhes(p).air_temperature);
  if (v === null) throw new Error('previsão sem temperatura');
  return v;
}

/** The local date of an instant in a zone (undefined: the system's), as YYYY-MM-DD, and its hour. */
export function diaEHora(instante: number, fuso: string | undefined): { dia: string; hora: number } {
  const p = partesDaHora(instante, fuso ?? null);
  const d2 = (n: number) => String(n).padStart(2, '0');
  return { dia: `${String(p.ano).padStart(4, '0')}-${d2(p.mes)}-${d2(p.dia)}`, hora: p.hora };
}

const HORA = 3_600_000;
/** The service sends about ninety steps (ten days); an answer with more is read only this far. */
export const MAXIMO_DE_PASSOS = 500;

export function lerPrevisao(resposta: unknown, agora: number, fuso: string | undefined): LeituraClima {
  const lista = (resposta as { properties?: { timeseries?: unknown } } | null)?.properties?.timeseries;
  const passos = (Array.isArray(lista) ? lista.slice(0, MAXIMO_DE_PASSOS) : [])
    .filter((p): p is Passo => !!p && typeof p === 'object')
    .map((p) => ({ p, quando: typeof p.time === 'string' ? Date.parse(p.time) : NaN }))
    .filter((x) => Number.isFinite(x.quando));
  if (passos.length === 0) throw new Error(t('clima.previsaoVazia'));

  let atual = passos[0];
  for (const x of passos) if (x.quando <= agora) atual = x;
  const d = detalhes(atual.p);
  const proxima = atual.p.data?.next_1_hours;
  const simbolo = codigo(proxima ?? atual.p.data?.next_6_hours) ?? '';

  const horas: HoraClima[] = [];
  for (const { p, quando } of passos) {
    if (horas.length >= 12) break;
    const h1 = p.data?.next_1_hours;
    if (quando <= agora - HORA || !h1) continue;
    const hora: HoraClima = {
      quando,
      temperatura: arredondar(temperaturaDe(p)),
      simbolo: codigo(h1) ?? '',
      chuva: numero(h1.details?.precipitation_amount),
    };
    const chance = numero(h1.details?.probability_of_precipitation);
    if (chance !== null) hora.chanceChuva = chance;
    horas.push(hora);
  }

  const hoje = diaEHora(agora, fuso).dia;
  const dias: { data: string; min: number; max: number; simbolo: string; hora: number }[] = [];
  for (const { p, quando } of passos) {
    const { dia, hora } = diaEHora(quando, fuso);
    if (dia < hoje) continue;
    const temp = temperaturaDe(p);
    const seis = p.data?.next_6_hours;
    // The six-hour extremes count only when those six hours end on the same day.
    const seisDetalhes = seis?.details && diaEHora(quando + 6 * HORA - 1, fuso).dia === dia ? seis.details : undefined;
    const baixa = Math.min(temp, numero(seisDetalhes?.air_temperature_min) ?? temp);
    const alta = Math.max(temp, numero(seisDetalhes?.air_temperature_max) ?? temp);
    const s = codigo(p.data?.next_1_hours) ?? codigo(seis) ?? codigo(p.data?.next_12_hours) ?? '';
    const ultimo = dias[dias.length - 1];
    if (!ultimo || ultimo.data !== dia) {
      dias.push({ data: dia, min: baixa, max: alta, simbolo: s, hora });
      continue;
    }
    ultimo.min = Math.min(ultimo.min, baixa);
    ultimo.max = Math.max(ultimo.max, alta);
    if (s && (!ultimo.simbolo || Math.abs(hora - 12) < Math.abs(ultimo.hora - 12))) {
      ultimo.simbolo = s;
      ultimo.hora = hora;
    }
  }

  const vento = numero(d.wind_speed);
  return {
    temperatura: arredondar(temperaturaDe(atual.p)),
    umidade: arredondar(numero(d.relative_humidity) ?? 0),
    vento: arredondar((vento ?? 0) * 3.6),
    chuva: numero(proxima?.details?.precipitation_amount),
    descricao: descricaoDoSimbolo(simbolo),
    simbolo,
    horas,
    dias: dias
      .slice(0, 8)
      .map(({ data, min, max, simbolo: s }) => ({ data, min: arredondar(min), max: arredondar(max), simbolo: s })),
  };
}

/** The read of `clima`, shared by every weather view: complete forecast, else the compact one. */
export async function buscarClima(
  ctx: ContextoBusca,
  agora: () => number = Date.now,
  fuso?: string,
): Promise<LeituraClima> {
  const cidade = cidadeDoClima(ctx.config);
  if (!cidade) throw new Error('cidade não configurada');
  const [completa, compacta] = enderecosDoClima(cidade);
  let resposta: unknown;
  try {
    resposta = await ctx.json(completa, { validadeSeg: validadeClimaSeg });
  } catch (e) {
    ctx.log('info', `previsão completa indisponível (${erroParaLog(e)}); lendo a compacta`);
    resposta = await ctx.json(compacta, { validadeSeg: validadeClimaSeg });
  }
  return lerPrevisao(resposta, agora(), fuso);
}

/** The condition in words: from the symbol, else the stored description, else "unavailable". */
export function textoDoClima(l: Pick<LeituraClima, 'simbolo' | 'descricao'>): string {
  return descricaoDoSimbolo(l.simbolo) || l.descricao || t('clima.condicaoIndisponivel');
}

/** Short weekday of a day key in the format locale, without a period. */
export function diaDaSemana(data: string, locale: string): string {
  const [a, m, d] = data.split('-').map(Number);
  return new Intl.DateTimeFormat(locale, { weekday: 'short', timeZone: 'UTC' })
    .format(Date.UTC(a, m - 1, d, 12))
    .replace('.', '');
}

/** The filled part of a range bar, in percent from the left and the width. */
export function faixaDaBarra(
  min: number,
  max: number,
  menor: number,
  maior: number,
): { inicio: number; largura: number } {
  const span = Math.max(1, maior - menor);
  return { inicio: ((min - menor) / span) * 100, largura: ((max - min) / span) * 100 };
}

/** The record of the read every weather view shares: widget id `clima`, so one cache entry and one
 *  request per half hour serve them all. */
export const leitorClima = {
  id: 'clima',
  opcoesPadrao: {},
  intervaloSeg: validadeClimaSeg,
  dependeDe: (c: Configuracao): unknown => c.cidade ?? null,
  buscar: (ctx: ContextoBusca): Promise<LeituraClima> => buscarClima(ctx, Date.now, fusoDaPagina()),
};
