// What the page knows of the contract beyond the generated table (contrato.ts):
// reply types, event payloads and the shapes of records the back end reads.
//
// Each is declared once. A shape that a folder of the page owns is added from
// that folder by augmentation, so this folder never imports from the others:
//
//   declare module '../ponte/declaracoes' {
//     interface RespostasDosComandos { bateria: EstadoBateria }
//     interface EventosDoBackEnd { 'estado-barra': EstadoBarra }
//   }
//
// A new command body: its reply type goes in RespostasDosComandos (here when
// it is plain, else beside its shape). A new event of the back end: its name
// in src/nucleo/despacho/eventos.hpp (then scripts/gerar-contrato) and its
// payload in EventosDoBackEnd. The checks at the end stop the build when the
// two sides disagree.
import type { NomeComando, NomeEventoDoBackEnd } from './contrato';

/** Records read by the back end's own readers, by name; `object` until a folder declares one's shape. */
export interface RegistrosDoContrato {
  /** A reminder request: an object or the array of its two values. */
  Pedido: { chave: string; aviso: Registro<'Aviso'> } | readonly [string, Registro<'Aviso'>];
  /** A reminder: instants in whole milliseconds since 1970; a meeting's link is optional. */
  Aviso:
    | { tipo: 'reuniao'; inicio: number; titulo: string; texto: string; entrar: string; link?: string }
    | { tipo: 'pausa'; inicio: number; link: string }
    | { tipo: 'feriado'; inicio: number; titulo: string; texto: string };
}

export type Registro<N extends string> = N extends keyof RegistrosDoContrato ? RegistrosDoContrato[N] : object;

/** The reply of each command whose reply is fixed; the others answer `unknown`. */
export interface RespostasDosComandos {
  abrir_config: null;
  abrir_painel: null;
  abrir_reuniao: null;
  acao_windows: null;
  /** Whether this session has a way to serve each quick action, by its word. */
  acoes_windows_disponiveis: Record<string, boolean>;
  agenda_aviso_destino_teste: boolean;
  agenda_aviso_historico: null;
  agenda_aviso_teste: null;
  /** The height the panel took, in logical pixels. */
  ajustar_painel: number;
  aplicar_ocultar_barra: null;
  app_empacotado: boolean;
  /** The version of an update ready to install, or none. */
  atualizacao_disponivel: string | null;
  faixa_coberta: boolean;
  fechar_olhada: null;
  fechar_painel: null;
  focar_barra: null;
  largura_flutuante: null;
  /** True (or null) when the system's launcher opened; false: the bar's own menu opens instead. */
  menu_iniciar: boolean | null;
  medidas_acompanhar: null;
  mouse_no_painel: null;
  nova_janela: null;
  painel_pronto: null;
  programar_avisos_agenda: null;
  sair: null;
  salvar_boas_vindas: null;
  salvar_config: null;
  salvar_opcoes_widget: null;
  salvar_widgets: null;
  /** The folder of the prepared support report. */
  suporte_preparar: string;
  widget_log: null;
}

/** The payload of every event the back end sends (all of eventosDoBackEnd, and nothing else). */
export interface EventosDoBackEnd {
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
// sends, a page event takes a back-end name, or a reply names no command.
type Nenhum<T extends never> = T;
export type EventoSemPayload = Nenhum<Exclude<NomeEventoDoBackEnd, keyof EventosDoBackEnd>>;
export type PayloadSemEvento = Nenhum<Exclude<keyof EventosDoBackEnd, NomeEventoDoBackEnd>>;
export type EventoDaPaginaComNomeDoBackEnd = Nenhum<Extract<keyof EventosDaPagina, NomeEventoDoBackEnd>>;
export type RespostaSemComando = Nenhum<Exclude<keyof RespostasDosComandos, NomeComando>>;
