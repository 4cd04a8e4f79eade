// The options of the clock and of the agenda (calendars, hidden origins, reminders, own events, layers).
import { tabelaFusos, tipoOpcoes, type Opcoes } from '../base';

export interface OpcoesRelogio {
  mostrarData: boolean;
  formato: 'sistema' | '12h' | '24h';
  segundos: 'sistema' | 'sim' | 'nao';
  /** City ids of the city table: no duplicates, no unknown ids, at most 3. */
  fusos: string[];
}

export function lerFusos(v: unknown): string[] {
  if (!Array.isArray(v)) return [];
  const ids: string[] = [];
  for (const id of v) {
    if (typeof id === 'string' && !ids.includes(id) && tabelaFusos.some((l) => l.id === id)) ids.push(id);
  }
  return ids.slice(0, 3);
}

export const opcoesRelogio = tipoOpcoes<OpcoesRelogio>(
  'relogio',
  { mostrarData: true, formato: 'sistema', segundos: 'sistema', fusos: [] },
  (o: Opcoes) => ({
    mostrarData: o.mostrarData !== false,
    formato: o.formato === '12h' || o.formato === '24h' ? o.formato : 'sistema',
    segundos: o.segundos === 'sim' || o.segundos === 'nao' ? o.segundos : 'sistema',
    fusos: lerFusos(o.fusos),
  }),
);

export interface AgendaVinculada {
  id: string;
  nome: string;
  cor: number;
}

export interface EventoLocal {
  id: string;
  titulo: string;
  dia: number;
  hora: string;
}

export interface AvisosAgenda {
  reuniao: boolean;
  antecedencia: 5 | 10 | 15;
  pausarMusica: boolean;
  feriado: boolean;
}

export interface OpcoesAgenda {
  /** Absent: the one implicit calendar "link". */
  agendas: AgendaVinculada[] | null;
  ocultas: string[];
  versao: number;
  avisos: AvisosAgenda;
  locais: EventoLocal[];
  datasBrasil: { copom: boolean; ipca: boolean };
  mostrarLiberacoes: boolean;
  mostrarReiniciosIa: boolean;
}

export function avisosDaAgenda(v: unknown): AvisosAgenda {
  const a = (v && typeof v === 'object' ? v : {}) as Record<string, unknown>;
  const ant = a.antecedencia;
  return {
    reuniao: a.reuniao !== false,
    antecedencia: ant === 5 || ant === 15 ? ant : 10,
    pausarMusica: a.pausarMusica === true,
    feriado: a.feriado === true,
  };
}

function lerAgendas(v: unknown): AgendaVinculada[] | null {
  if (!Array.isArray(v)) return null;
  return v
    .filter(
      (a): a is Record<string, unknown> =>
        !!a && typeof a === 'object' && typeof (a as { id?: unknown }).id === 'string',
    )
    .map((a) => ({
      id: a.id as string,
      nome: typeof a.nome === 'string' ? a.nome : '',
      cor: Number.isInteger(a.cor) ? (a.cor as number) : 0,
    }));
}

function lerLocais(v: unknown): EventoLocal[] {
  if (!Array.isArray(v)) return [];
  return v
    .filter((e): e is Record<string, unknown> => !!e && typeof e === 'object')
    .filter((e) => typeof e.id === 'string' && typeof e.titulo === 'string' && Number.isInteger(e.dia))
    .map((e) => ({
      id: e.id as string,
      titulo: e.titulo as string,
      dia: e.dia as number,
      hora: typeof e.hora === 'string' ? e.hora : '',
    }));
}

export const opcoesAgenda = tipoOpcoes<OpcoesAgenda>(
  'agenda',
  {
    agendas: null,
    ocultas: ['feriados'],
    versao: 0,
    avisos: avisosDaAgenda({}),
    locais: [],
    datasBrasil: { copom: false, ipca: false },
    mostrarLiberacoes: false,
    mostrarReiniciosIa: false,
  },
  (o: Opcoes) => {
    const db = (o.datasBrasil && typeof o.datasBrasil === 'object' ? o.datasBrasil : {}) as Record<string, unknown>;
    return {
      agendas: lerAgendas(o.agendas),
      ocultas: Array.isArray(o.ocultas) ? o.ocultas.filter((x): x is string => typeof x === 'string') : ['feriados'],
      versao: Number.isInteger(o.versao) ? (o.versao as number) : 0,
      avisos: avisosDaAgenda(o.avisos),
      locais: lerLocais(o.locais),
      datasBrasil: { copom: db.copom === true, ipca: db.ipca === true },
      mostrarLiberacoes: o.mostrarLiberacoes === true,
      mostrarReiniciosIa: o.mostrarReiniciosIa === true,
    };
  },
);
