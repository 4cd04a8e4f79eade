// The frame of every panel: once the content has what it asked for, reports ready with the size it
// measured (the window is sized and shown in one step), then fits the window as the content changes.
import type { ComponentChildren, JSX } from 'preact';
import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { invoke, type ArgumentosDe } from '../ponte';
import { criarAjustador, esperarConteudo, medirMoldura } from './ajuste';
import { registrarFalha } from '../log';

export type PropsMolduraPainel = {
  ajustavel?: boolean;
  alturaFixa?: boolean;
  ajustarLargura?: boolean;
  posicao?: unknown;
  className?: string;
  children?: ComponentChildren;
} & Omit<JSX.HTMLAttributes<HTMLElement>, 'className' | 'class'>;

const Observador = typeof ResizeObserver === 'undefined' ? null : ResizeObserver;

interface OpcoesDaMoldura {
  alturaFixa: boolean;
  ajustavel: boolean;
  ajustarLargura: boolean;
}

/**
 * Ready: the size measured now goes with the report, so the window takes it and shows in one step;
 * content laid out anew by that size reports its new boxes, which fit it again. A calendar's options
 * appearing later fit it again too: the observer of that is returned.
 */
function anunciarPronto(
  el: HTMLElement,
  medir: (() => ArgumentosDe<'painel_pronto'> | null) | null,
  aoMudarCalendario: () => void,
): MutationObserver | null {
  let calendario: MutationObserver | null = null;
  const cal = el.querySelector('.cal');
  if (cal) {
    calendario = new MutationObserver(aoMudarCalendario);
    calendario.observe(cal, { childList: true });
  }
  const medida = medir ? medir() : null;
  document.documentElement.classList.add('painel-pronto');
  invoke('painel_pronto', medida ?? {}).catch(registrarFalha('painel', 'painel_pronto'));
  return calendario;
}

/** Waits for the content, reports ready, then fits the window to it; the returned function stops it. */
function acompanharMoldura(
  el: HTMLElement,
  conteudo: { current: HTMLElement | null },
  opcoes: { current: OpcoesDaMoldura },
): () => void {
  let vivo = true;
  let pronto = false;
  const ajustador = criarAjustador(() => medirMoldura(el, conteudo.current, opcoes.current.ajustarLargura));
  const ajustar = () => (opcoes.current.ajustavel ? ajustador.ajustar() : Promise.resolve());

  let filhoVigiado: Element | null = null;
  // The size each watched box had: its first report (made when it is first watched) is no change.
  const vistos = new WeakMap<Element, string>();
  const tamanhos = Observador
    ? new Observador((entradas) => {
        vigiarFilhoDaLista();
        if (pronto) {
          if (!opcoes.current.alturaFixa) void ajustar();
          return;
        }
        let mudou = false;
        for (const e of entradas) {
          const t = `${e.contentRect.width}x${e.contentRect.height}`;
          if (vistos.has(e.target) && vistos.get(e.target) !== t) mudou = true;
          vistos.set(e.target, t);
        }
        if (mudou) espera?.mudou();
      })
    : null;
  function vigiarFilhoDaLista() {
    const lista = el.querySelector('.painel-opcoes-lista, .conexao-lista');
    const filho = lista?.firstElementChild ?? null;
    if (filho === filhoVigiado || !tamanhos) return;
    if (filhoVigiado) tamanhos.unobserve(filhoVigiado);
    filhoVigiado = filho;
    if (filho) tamanhos.observe(filho);
  }
  if (conteudo.current && tamanhos) tamanhos.observe(conteudo.current);
  vigiarFilhoDaLista();

  let espera: ReturnType<typeof esperarConteudo> | null = null;
  const nos = new MutationObserver(() => {
    vigiarFilhoDaLista();
    espera?.mudou();
  });
  nos.observe(el, { childList: true, subtree: true, characterData: true });
  let calendario: MutationObserver | null = null;
  espera = esperarConteudo(() => {
    if (pronto || !vivo) return;
    pronto = true;
    nos.disconnect();
    calendario = anunciarPronto(el, opcoes.current.ajustavel ? () => ajustador.medirParaPronto() : null, () => {
      vigiarFilhoDaLista();
      if (el.querySelector('.painel-opcoes-lista, .conexao-lista, .cal-opcoes')) void ajustar();
    });
  });

  return () => {
    vivo = false;
    ajustador.parar();
    espera?.parar();
    nos.disconnect();
    calendario?.disconnect();
    tamanhos?.disconnect();
    document.documentElement.classList.remove('painel-pronto');
  };
}

export function MolduraPainel({
  ajustavel = true,
  alturaFixa = false,
  ajustarLargura = false,
  posicao,
  className,
  children,
  ...resto
}: PropsMolduraPainel) {
  const moldura = useRef<HTMLElement>(null);
  const conteudo = useRef<HTMLDivElement>(null);
  const opcoes = useRef({ alturaFixa, ajustavel, ajustarLargura });
  opcoes.current = { alturaFixa, ajustavel, ajustarLargura };

  useLayoutEffect(() => {
    document.documentElement.style.setProperty('--entrada-painel', posicao === 'base' ? '8px' : '-8px');
  }, [posicao]);

  useEffect(() => acompanharMoldura(moldura.current!, conteudo, opcoes), []);

  const classes = ['painel'];
  if (ajustavel) classes.push('painel-ajustavel');
  if (className) classes.push(className);
  return (
    <main ref={moldura} class={classes.join(' ')} {...resto}>
      {ajustavel ? (
        <div ref={conteudo} class="painel-conteudo">
          {children}
        </div>
      ) : (
        children
      )}
    </main>
  );
}
