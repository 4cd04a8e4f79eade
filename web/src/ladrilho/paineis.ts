// Opening panels next to bar elements, hover previews and giving the focus back.
import { emit, invoke, pixelsPorCss } from '../ponte';
import { registrarFalha, registrarLog } from '../log';
import { tamanhoPainelPadrao } from '../registro/funcoes';
import type { DefinicaoWidget } from '../registro/tipos';

export const tamanhoMenuWidget = { largura: 360, altura: 202 } as const;
export const alturaMenuBarra = 193;
export const tamanhoOpcoes = { largura: 480, altura: 300 } as const;
export const tamanhoGaleria = { largura: 900, altura: 580 } as const;

export const eventoEditarBarra = 'editar-barra';
export const eventoGaleriaBarra = 'galeria-barra';
export const eventoPainelDoMenu = 'painel-do-menu-widget';

let focoLembrado: HTMLElement | null = null;

function mostraFoco(el: Element | null | undefined): el is HTMLElement {
  if (!el) return false;
  try {
    return el.matches(':focus-visible');
  } catch {
    return false;
  }
}

export function abrirPainelNoLadrilho(
  assunto: string,
  elemento: Element,
  largura: number,
  altura: number,
  olhada = false,
  elementoFoco?: HTMLElement | null,
  menuApp: unknown = null,
): void {
  const foco = elementoFoco === undefined ? (mostraFoco(elemento) ? elemento : null) : elementoFoco;
  // A preview leaves the remembered element alone.
  if (!olhada) focoLembrado = foco;
  const caixa = elemento.getBoundingClientRect();
  pedirPainel(assunto, (caixa.left + caixa.right) / 2, largura, altura, olhada, menuApp);
}

/** A panel centred on a point of the bar (CSS pixels from its left), such as where the pointer was. */
export function abrirPainelNoPonto(assunto: string, x: number, largura: number, altura: number): void {
  focoLembrado = null;
  pedirPainel(assunto, x, largura, altura, false, null);
}

function pedirPainel(
  assunto: string,
  x: number,
  largura: number,
  altura: number,
  olhada: boolean,
  menuApp: unknown,
): void {
  const centro = Math.round(x * pixelsPorCss());
  invoke('abrir_painel', { widget: assunto, centro, largura, altura, olhada, menuApp }).catch((e) =>
    registrarLog('painel', 'aviso', `abrir ${assunto}: ${e}`),
  );
}

export function abrirPainelDoWidget(
  w: Pick<DefinicaoWidget, 'id' | 'tamanhoPainel'>,
  elemento: Element,
  olhada = false,
): void {
  const ancora = elemento.classList.contains('widget-abre') ? (elemento.closest('.ladrilho') ?? elemento) : elemento;
  const foco = mostraFoco(elemento) ? elemento : null;
  abrirPainelNoLadrilho(
    w.id,
    ancora,
    w.tamanhoPainel?.largura ?? tamanhoPainelPadrao.largura,
    w.tamanhoPainel?.altura ?? tamanhoPainelPadrao.altura,
    olhada,
    foco,
  );
}

export function devolverFoco(fechadoComEsc: boolean): HTMLElement | null {
  const el = focoLembrado;
  focoLembrado = null;
  if (!fechadoComEsc || !el || !el.isConnected || el.closest('.widgets.editando')) return null;
  el.focus({ preventScroll: true });
  invoke('focar_barra').catch((e) => registrarLog('painel', 'aviso', `devolver o foco: ${e}`));
  return el;
}

let timerAbrir: ReturnType<typeof setTimeout> | undefined;
let timerFechar: ReturnType<typeof setTimeout> | undefined;

export function cancelarOlhada(): void {
  clearTimeout(timerAbrir);
  clearTimeout(timerFechar);
  timerAbrir = timerFechar = undefined;
}

let arrastando = false;

/**
 * While an entry of the bar is dragged no preview opens: the drag holds the pointer, so the piece it
 * crosses would never hear it leave and the preview would stay. The one on screen closes as the drag starts.
 */
export function marcarArrasto(ativo: boolean): void {
  arrastando = ativo;
  if (!ativo) return;
  cancelarOlhada();
  invoke('fechar_olhada').catch(registrarFalha('painel', 'fechar_olhada'));
}

export function agendarOlhada(acao: () => void): void {
  cancelarOlhada();
  if (arrastando) return;
  timerAbrir = setTimeout(() => {
    timerAbrir = undefined;
    if (!arrastando) acao();
  }, 450);
}

export function agendarFecharOlhada(): void {
  cancelarOlhada();
  timerFechar = setTimeout(() => {
    timerFechar = undefined;
    invoke('fechar_olhada').catch(registrarFalha('painel', 'fechar_olhada'));
  }, 250);
}

export function pedirPainelDoMenu(id: string, painel: string): Promise<void> {
  return emit(eventoPainelDoMenu, { id, painel });
}
