// Page side of the bridge: every command, event and window query goes through here.
import type { NativoTrelvo } from './tipos';

export type { NativoTrelvo } from './tipos';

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

export function invoke<T = unknown>(nome: string, args?: Record<string, unknown>): Promise<T> {
  let n: NativoTrelvo;
  try {
    n = nativo();
  } catch (e) {
    return Promise.reject(textoDoErro(e));
  }
  return n.invocar(nome, args ?? {}).then(
    (v) => v as T,
    (e) => Promise.reject(textoDoErro(e)),
  );
}

/** Every event of that name reaching this window; returns the unsubscribe function. */
export function listen<T = unknown>(evento: string, f: (payload: T, alvo: string | null) => void): () => void {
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
  const g: Ouvinte = (p, a) => f(p as T, a);
  lista.add(g);
  return () => {
    lista!.delete(g);
  };
}

export function emit(evento: string, payload?: unknown): Promise<void> {
  try {
    return nativo().emitir(evento, payload ?? null, null);
  } catch (e) {
    return Promise.reject(textoDoErro(e));
  }
}

export function emitTo(rotulo: string, evento: string, payload?: unknown): Promise<void> {
  try {
    return nativo().emitir(evento, payload ?? null, rotulo);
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
    return nativo().consultar(nome) as Promise<T>;
  } catch (e) {
    return Promise.reject(textoDoErro(e));
  }
}

export const escalaJanela = () => consultar<number>('escala');
export const tamanhoInterno = () => consultar<Tamanho>('tamanhoInterno');
export const posicaoExterna = () => consultar<Posicao>('posicaoExterna');
export const monitorAtual = () => consultar<Monitor | null>('monitorAtual');
export const monitorPrimario = () => consultar<Monitor | null>('monitorPrimario');
export const janelaVisivel = () => consultar<boolean>('visivel');

/** For tests: forget the bound native object and every listener. */
export function reiniciarPonte(): void {
  nativoLigado = null;
  ouvintes.clear();
}
