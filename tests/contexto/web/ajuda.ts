// Shared set-up for the page's unit tests: a fresh fake bridge and a mounted view.
import { render, type VNode } from 'preact';
import { act } from 'preact/test-utils';
import { instalarPonteFalsa, type OpcoesPonteFalsa, type PonteFalsa } from '../../../web/src/ponte/falsa';
import { reiniciarPonte } from '../../../web/src/ponte';
import { reiniciarIdioma } from '../../../web/src/idioma';
import { esquecerLojaDaJanela } from '../../../web/src/config/loja';
import { esquecerAcoes } from '../../../web/src/ladrilho/disponiveis';

export function prepararPonte(opcoes: OpcoesPonteFalsa = {}): PonteFalsa {
  reiniciarPonte();
  esquecerLojaDaJanela();
  reiniciarIdioma();
  esquecerAcoes();
  return instalarPonteFalsa(opcoes);
}

export interface Montado {
  el: HTMLElement;
  desmontar: () => void;
}

const montados: HTMLElement[] = [];

export function montar(v: VNode): Montado {
  const el = document.createElement('div');
  document.body.appendChild(el);
  montados.push(el);
  act(() => {
    render(v, el);
  });
  return {
    el,
    desmontar: () =>
      act(() => {
        render(null, el);
      }),
  };
}

export function limparMontados(): void {
  for (const el of montados.splice(0)) {
    act(() => render(null, el));
    el.remove();
  }
}

/** Lets pending promise callbacks run, then flushes the view. */
export async function esperar(vezes = 5): Promise<void> {
  for (let i = 0; i < vezes; i++) {
    await act(async () => {
      await Promise.resolve();
    });
  }
}

/** A promise the test settles by hand. */
export function adiada<T = unknown>() {
  let resolver!: (v: T) => void;
  let rejeitar!: (e: unknown) => void;
  const promessa = new Promise<T>((r, j) => {
    resolver = r;
    rejeitar = j;
  });
  return { promessa, resolver, rejeitar };
}
