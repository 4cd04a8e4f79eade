// Edit mode of the widget strip: how it starts ("editar-barra") and every way out of it.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { cancelarOlhada, eventoEditarBarra } from '../ladrilho/paineis';
import { registrarFalha } from '../log';
import { invoke, listen } from '../ponte';
import { cartaoInicial, lerCartao, mesclarCartao, type CartaoAberto } from './ocultar';

export interface ModoEdicao {
  editando: boolean;
  terminar: () => void;
}

/** Entering: the glance closes, the strip shows its end and the done button takes the focus. */
function entrar(faixa: HTMLElement, arrastando: () => boolean): () => void {
  const rolagem = faixa.closest<HTMLElement>('.widgets-rolagem');
  const concluir = () => faixa.querySelector<HTMLElement>('.concluir');
  const aoFim = () => {
    if (rolagem && !arrastando()) rolagem.scrollLeft = rolagem.scrollWidth;
  };
  cancelarOlhada();
  invoke('fechar_olhada').catch(registrarFalha('barra', 'fechar_olhada'));
  const quadro = requestAnimationFrame(() => {
    aoFim();
    concluir()?.focus({ preventScroll: true });
  });
  const depois = setTimeout(() => {
    if (document.activeElement === concluir()) aoFim();
  }, 300);
  return () => {
    cancelAnimationFrame(quadro);
    clearTimeout(depois);
  };
}

/** A press and release in place anywhere but on the strip's own buttons ends it; the click it makes is swallowed. */
function sairPorClique(terminar: () => void): () => void {
  let press: { x: number; y: number } | null = null;
  const abaixo = (e: PointerEvent) => {
    if (e.button !== 0) return;
    const alvo = e.target as Element | null;
    press = alvo?.closest?.('.tirar, .desfazer, .adicionar, .concluir') ? null : { x: e.clientX, y: e.clientY };
  };
  const acima = (e: PointerEvent) => {
    const p = press;
    press = null;
    if (!p || e.button !== 0) return;
    if (Math.hypot(e.clientX - p.x, e.clientY - p.y) >= 4) return;
    const engolir = (c: Event) => {
      c.stopPropagation();
      c.preventDefault();
      window.removeEventListener('click', engolir, true);
    };
    window.addEventListener('click', engolir, true);
    setTimeout(() => {
      window.removeEventListener('click', engolir, true);
      terminar();
    }, 0);
  };
  window.addEventListener('pointerdown', abaixo, true);
  window.addEventListener('pointerup', acima, true);
  return () => {
    window.removeEventListener('pointerdown', abaixo, true);
    window.removeEventListener('pointerup', acima, true);
  };
}

/**
 * The bar losing the keyboard ends it, unless a tile's card took it: a card closed with Escape gives
 * the focus back to the done button, one closed otherwise ends it once the bar has no focus.
 */
function sairPorFoco(faixa: HTMLElement, terminar: () => void): () => void {
  const concluir = () => faixa.querySelector<HTMLElement>('.concluir');
  let timerBlur: ReturnType<typeof setTimeout> | undefined;
  let timerFechou: ReturnType<typeof setTimeout> | undefined;
  let cartao: CartaoAberto = cartaoInicial;
  let voltandoFoco = false;
  const semFoco = () => !cartao.aberto && !voltandoFoco && !document.hasFocus();
  const perdeu = () => {
    clearTimeout(timerBlur);
    timerBlur = setTimeout(() => {
      if (semFoco()) terminar();
    }, 200);
  };
  const parar = listen('cartao-aberto', (v) => {
    const novo = lerCartao(v);
    if (!novo) return;
    const m = mesclarCartao(cartao, novo);
    if (m === cartao) return;
    const fechou = cartao.aberto && !m.aberto;
    cartao = m;
    if (!fechou) return;
    if (m.esc) {
      concluir()?.focus({ preventScroll: true });
      voltandoFoco = true;
      invoke('focar_barra').then(
        () => (voltandoFoco = false),
        (e: unknown) => {
          voltandoFoco = false;
          registrarFalha('barra', 'focar_barra')(e);
          terminar();
        },
      );
      return;
    }
    clearTimeout(timerFechou);
    timerFechou = setTimeout(() => {
      if (semFoco()) terminar();
    }, 150);
  });
  window.addEventListener('blur', perdeu);
  return () => {
    clearTimeout(timerBlur);
    clearTimeout(timerFechou);
    parar();
    window.removeEventListener('blur', perdeu);
  };
}

/** `arrastando` tells whether a tile is being dragged, so the bar is not scrolled under it. */
export function useModoEdicao(faixa: HTMLElement | null, arrastando: () => boolean): ModoEdicao {
  const [editando, setEditando] = useState(false);
  const terminar = useCallback(() => setEditando(false), []);
  // Read when needed: a new function at each render must not restart edit mode's listeners.
  const arrastandoRef = useRef(arrastando);
  arrastandoRef.current = arrastando;

  useEffect(() => listen(eventoEditarBarra, () => setEditando(true)), []);

  useEffect(() => {
    if (!editando || !faixa) return;
    const tecla = (e: KeyboardEvent) => {
      if (e.key === 'Escape') terminar();
    };
    const saidas = [
      entrar(faixa, () => arrastandoRef.current()),
      sairPorFoco(faixa, terminar),
      sairPorClique(terminar),
    ];
    window.addEventListener('keydown', tecla);
    return () => {
      for (const parar of saidas) parar();
      window.removeEventListener('keydown', tecla);
    };
  }, [editando, faixa, terminar]);

  // In edit mode the browser's menu still never shows.
  useEffect(() => {
    if (!faixa || !editando) return;
    const menu = (e: Event) => e.preventDefault();
    faixa.addEventListener('contextmenu', menu, true);
    return () => faixa.removeEventListener('contextmenu', menu, true);
  }, [faixa, editando]);

  return { editando, terminar };
}
