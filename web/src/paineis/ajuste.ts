// Fitting a panel window to its content: the first size goes with the ready report, which shows the window.
import { comandosEmCurso, invoke, vigiarComandosEmCurso, type ArgumentosDe } from '../ponte';

export const alturaMaximaPainel = 600;
export const esperaMaxima = 350;
export const esperaTamanho = 140;

export interface Medida {
  altura: number;
  largura?: number;
}

/** Height (and width) the frame needs: content + the frame's borders + a scrolling list's hidden part. */
export function medirMoldura(moldura: HTMLElement, conteudo: HTMLElement | null, comLargura: boolean): Medida {
  if (!conteudo) return { altura: 0 };
  const caixa = conteudo.getBoundingClientRect();
  const lista = moldura.querySelector<HTMLElement>('.painel-opcoes-lista, .conexao-lista');
  const escondido = lista ? Math.max(0, lista.scrollHeight - lista.clientHeight) : 0;
  const bordaAltura = moldura.offsetHeight - moldura.clientHeight;
  const altura = Math.min(alturaMaximaPainel, Math.ceil(caixa.height + bordaAltura + escondido));
  if (!comLargura) return { altura };
  return { altura, largura: Math.ceil(caixa.width + (moldura.offsetWidth - moldura.clientWidth)) };
}

/** Resolves once the window's inner size is within 1 px of the answer, or after 140 ms. */
export function esperarJanela(altura: unknown, largura: number | undefined): Promise<void> {
  if (typeof altura !== 'number' || !Number.isFinite(altura)) return Promise.resolve();
  const chegou = () =>
    Math.abs(window.innerHeight - altura) <= 1 && (largura === undefined || Math.abs(window.innerWidth - largura) <= 1);
  if (chegou()) return Promise.resolve();
  return new Promise((resolver) => {
    const fim = () => {
      clearTimeout(timer);
      window.removeEventListener('resize', aoMudar);
      resolver();
    };
    const aoMudar = () => {
      if (chegou()) fim();
    };
    const timer = setTimeout(fim, esperaTamanho);
    window.addEventListener('resize', aoMudar);
  });
}

export interface EsperaConteudo {
  /** The content changed: its frame of quiet starts again. */
  mudou(): void;
  parar(): void;
}

/**
 * Calls `completo` once the content has what it asked for: no command of the page is waiting for
 * its answer, and then a frame went by (with the effects it runs, which may ask for more) without
 * a change. Content that keeps asking or changing is taken as it is after `esperaMaxima` ms.
 */
export function esperarConteudo(completo: () => void): EsperaConteudo {
  let vivo = true;
  let vez = 0;
  let quadro = 0;
  let depois: ReturnType<typeof setTimeout> | undefined;
  const parar = () => {
    vivo = false;
    clearTimeout(maxima);
    clearTimeout(depois);
    cancelAnimationFrame(quadro);
    pararVigia();
  };
  const fim = () => {
    if (!vivo) return;
    parar();
    completo();
  };
  const maxima = setTimeout(fim, esperaMaxima);
  const olhar = () => {
    if (!vivo) return;
    const esta = ++vez;
    clearTimeout(depois);
    cancelAnimationFrame(quadro);
    // An answer on its way: its arrival calls this again.
    if (comandosEmCurso() > 0) return;
    // After the frame's own callbacks, the views' effects run in a task of their own: this task
    // comes after them.
    quadro = requestAnimationFrame(() => {
      depois = setTimeout(() => {
        if (esta === vez && comandosEmCurso() === 0) fim();
      });
    });
  };
  const pararVigia = vigiarComandosEmCurso(olhar);
  olhar();
  return { mudou: olhar, parar };
}

export interface Ajustador {
  /** One fit at a time; a fit asked while one runs is dropped. */
  ajustar(): Promise<void>;
  /** The size to send with the ready report (none when there is nothing to measure), taken as
   *  asked: a later fit asks again only for a size that differs from it. */
  medirParaPronto(): ArgumentosDe<'painel_pronto'> | null;
  parar(): void;
}

// A measured size as the window's commands take it.
function tamanhoPedido(m: Medida): { altura: number; largura?: number } {
  return m.largura === undefined ? { altura: m.altura } : { altura: m.altura, largura: m.largura };
}

export function criarAjustador(medir: () => Medida): Ajustador {
  let ocupado = false;
  let vivo = true;
  let pedido: Medida = { altura: -1 };
  return {
    async ajustar() {
      if (ocupado || !vivo) return;
      ocupado = true;
      try {
        let m = medir();
        // Compared with what was asked, not with what the back end granted, so a clamp is not retried.
        while (vivo && m.altura !== 0 && (m.altura !== pedido.altura || m.largura !== pedido.largura)) {
          pedido = m;
          let resposta: unknown;
          try {
            resposta = await invoke('ajustar_painel', tamanhoPedido(m));
          } catch {
            break;
          }
          if (!vivo) break;
          await esperarJanela(resposta, m.largura);
          m = medir();
        }
      } finally {
        ocupado = false;
      }
    },
    medirParaPronto() {
      if (!vivo) return null;
      const m = medir();
      if (m.altura === 0) return null;
      pedido = m;
      return tamanhoPedido(m);
    },
    parar() {
      vivo = false;
    },
  };
}
