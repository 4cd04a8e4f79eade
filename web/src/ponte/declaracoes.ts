// What the page knows of the contract beyond the generated table (contrato.ts):
// event payloads and the shapes of the records the back end reads and answers.
//
// Each is declared once. A shape that a folder of the page owns is added from
// that folder by augmentation, so this folder never imports from the others:
//
//   declare module '../ponte/declaracoes' {
//     interface RegistrosDoContrato { Configuracao: Configuracao }
//   }
//
// A new command: its reply in src/nucleo/despacho/respostas.hpp (then
// scripts/gerar-contrato), and the shape of a record it names in
// RegistrosDoContrato unless the back end writes it from a field table. A new
// event of the back end: its name in src/nucleo/despacho/eventos.hpp, with
// the record its payload is (the payload is then generated); any other
// payload goes in EventosDoBackEnd below. The checks at the end stop the
// build when the two sides disagree.
import type { EventosComRegistro, NomeEventoDoBackEnd, RegistroDeResposta, RegistrosEscritos } from './contrato';

/** Records by name: the ones the back end writes from their field tables (generated), the ones its
 *  own readers take, and those a folder declares; `object` until one is declared. */
export interface RegistrosDoContrato extends RegistrosEscritos {
  /** A reminder request: an object or the array of its two values. */
  Pedido: { chave: string; aviso: Registro<'Aviso'> } | readonly [string, Registro<'Aviso'>];
  /** A reminder: instants in whole milliseconds since 1970; a meeting's link is optional. */
  Aviso:
    | { tipo: 'reuniao'; inicio: number; titulo: string; texto: string; entrar: string; link?: string }
    | { tipo: 'pausa'; inicio: number; link: string }
    | { tipo: 'feriado'; inicio: number; titulo: string; texto: string };
  /** Whether this session has a way to serve each quick action, by its word. */
  AcoesDisponiveis: Record<string, boolean>;
}

export type Registro<N extends string> = N extends keyof RegistrosDoContrato ? RegistrosDoContrato[N] : object;

/** The payload of every event the back end sends (all of eventosDoBackEnd, and nothing else): those
 *  that carry a record come from its table; these, and those a folder adds, are plain values or
 *  objects their emitters build, not records. */
export interface EventosDoBackEnd extends EventosComRegistro {
  'faixa-coberta': boolean;
  'iniciar-aberto': boolean;
  'tela-cheia': boolean;
  'ponteiro-borda': boolean;
  'mostrar-barra': null;
  'tecla-windows': { apertada: boolean };
  'atalho-barra': { n: number; nova: boolean; tick: number };
  /** Sent by the shell to the window that got the drop; the point in CSS pixels. */
  'arquivos-soltos': { caminhos: string[]; x: number; y: number };
  /** A widget or service id: every window reads it again. */
  'conta-conectada': string;
  'ia-reinicios-semanais': null;
  'atualizacao-disponivel': string | null;
  /** What the sound commands answer may have changed: a device, a default, a level, a stream, the server. */
  'som-mudou': null;
  /** What midia_agora answers may have changed: a player came, went, changed state or track, or jumped. */
  'midia-mudou': null;
}

/** Events that only pages send each other. */
export interface EventosDaPagina {
  'painel-do-menu-widget': { id: string; painel: string };
  'editar-barra': null;
  'galeria-barra': null;
}

// The checks: each alias below fails to compile, naming the culprit, when a
// back-end event has no payload here, a payload names no event the back end
// sends, a page event takes a back-end name, or a reply names a record no
// folder declares.
type Nenhum<T extends never> = T;
export type EventoSemPayload = Nenhum<Exclude<NomeEventoDoBackEnd, keyof EventosDoBackEnd>>;
export type PayloadSemEvento = Nenhum<Exclude<keyof EventosDoBackEnd, NomeEventoDoBackEnd>>;
export type EventoDaPaginaComNomeDoBackEnd = Nenhum<Extract<keyof EventosDaPagina, NomeEventoDoBackEnd>>;
export type RegistroSemForma = Nenhum<Exclude<RegistroDeResposta, keyof RegistrosDoContrato>>;
