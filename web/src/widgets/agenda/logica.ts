// The clock format, the clock's labels, the week strip and the day timeline, and the merged event
// list every calendar view shows.
import {
  capitalizar,
  formatadorDeData,
  formatarData,
  formatoAtual,
  idiomaAtual,
  nomeDoWidget,
  mesCurto,
  partesDaHora,
  preferenciasDeHora,
  semanaCurta,
  type Configuracao,
  usaDozeHoras,
} from '../base';
import type { EventoAgenda } from './logica-ics';
import { DIA_MS, diaDoInstante, fusoDoApp, instanteNoFuso } from './logica-zonas';
import { opcoesAgenda, type OpcoesAgenda, type OpcoesRelogio } from './opcoes';
import { t } from './textos';

// ---- clock

/** The clock shows seconds: its option says so, or leaves it to the system, which does. */
export function relogioMostraSegundos(o: Pick<OpcoesRelogio, 'segundos'>): boolean {
  return o.segundos === 'sim' || (o.segundos === 'sistema' && preferenciasDeHora().segundos === true);
}

export function formatoDoRelogio(
  o: Pick<OpcoesRelogio, 'formato' | 'segundos'>,
  comSegundos = true,
): Intl.DateTimeFormatOptions {
  const pref = preferenciasDeHora();
  const h24 = o.formato === '24h' ? true : o.formato === '12h' ? false : pref.hora24;
  const doze = usaDozeHoras(h24);
  const f: Intl.DateTimeFormatOptions = {
    hour: doze ? 'numeric' : '2-digit',
    minute: '2-digit',
    hourCycle: doze ? 'h12' : 'h23',
  };
  if (comSegundos && relogioMostraSegundos(o)) f.second = '2-digit';
  return f;
}

export function horaDoRelogio(
  instante: number,
  o: Pick<OpcoesRelogio, 'formato' | 'segundos'>,
  fuso = fusoDoApp(),
  comSegundos = true,
): string {
  return formatadorDeData(formatoAtual(), { ...formatoDoRelogio(o, comSegundos), timeZone: fuso }).format(instante);
}

/** The widest morning and evening times, which hold the tile's width as the time changes. */
export function amostrasDoRelogio(o: Pick<OpcoesRelogio, 'formato' | 'segundos'>): [string, string] {
  return [
    horaDoRelogio(Date.UTC(2026, 0, 1, 10, 8, 8), o, 'UTC'),
    horaDoRelogio(Date.UTC(2026, 0, 1, 22, 8, 8), o, 'UTC'),
  ];
}

/** The clock's date label: "sex, 15 jan" in Portuguese, the locale's own short form otherwise. */
export function dataCurta(instante: number): string {
  if (idiomaAtual() === 'pt-BR') {
    return t('relogio.dataCurta', {
      semana: semanaCurta(instante),
      dia: partesDaHora(instante, fusoDoApp()).dia,
      mes: mesCurto(instante),
    });
  }
  return formatarData({ weekday: 'short', day: 'numeric', month: 'short' }, fusoDoApp()).format(instante);
}

// ---- day numbers and spans

export const hojeNoApp = (agora = Date.now()): number => diaDoInstante(agora);

/** First and last day an entry covers in the app zone (the last capped at the first plus 60). */
export function diasDoEvento(e: Pick<EventoAgenda, 'inicio' | 'fim'>): [number, number] {
  const primeiro = diaDoInstante(e.inicio);
  const ultimo = e.fim > e.inicio ? diaDoInstante(e.fim - 1) : primeiro;
  return [primeiro, Math.min(Math.max(ultimo, primeiro), primeiro + 60)];
}

export function cobreODia(e: Pick<EventoAgenda, 'inicio' | 'fim'>, dia: number): boolean {
  const [a, b] = diasDoEvento(e);
  return a <= dia && dia <= b;
}

// ---- the merged list

export const coresAgenda = [
  'var(--agenda-2)',
  'var(--agenda-3)',
  'var(--agenda-5)',
  'var(--agenda-4)',
  'var(--agenda-6)',
  'var(--agenda-1)',
] as const;
export const corDoIndice = (i: number): string => coresAgenda[((i % 6) + 6) % 6];

export interface EntradaAgenda extends EventoAgenda {
  cor: string;
  localId?: string;
  icone?: string;
  feriado?: boolean;
}

export function agendasDasOpcoes(o: OpcoesAgenda): { id: string; nome: string; cor: number }[] {
  return o.agendas ?? [{ id: 'link', nome: nomeDoWidget({ id: 'agenda', nome: 'Agenda' }), cor: 0 }];
}

/** The read events of listed, shown calendars and the user's own events of the range, sorted. */
export function eventosDaAgenda(
  config: Configuracao | null | undefined,
  lidos: readonly EventoAgenda[],
  primeiro: number,
  ultimo: number,
): EntradaAgenda[] {
  const o = opcoesAgendaDe(config);
  const agendas = new Map(agendasDasOpcoes(o).map((a) => [a.id, a]));
  const saida: EntradaAgenda[] = [];
  for (const e of lidos) {
    const a = e.origem === undefined ? undefined : agendas.get(e.origem);
    if (a && !o.ocultas.includes(a.id)) saida.push({ ...e, cor: corDoIndice(a.cor) });
  }
  if (!o.ocultas.includes('locais')) {
    for (const l of o.locais) {
      if (l.dia < primeiro || l.dia > ultimo) continue;
      const m = /^(\d{2}):(\d{2})$/.exec(l.hora);
      const comum = { titulo: l.titulo, local: '', origem: 'locais', cor: 'var(--agenda-local)', localId: l.id };
      if (m) {
        const inicio = instanteNoFuso(l.dia * DIA_MS + (Number(m[1]) * 60 + Number(m[2])) * 60_000, fusoDoApp());
        saida.push({ ...comum, inicio, fim: inicio + 30 * 60_000, diaInteiro: false });
      } else {
        const inicio = instanteNoFuso(l.dia * DIA_MS, fusoDoApp());
        saida.push({ ...comum, inicio, fim: instanteNoFuso((l.dia + 1) * DIA_MS, fusoDoApp()), diaInteiro: true });
      }
    }
  }
  return ordenarEntradas(saida);
}

export function ordenarEntradas<T extends Pick<EventoAgenda, 'inicio' | 'diaInteiro'>>(l: T[]): T[] {
  return l.sort((a, b) => a.inicio - b.inicio || Number(b.diaInteiro) - Number(a.diaInteiro));
}

export const opcoesAgendaDe = (config: Configuracao | null | undefined): OpcoesAgenda =>
  opcoesAgenda.ler({ versao: 0, ocultas: ['feriados'], ...(config?.opcoesWidgets?.agenda ?? {}) });

// ---- week strip and day card

export function diasDaSemana(agora: number): number[] {
  return Array.from({ length: 7 }, (_, i) => agora + i * DIA_MS);
}

export const mesLongo = (instante: number): string =>
  capitalizar(formatarData({ month: 'long' }, fusoDoApp()).format(instante));

/** YYYY-MM-DD of an instant in the app zone, the weather read's day key. */
export function dataIso(instante: number): string {
  const p = partesDaHora(instante, fusoDoApp());
  return `${p.ano}-${String(p.mes).padStart(2, '0')}-${String(p.dia).padStart(2, '0')}`;
}

// ---- day timeline

const INICIO_REGUA = 7;
const HORAS_REGUA = 14;

/** Where an instant sits on the 07:00–21:00 ruler, in percent. */
export function posicaoNaRegua(instante: number): number {
  const p = partesDaHora(instante, fusoDoApp());
  const x = ((p.hora + p.minuto / 60 - INICIO_REGUA) / HORAS_REGUA) * 100;
  return Math.min(100, Math.max(0, x));
}

export function entradasDoDia(
  config: Configuracao | null | undefined,
  lidos: readonly EventoAgenda[],
  hoje: number,
): EntradaAgenda[] {
  return eventosDaAgenda(config, lidos, hoje, hoje).filter((e) => cobreODia(e, hoje));
}

export type RotuloLinha =
  { tipo: 'agora' } | { tipo: 'emMin'; n: number } | { tipo: 'hora'; inicio: number } | { tipo: 'livre' };

/** The timeline's current item (first timed entry not over) and what its label says. */
export function itemDaLinha(
  entradas: readonly EntradaAgenda[],
  agora: number,
): { item: EntradaAgenda | null; rotulo: RotuloLinha } {
  const item = entradas.find((e) => !e.diaInteiro && e.fim > agora) ?? null;
  if (!item) return { item, rotulo: { tipo: 'livre' } };
  if (item.inicio <= agora) return { item, rotulo: { tipo: 'agora' } };
  const n = Math.round((item.inicio - agora) / 60_000);
  return { item, rotulo: n < 60 ? { tipo: 'emMin', n } : { tipo: 'hora', inicio: item.inicio } };
}
