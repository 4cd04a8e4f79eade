// The reminder list handed to the back end: a meeting reminder and a media pause per coming timed
// event, and a holiday-eve reminder per coming holiday, with the texts their toasts show.
import type { Configuracao } from '../base';
import type { EventoAgenda } from './logica-ics';
import { eventosDaAgenda, horaDoRelogio, type EntradaAgenda } from './logica';
import { feriadosNoIntervalo } from './logica-datas';
import { DIA_MS, fusoDoApp, instanteNoFuso } from './logica-zonas';
import type { AvisosAgenda } from './opcoes';
import { t, type ChaveTexto } from './textos';

export type AvisoAgenda =
  | { tipo: 'reuniao'; inicio: number; titulo: string; texto: string; entrar: string; link?: string }
  | { tipo: 'pausa'; inicio: number; link: string }
  | { tipo: 'feriado'; inicio: number; titulo: string; texto: string };

export interface PedidoAviso {
  chave: string;
  aviso: AvisoAgenda;
}

const VESPERA_18H_MS = 64_800_000;
/** An event that began this long ago still gets its media pause. */
const TOLERANCIA_MS = 60_000;

/** Hours and minutes in the app zone, following the system's 24-hour setting or the locale. */
export const horaDoAviso = (instante: number): string =>
  horaDoRelogio(instante, { formato: 'sistema', segundos: 'nao' }, fusoDoApp(), false);

/** What makes two reads of one occurrence the same: the feed's uid, the own event's id, or its visible data. */
export function identidadeDoEvento(e: EntradaAgenda): unknown[] {
  if (typeof e.uid === 'string') return ['ical', e.uid, e.recorrencia ?? null];
  if (e.localId !== undefined) return ['local', e.localId];
  return ['sem-uid', e.origem ?? null, e.inicio, e.titulo, e.local];
}

export interface EntradaAvisos {
  config: Configuracao;
  avisos: AvisosAgenda;
  /** The agenda read's events; null before the first read. */
  eventos: readonly EventoAgenda[] | null;
  /** Today's day number in the app zone. */
  hoje: number;
  agora: number;
}

export function pedidosDeAviso({ config, avisos, eventos, hoje, agora }: EntradaAvisos): PedidoAviso[] {
  // The first request per occurrence wins.
  const mapa = new Map<string, PedidoAviso>();
  const por = (ocorrencia: string, p: PedidoAviso) => {
    if (!mapa.has(ocorrencia)) mapa.set(ocorrencia, p);
  };
  if (avisos.reuniao || avisos.pausarMusica) {
    const lista = eventosDaAgenda(config, eventos ?? [], hoje - 1, hoje + 60);
    // With a link first, so that of one occurrence read from two calendars the copy with the link is kept.
    const ordenada = [...lista.filter((e) => e.link), ...lista.filter((e) => !e.link)];
    for (const e of ordenada) {
      if (e.diaInteiro || e.inicio + TOLERANCIA_MS < agora) continue;
      const id = identidadeDoEvento(e);
      if (avisos.reuniao && e.inicio > agora) {
        por(JSON.stringify(['reuniao', id]), {
          chave: JSON.stringify(['reuniao', id, e.inicio]),
          aviso: {
            tipo: 'reuniao',
            inicio: e.inicio,
            titulo: e.titulo,
            entrar: t('calendario.entrar'),
            ...(e.link ? { link: e.link } : {}),
            texto: t('agenda.avisos.hora', { hora: horaDoAviso(e.inicio) }),
          },
        });
      }
      if (avisos.pausarMusica && e.link) {
        por(JSON.stringify(['pausa', id]), {
          chave: JSON.stringify(['pausa', id, e.inicio]),
          aviso: { tipo: 'pausa', inicio: e.inicio, link: e.link },
        });
      }
    }
  }
  if (avisos.feriado) {
    const fuso = fusoDoApp();
    for (const f of feriadosNoIntervalo(config, hoje + 1, hoje + 60)) {
      const chave = JSON.stringify(['feriado', f.dia, f.chaveNome]);
      por(chave, {
        chave,
        aviso: {
          tipo: 'feriado',
          inicio: instanteNoFuso((f.dia - 1) * DIA_MS + VESPERA_18H_MS, fuso),
          texto: t(f.chaveNome as ChaveTexto),
          titulo: t(f.tipo === 'facultativo' ? 'agenda.avisos.amanhaFacultativo' : 'agenda.avisos.amanha'),
        },
      });
    }
  }
  return [...mapa.values()];
}
