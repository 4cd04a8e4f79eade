// Which quick actions (`acao_windows`) this session can serve: asked once per page and again after a while,
// so that a menu item or a panel button with nothing behind it says so instead of doing nothing.
import { useEffect, useRef, useState } from 'preact/hooks';
import { traduzir } from '../idioma';
import { registrarFalha } from '../log';
import { invoke } from '../ponte';

/** A program may be installed while the bar runs: the answer is asked again when older than this. */
export const validadeDasAcoes = 60_000;

let conhecidas: Record<string, boolean> | null = null;
let pedidoEm = -Infinity;
let pedido: Promise<Record<string, boolean> | null> | null = null;
/** Counts the answers, so that a view can tell one came after it rendered. */
let respostas = 0;
const ouvintes = new Set<() => void>();

/** Asks the back end when the last answer is missing or old; a failure leaves every action enabled. */
export function consultarAcoes(): Promise<Record<string, boolean> | null> {
  if (pedido) return pedido;
  if (conhecidas && Date.now() - pedidoEm < validadeDasAcoes) return Promise.resolve(conhecidas);
  pedidoEm = Date.now();
  pedido = invoke('acoes_windows_disponiveis').then(
    (r) => {
      conhecidas = r && typeof r === 'object' ? r : null;
      pedido = null;
      respostas += 1;
      for (const f of ouvintes) f();
      return conhecidas;
    },
    (e: unknown) => {
      registrarFalha('acao_windows', 'acoes_windows_disponiveis')(e);
      pedido = null;
      return conhecidas;
    },
  );
  return pedido;
}

/** False only when the back end said nothing on this system serves the action; true while unknown. */
export function acaoDisponivel(qual: string): boolean {
  void consultarAcoes();
  return conhecidas?.[qual] !== false;
}

/**
 * Renders the calling view again when the answer arrives (a menu built from `acaoDisponivel`); gives a number
 * that changes with each answer, for effects that must run again (the menu's first focus).
 */
export function useAcoesConhecidas(): number {
  const [, setVersao] = useState(0);
  const vistas = useRef(respostas);
  useEffect(() => {
    const f = () => setVersao((v) => v + 1);
    ouvintes.add(f);
    // The render may have sent the question and the answer come before this effect listened (a page
    // that was waiting hidden turns into a menu with its first frame still to paint): render it now.
    if (respostas !== vistas.current) f();
    void consultarAcoes();
    return () => {
      ouvintes.delete(f);
    };
  }, []);
  return respostas;
}

/** `acaoDisponivel` for a view, which renders again when the answer arrives. */
export function useAcaoDisponivel(qual: string): boolean {
  useAcoesConhecidas();
  return conhecidas?.[qual] !== false;
}

/** What an unavailable action says when it is tried. */
export const textoIndisponivel = (): string => traduzir('acao.indisponivel');
/** The short note of its menu item. */
export const notaIndisponivel = (): string => traduzir('acao.naoInstalado');
/** The note of an item that needs no program but a service this session lacks (power, signing out). */
export const notaSemServico = (): string => traduzir('acao.indisponivelAqui');

/** What a menu item of a quick action adds when nothing on this system serves it. */
export function itemIndisponivel(qual: string): { desabilitado?: true; nota?: string } {
  return acaoDisponivel(qual) ? {} : { desabilitado: true, nota: notaIndisponivel() };
}

/** Fails with the text of an unavailable action when the back end said nothing on this system serves it. */
export async function exigirAcao(qual: string): Promise<void> {
  const d = await consultarAcoes();
  if (d?.[qual] === false) throw new Error(textoIndisponivel());
}

/**
 * The text a refused quick action shows: where the refusal came because nothing on this system serves it any
 * more (a program removed since the last answer), the answer is asked again and the action's own text given.
 */
export async function motivoDaRecusa(qual: string, e: unknown): Promise<unknown> {
  pedidoEm = -Infinity;
  const d = await consultarAcoes();
  return d?.[qual] === false ? new Error(textoIndisponivel()) : e;
}

/** Runs a quick action; one nothing on this system serves fails with that text, for its control to show. */
export async function acaoWindows(qual: string): Promise<null> {
  await exigirAcao(qual);
  try {
    return await invoke('acao_windows', { qual });
  } catch (e) {
    throw await motivoDaRecusa(qual, e);
  }
}

/** For tests: forget the last answer. */
export function esquecerAcoes(): void {
  conhecidas = null;
  pedidoEm = -Infinity;
  pedido = null;
  respostas = 0;
}
