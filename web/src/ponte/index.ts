// Page side of the bridge: every command, event and window query goes through here.
// Commands and events are typed from the back end's tables (contrato.ts) and the
// page's declarations of records and payloads (declaracoes.ts): an unknown name, a
// missing, unknown or ill-typed argument is a compile error.
import type { ArgumentosDosComandos, NomeComando, RespostasDosComandos } from './contrato';
import type { EventosDaPagina, EventosDoBackEnd } from './declaracoes';
import { acompanharGravacao, gravaDados } from './descarga';
import { erroDaRejeicao } from './erro';
import type { NativoTrelvo } from './tipos';

export type { NativoTrelvo } from './tipos';
export type { NomeComando, NomeEventoDoBackEnd } from './contrato';
export { ErroDoComando, tipoDoComando, type TipoDeErro } from './erro';

export type ArgumentosDe<N extends NomeComando> = ArgumentosDosComandos[N];
export type RespostaDe<N extends NomeComando> = RespostasDosComandos[N];
/** The argument object may be left out when no key is required. */
export type ArgumentosDaChamada<N extends NomeComando> =
  Record<never, never> extends ArgumentosDe<N> ? [args?: ArgumentosDe<N>] : [args: ArgumentosDe<N>];

type Eventos = EventosDoBackEnd & EventosDaPagina;
export type NomeEvento = keyof Eventos;
export type PayloadDe<E extends NomeEvento> = Eventos[E];
/** The payload may be left out for events whose payload is null. */
export type PayloadDoEnvio<E extends NomeEvento> =
  null extends PayloadDe<E> ? [payload?: PayloadDe<E>] : [payload: PayloadDe<E>];

type Ouvinte = (payload: unknown, alvo: string | null) => void;

let nativoLigado: NativoTrelvo | null = null;
const ouvintes = new Map<string, Set<Ouvinte>>();

function nativo(): NativoTrelvo {
  const n = typeof window !== 'undefined' ? window.__TRELVO__ : undefined;
  if (!n) throw new Error('ponte indisponível');
  if (n !== nativoLigado) {
    // One sink per page; it fans out to every listener of the event's name.
    nativoLigado = n;
    n.aoEvento((evento, payload, alvo) => {
      const lista = ouvintes.get(evento);
      if (!lista) return;
      for (const f of [...lista]) {
        try {
          f(payload, alvo);
        } catch (e) {
          console.error(e);
        }
      }
    });
  }
  return n;
}

/** Rejections carry the back end's error text; keep it a plain string. */
function textoDoErro(e: unknown): string {
  if (typeof e === 'string') return e;
  if (e instanceof Error) return e.message;
  return String(e);
}

/** Events and window queries reject with the plain text: nothing tells their failures apart. */
function soTexto<T>(p: Promise<T>): Promise<T> {
  return p.catch((e: unknown) => Promise.reject(erroDaRejeicao(e).message));
}

// Commands sent and not answered yet, and who wants to hear when that count changes (a panel
// waits for the answers its content asked for before it shows).
let emCurso = 0;
let geracaoEmCurso = 0;
const vigiasEmCurso = new Set<() => void>();

function mudarEmCurso(d: number): void {
  emCurso += d;
  for (const f of [...vigiasEmCurso]) f();
}

/** How many commands this page sent that have not answered yet. */
export function comandosEmCurso(): number {
  return emCurso;
}

/** `f` runs at every change of `comandosEmCurso()`; returns the function that stops it. */
export function vigiarComandosEmCurso(f: () => void): () => void {
  vigiasEmCurso.add(f);
  return () => {
    vigiasEmCurso.delete(f);
  };
}

/** Calls a command: invoke('abrir_fixado', { atalho }). A refusal rejects with an ErroDoComando:
 *  the back end's text and its kind. */
export function invoke<N extends NomeComando>(nome: N, ...[args]: ArgumentosDaChamada<N>): Promise<RespostaDe<N>> {
  return invokeComArgumentos(nome, args ?? ({} as ArgumentosDe<N>));
}

/** The same with the object always given, for code generic over the command (a polling hook). */
export function invokeComArgumentos<N extends NomeComando>(nome: N, args: ArgumentosDe<N>): Promise<RespostaDe<N>> {
  let n: NativoTrelvo;
  try {
    n = nativo();
  } catch (e) {
    return Promise.reject(erroDaRejeicao(textoDoErro(e)));
  }
  const resposta = n.invocar(nome, args as Record<string, unknown>).then(
    (v) => v as RespostaDe<N>,
    (e) => Promise.reject(erroDaRejeicao(e)),
  );
  if (gravaDados(nome)) acompanharGravacao(resposta);
  mudarEmCurso(1);
  const geracao = geracaoEmCurso;
  const fim = () => {
    if (geracao === geracaoEmCurso) mudarEmCurso(-1);
  };
  resposta.then(fim, fim);
  return resposta;
}

/** Every event of that name reaching this window; returns the unsubscribe function. */
export function listen<E extends NomeEvento>(
  evento: E,
  f: (payload: PayloadDe<E>, alvo: string | null) => void,
): () => void {
  try {
    nativo();
  } catch {
    return () => {};
  }
  let lista = ouvintes.get(evento);
  if (!lista) {
    lista = new Set();
    ouvintes.set(evento, lista);
  }
  const g: Ouvinte = (p, a) => f(p as PayloadDe<E>, a);
  lista.add(g);
  return () => {
    lista.delete(g);
  };
}

/** Sends an event to every window, this one included. */
export function emit<E extends NomeEvento>(evento: E, ...[payload]: PayloadDoEnvio<E>): Promise<void> {
  try {
    return soTexto(nativo().emitir(evento, payload ?? null, null));
  } catch (e) {
    return Promise.reject(textoDoErro(e));
  }
}

export function emitTo<E extends NomeEvento>(
  rotulo: string,
  evento: E,
  ...[payload]: PayloadDoEnvio<E>
): Promise<void> {
  try {
    return soTexto(nativo().emitir(evento, payload ?? null, rotulo));
  } catch (e) {
    return Promise.reject(textoDoErro(e));
  }
}

export function rotuloJanela(): string {
  return typeof window !== 'undefined' && window.__TRELVO__ ? window.__TRELVO__.rotulo : 'main';
}

export function nomeApp(): string {
  return window.__TRELVO__?.app.nome ?? '';
}

export function versaoApp(): string {
  return window.__TRELVO__?.app.versao ?? '';
}

export interface Tamanho {
  largura: number;
  altura: number;
}
export interface Posicao {
  x: number;
  y: number;
}
export interface Monitor {
  x: number;
  y: number;
  largura: number;
  altura: number;
  escala: number;
}

function consultar<T>(nome: string): Promise<T> {
  try {
    return soTexto(nativo().consultar(nome) as Promise<T>);
  } catch (e) {
    return Promise.reject(textoDoErro(e));
  }
}

export const escalaJanela = () => consultar<number>('escala');

// Screen pixels per CSS pixel, as the back end's places and sizes count them: the window's scale as
// the shell reports it, since the web view may zoom the page by the desktop's text scale (Xft.dpi)
// without devicePixelRatio showing it; the device pixel ratio until the shell has answered. Read
// when the page loads and again on every resize (a new scale resizes the page's viewport).
let escalaDaJanela: number | null = null;
function lerEscalaDaJanela(): void {
  escalaJanela().then(
    (e) => {
      escalaDaJanela = typeof e === 'number' && e >= 0.25 && e <= 16 ? e : null;
    },
    () => {
      escalaDaJanela = null;
    },
  );
}
if (typeof window !== 'undefined' && typeof window.addEventListener === 'function') {
  lerEscalaDaJanela();
  window.addEventListener('resize', lerEscalaDaJanela);
}
export function pixelsPorCss(): number {
  return escalaDaJanela ?? (window.devicePixelRatio || 1);
}
export const tamanhoInterno = () => consultar<Tamanho>('tamanhoInterno');
export const posicaoExterna = () => consultar<Posicao>('posicaoExterna');
export const monitorAtual = () => consultar<Monitor | null>('monitorAtual');
export const monitorPrimario = () => consultar<Monitor | null>('monitorPrimario');
export const janelaVisivel = () => consultar<boolean>('visivel');

/** For tests: forget the bound native object and every listener. */
export function reiniciarPonte(): void {
  nativoLigado = null;
  ouvintes.clear();
  emCurso = 0;
  geracaoEmCurso++;
  vigiasEmCurso.clear();
}
