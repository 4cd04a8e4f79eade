// Panels that other windows ask the strip to open: the next panel of a tile menu, and the gallery.
import { useEffect } from 'preact/hooks';
import {
  abrirPainelNoLadrilho,
  eventoGaleriaBarra,
  eventoPainelDoMenu,
  tamanhoGaleria,
  tamanhoMenuWidget,
  tamanhoOpcoes,
} from '../ladrilho/paineis';
import { listen } from '../ponte';
import { tamanhoPainelPadrao } from '../registro/funcoes';
import { acharWidget } from '../widgets';

function mostraFoco(el: Element | null): el is HTMLElement {
  try {
    return !!el && el.matches(':focus-visible');
  } catch {
    return false;
  }
}

/** The size a subject asked for by a tile menu opens at, or null when the strip doesn't open it. */
export function tamanhoDoPedido(id: string, painel: string): { largura: number; altura: number } | null {
  if (painel === `barra-menu-${id}`) return tamanhoMenuWidget;
  if (painel === `opcoes-widget-${id}`) return tamanhoOpcoes;
  const alvo = acharWidget(painel);
  if (!alvo?.Painel) return null;
  return {
    largura: alvo.tamanhoPainel?.largura ?? tamanhoPainelPadrao.largura,
    altura: alvo.tamanhoPainel?.altura ?? tamanhoPainelPadrao.altura,
  };
}

export function usePedidosDePainel(faixa: HTMLElement | null): void {
  useEffect(() => {
    if (!faixa) return;
    const parar1 = listen(eventoPainelDoMenu, (p) => {
      if (!p || typeof p.id !== 'string' || typeof p.painel !== 'string' || !acharWidget(p.id)) return;
      const casca = faixa.querySelector(`.widget-casca[data-widget="${CSS.escape(p.id)}"]`);
      const el = casca?.firstElementChild;
      const tam = tamanhoDoPedido(p.id, p.painel);
      if (!casca || !el || !tam) return;
      const ativo = document.activeElement;
      const foco = ativo && casca.contains(ativo) && mostraFoco(ativo) ? ativo : null;
      abrirPainelNoLadrilho(p.painel, el, tam.largura, tam.altura, false, foco);
    });
    const parar2 = listen(eventoGaleriaBarra, () =>
      abrirPainelNoLadrilho('galeria', faixa, tamanhoGaleria.largura, tamanhoGaleria.altura, false),
    );
    return () => {
      parar1();
      parar2();
    };
  }, [faixa]);
}
