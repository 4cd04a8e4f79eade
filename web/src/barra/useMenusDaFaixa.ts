// Opening the tile menus and the bar menu from the widget strip: right clicks, the menu key and
// Shift+F10, each opening its menu exactly once.
import { useEffect, useRef } from 'preact/hooks';
import {
  abrirPainelNoLadrilho,
  abrirPainelNoPonto,
  alturaMenuBarra,
  cancelarOlhada,
  tamanhoMenuWidget,
} from '../ladrilho/paineis';
import { registrarLog, registrarNoConsoleELog } from '../log';
import { acharWidget } from '../widgets';

export const larguraMenuBarra = 300;

/** Each step of a menu request, for the widgets whose record asks for it. */
function diagnostico(id: string | undefined, passo: string, dados: unknown): void {
  if (!id || !acharWidget(id)?.diagnosticoMenu) return;
  registrarNoConsoleELog(id, 'info', `${id} ${passo} ${JSON.stringify(dados)}`);
}

function descrever(el: Element | null): string | null {
  if (!el) return null;
  const um = (e: Element) => [e.tagName.toLowerCase(), ...Array.from(e.classList)].join('.');
  return el.parentElement ? `${um(el.parentElement)} > ${um(el)}` : um(el);
}

function noPonto(e: MouseEvent): string | null {
  return descrever(
    typeof document.elementFromPoint === 'function' ? document.elementFromPoint(e.clientX, e.clientY) : null,
  );
}

interface PressaoDireita {
  casca: Element;
  pressionado: boolean;
  abriu: boolean;
}

const cascaDe = (el: EventTarget | null) =>
  ((el as Element | null)?.closest?.('.widget-casca') as HTMLElement | null) ?? null;

function abrirMenu(el: Element, foco: HTMLElement | null, doTeclado: boolean): void {
  cancelarOlhada();
  const casca = cascaDe(el);
  const id = casca?.dataset.widget;
  diagnostico(id, 'abrirMenu', { teclado: doTeclado });
  const ancora = casca && el === casca ? casca.firstElementChild : el;
  if (!ancora) {
    diagnostico(id, 'menu sem ancora', { elemento: null });
    return;
  }
  const [assunto, largura, altura] = id
    ? [`barra-menu-${id}`, tamanhoMenuWidget.largura, tamanhoMenuWidget.altura]
    : ['barra-menu', larguraMenuBarra, alturaMenuBarra];
  diagnostico(id, 'pedir painel', { painel: assunto, largura, altura });
  abrirPainelNoLadrilho(assunto, ancora, largura, altura, false, foco);
}

/** What the menu openings remember between events: the right press in course, when the keyboard last opened one. */
interface Memoria {
  pressao: PressaoDireita | null;
  teclado: number;
}

/** The right button: whichever of its release and the context-menu event comes last opens the tile's menu once. */
function ouvintesDoBotao(faixa: HTMLElement, m: Memoria): [string, EventListener][] {
  const abaixo = (e: PointerEvent) => {
    if (e.button !== 2) return;
    const casca = cascaDe(e.target);
    if (casca) m.pressao = { casca, pressionado: true, abriu: false };
  };
  const cancelado = () => {
    m.pressao = null;
  };
  const acima = (e: PointerEvent) => {
    if (e.button !== 2) return;
    const casca = cascaDe(e.target);
    const r = m.pressao;
    if (!casca || !r || r.casca !== casca) return;
    r.pressionado = false;
    diagnostico(casca.dataset.widget, 'soltura', {
      x: e.clientX,
      y: e.clientY,
      alvo: descrever(e.target as Element),
      noPonto: noPonto(e),
      abriu: r.abriu,
    });
    // Whichever of the release and the context-menu event comes last opens the menu.
    setTimeout(() => {
      if (m.pressao !== r || r.abriu || !casca.isConnected) return;
      r.abriu = true;
      abrirMenu(casca, null, false);
    }, 0);
  };
  const menu = (e: MouseEvent) => {
    e.preventDefault();
    const casca = cascaDe(e.target);
    if (!casca) {
      // Between tiles the bar's menu opens where the pointer is; from the keyboard, over the strip.
      if (e.button === 2) {
        cancelarOlhada();
        abrirPainelNoPonto('barra-menu', e.clientX, larguraMenuBarra, alturaMenuBarra);
      } else abrirMenu(faixa, null, false);
      return;
    }
    const r = m.pressao;
    diagnostico(casca.dataset.widget, 'contextmenu', {
      x: e.clientX,
      y: e.clientY,
      alvo: descrever(e.target as Element),
      noPonto: noPonto(e),
      botao: e.button,
      pressionado: !!r && r.casca === casca && r.pressionado,
      abriu: !!r && r.casca === casca && r.abriu,
    });
    if (e.button === 2 && r && r.casca === casca) {
      if (r.pressionado || r.abriu) return;
      r.abriu = true;
    } else if (e.button !== 2 && Date.now() - m.teclado < 500) {
      // The menu key already opened it.
      return;
    }
    abrirMenu(casca, null, false);
  };
  return [
    ['pointerdown', abaixo as EventListener],
    ['pointercancel', cancelado],
    ['pointerup', acima as EventListener],
    ['contextmenu', menu as EventListener],
  ];
}

/** The menu key (on its release) and Shift+F10 (on its press) open the focused tile's menu. */
function teclaDoMenu(m: Memoria) {
  return (e: KeyboardEvent) => {
    const ehMenu = e.key === 'ContextMenu';
    const ehShiftF10 = e.key === 'F10' && e.shiftKey;
    if (!ehMenu && !ehShiftF10) return;
    const alvo = e.target as Element;
    const casca = cascaDe(alvo);
    if (!casca) return;
    e.preventDefault();
    e.stopPropagation();
    m.teclado = Date.now();
    const id = casca.dataset.widget;
    if (id && acharWidget(id)?.diagnosticoMenu) {
      const dados = {
        tecla: e.key,
        codigo: e.code,
        alvo: alvo.tagName.toLowerCase(),
        classe: alvo.getAttribute('class'),
      };
      registrarLog('barra', 'info', `${id} teclado ${JSON.stringify(dados)}`);
    }
    if (e.repeat) return;
    const abre = ehMenu ? e.type === 'keyup' : e.type === 'keydown';
    if (!abre) return;
    const foco = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    abrirMenu(alvo, foco, true);
  };
}

/** Listens on the strip while `ligado` (edit mode turns it off). */
export function useMenusDaFaixa(faixa: HTMLElement | null, ligado: boolean): void {
  const memoria = useRef<Memoria>({ pressao: null, teclado: 0 });

  useEffect(() => {
    if (!faixa || !ligado) return;
    const tecla = teclaDoMenu(memoria.current) as EventListener;
    const ouvintes: [string, EventListener][] = [
      ...ouvintesDoBotao(faixa, memoria.current),
      ['keydown', tecla],
      ['keyup', tecla],
    ];
    for (const [tipo, f] of ouvintes) faixa.addEventListener(tipo, f, true);
    return () => {
      for (const [tipo, f] of ouvintes) faixa.removeEventListener(tipo, f, true);
    };
  }, [faixa, ligado]);
}
