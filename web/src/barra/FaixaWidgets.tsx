// The widget strip: tiles in the user's order, their menus, dragging and the edit mode.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { coresDoWidget } from '../config/cores';
import type { Configuracao } from '../config/tipos';
import { Icone } from '../icones/Icone';
import { LadrilhoWidget } from '../ladrilho/LadrilhoWidget';
import {
  abrirPainelNoLadrilho,
  alturaMenuBarra,
  cancelarOlhada,
  eventoEditarBarra,
  eventoGaleriaBarra,
  eventoPainelDoMenu,
  tamanhoGaleria,
  tamanhoMenuWidget,
  tamanhoOpcoes,
} from '../ladrilho/paineis';
import { registrarLog } from '../leitura/log';
import { invoke, listen } from '../ponte';
import { acharWidget, nomeDoWidget, tamanhoPainelPadrao, widgetsVisiveis } from '../registro';
import { useArrastar } from './arrastar';
import { cartaoInicial, lerCartao, mesclarCartao, type CartaoAberto } from './ocultar';
import { t } from './traduzir';

export const larguraMenuBarra = 300;
const comDiagnostico = new Set(['relogio', 'dolar']);

function diagnostico(id: string | undefined, passo: string, dados: unknown): void {
  if (!id || !comDiagnostico.has(id)) return;
  const texto = `${id} ${passo} ${JSON.stringify(dados)}`;
  console.log(texto);
  registrarLog(id, 'info', texto);
}

function descrever(el: Element | null): string | null {
  if (!el) return null;
  const um = (e: Element) => [e.tagName.toLowerCase(), ...Array.from(e.classList)].join('.');
  return el.parentElement ? `${um(el.parentElement)} > ${um(el)}` : um(el);
}

function noPonto(e: MouseEvent): string | null {
  return descrever(typeof document.elementFromPoint === 'function' ? document.elementFromPoint(e.clientX, e.clientY) : null);
}

function mostraFoco(el: Element | null): el is HTMLElement {
  try {
    return !!el && el.matches(':focus-visible');
  } catch {
    return false;
  }
}

const iguais = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((x, i) => x === b[i]);

interface PressaoDireita {
  casca: Element;
  pressionado: boolean;
  abriu: boolean;
}

export function FaixaWidgets({ config, menuAberto }: { config: Configuracao; menuAberto: string | null }) {
  const visivel = widgetsVisiveis(config);
  const chaveVisivel = visivel.join('\n');
  const [faixa, setFaixa] = useState<HTMLDivElement | null>(null);
  const [editando, setEditando] = useState(false);
  const [ordemEdicao, setOrdemEdicao] = useState<string[] | null>(null);
  const [puxandoEdicao, setPuxandoEdicao] = useState<string | null>(null);
  const arrasteEdicao = useRef<{ id: string; moveu: boolean } | null>(null);
  const ordemEdicaoRef = useRef<string[] | null>(null);
  ordemEdicaoRef.current = ordemEdicao;
  const visivelRef = useRef(visivel);
  visivelRef.current = visivel;
  const pressao = useRef<PressaoDireita | null>(null);
  const teclado = useRef(0);

  const ordemArrasto = useArrastar({
    area: faixa,
    lista: visivel,
    item: (id) => faixa?.querySelector<HTMLElement>(`.widget-casca[data-widget="${CSS.escape(id)}"] > *`) ?? null,
    idDoAlvo: (el) => (el.closest('.widget-casca') as HTMLElement | null)?.dataset.widget ?? null,
    aoSoltar: (ordem) => invoke('salvar_widgets', { widgets: ordem }),
    ligado: !editando,
  });
  const ordem = ordemEdicao ?? ordemArrasto ?? visivel;

  const abrirMenu = useCallback(
    (el: Element, foco: HTMLElement | null, doTeclado: boolean) => {
      cancelarOlhada();
      const casca = el.closest('.widget-casca') as HTMLElement | null;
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
    },
    [],
  );

  // Right clicks and menu keys on the tiles, and the bar menu between them.
  useEffect(() => {
    if (!faixa || editando) return;
    const abaixo = (e: PointerEvent) => {
      if (e.button !== 2) return;
      const casca = (e.target as Element).closest?.('.widget-casca');
      if (casca) pressao.current = { casca, pressionado: true, abriu: false };
    };
    const cancelado = () => {
      pressao.current = null;
    };
    const acima = (e: PointerEvent) => {
      if (e.button !== 2) return;
      const casca = (e.target as Element).closest?.('.widget-casca');
      const r = pressao.current;
      if (!casca || !r || r.casca !== casca) return;
      r.pressionado = false;
      const id = (casca as HTMLElement).dataset.widget;
      diagnostico(id, 'soltura', { x: e.clientX, y: e.clientY, alvo: descrever(e.target as Element), noPonto: noPonto(e), abriu: r.abriu });
      setTimeout(() => {
        if (pressao.current !== r || r.abriu || !casca.isConnected) return;
        r.abriu = true;
        abrirMenu(casca, null, false);
      }, 0);
    };
    const menu = (e: MouseEvent) => {
      e.preventDefault();
      const casca = (e.target as Element).closest?.('.widget-casca');
      if (!casca) {
        abrirMenu(faixa, null, false);
        return;
      }
      const r = pressao.current;
      diagnostico((casca as HTMLElement).dataset.widget, 'contextmenu', {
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
      } else if (e.button !== 2 && Date.now() - teclado.current < 500) {
        // The menu key already opened it.
        return;
      }
      abrirMenu(casca, null, false);
    };
    const tecla = (e: KeyboardEvent) => {
      const ehMenu = e.key === 'ContextMenu';
      const ehShiftF10 = e.key === 'F10' && e.shiftKey;
      if (!ehMenu && !ehShiftF10) return;
      const alvo = e.target as Element;
      const casca = alvo.closest?.('.widget-casca');
      if (!casca) return;
      e.preventDefault();
      e.stopPropagation();
      teclado.current = Date.now();
      if ((casca as HTMLElement).dataset.widget === 'relogio') {
        registrarLog('barra', 'info', `relogio teclado ${JSON.stringify({ tecla: e.key, codigo: e.code, alvo: alvo.tagName.toLowerCase(), classe: alvo.getAttribute('class') })}`);
      }
      if (e.repeat) return;
      const abre = ehMenu ? e.type === 'keyup' : e.type === 'keydown';
      if (!abre) return;
      const foco = document.activeElement instanceof HTMLElement ? document.activeElement : null;
      abrirMenu(alvo, foco, true);
    };
    faixa.addEventListener('pointerdown', abaixo, true);
    faixa.addEventListener('pointercancel', cancelado, true);
    faixa.addEventListener('pointerup', acima, true);
    faixa.addEventListener('contextmenu', menu, true);
    faixa.addEventListener('keydown', tecla, true);
    faixa.addEventListener('keyup', tecla, true);
    return () => {
      faixa.removeEventListener('pointerdown', abaixo, true);
      faixa.removeEventListener('pointercancel', cancelado, true);
      faixa.removeEventListener('pointerup', acima, true);
      faixa.removeEventListener('contextmenu', menu, true);
      faixa.removeEventListener('keydown', tecla, true);
      faixa.removeEventListener('keyup', tecla, true);
    };
  }, [faixa, editando, abrirMenu]);

  // In edit mode the browser's menu still never shows.
  useEffect(() => {
    if (!faixa || !editando) return;
    const menu = (e: Event) => e.preventDefault();
    faixa.addEventListener('contextmenu', menu, true);
    return () => faixa.removeEventListener('contextmenu', menu, true);
  }, [faixa, editando]);

  // Panels that a menu in a panel window asks for, and the gallery.
  useEffect(() => {
    if (!faixa) return;
    const parar1 = listen(eventoPainelDoMenu, (p) => {
      if (!p || typeof p.id !== 'string' || typeof p.painel !== 'string') return;
      const w = acharWidget(p.id);
      if (!w) return;
      const casca = faixa.querySelector(`.widget-casca[data-widget="${CSS.escape(p.id)}"]`);
      const el = casca?.firstElementChild;
      if (!el) return;
      let tam: { largura: number; altura: number };
      if (p.painel === `barra-menu-${p.id}`) tam = tamanhoMenuWidget;
      else if (p.painel === `opcoes-widget-${p.id}`) tam = tamanhoOpcoes;
      else {
        const alvo = acharWidget(p.painel);
        if (!alvo || !alvo.Painel) return;
        tam = {
          largura: alvo.tamanhoPainel?.largura ?? tamanhoPainelPadrao.largura,
          altura: alvo.tamanhoPainel?.altura ?? tamanhoPainelPadrao.altura,
        };
      }
      const ativo = document.activeElement;
      const foco = ativo && casca!.contains(ativo) && mostraFoco(ativo) ? (ativo as HTMLElement) : null;
      abrirPainelNoLadrilho(p.painel, el, tam.largura, tam.altura, false, foco);
    });
    const parar2 = listen(eventoGaleriaBarra, () => abrirPainelNoLadrilho('galeria', faixa, tamanhoGaleria.largura, tamanhoGaleria.altura, false));
    const parar3 = listen(eventoEditarBarra, () => setEditando(true));
    return () => {
      parar1();
      parar2();
      parar3();
    };
  }, [faixa]);

  // A widget just added comes into view.
  const anterior = useRef<string[] | null>(null);
  useEffect(() => {
    if (editando) return;
    const antes = anterior.current;
    anterior.current = visivel;
    if (!antes || !faixa) return;
    const novos = visivel.filter((id) => !antes.includes(id));
    if (novos.length !== 1) return;
    const timer = setTimeout(() => {
      const el = faixa.querySelector(`.widget-casca[data-widget="${CSS.escape(novos[0])}"] > *`);
      el?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest', inline: 'nearest' });
    }, 500);
    return () => clearTimeout(timer);
  }, [chaveVisivel, editando]);

  const terminarEdicao = useCallback(() => {
    arrasteEdicao.current = null;
    setPuxandoEdicao(null);
    setOrdemEdicao(null);
    setEditando(false);
  }, []);

  // Entering edit mode, and every way out of it.
  useEffect(() => {
    if (!editando || !faixa) return;
    const barra = faixa.closest('.barra') as HTMLElement | null;
    const concluir = () => faixa.querySelector<HTMLElement>('.concluir');
    const aoFim = () => {
      if (barra && !arrasteEdicao.current) barra.scrollLeft = barra.scrollWidth;
    };
    cancelarOlhada();
    invoke('fechar_olhada').catch(() => {});
    const quadro = requestAnimationFrame(() => {
      aoFim();
      concluir()?.focus({ preventScroll: true });
    });
    const depois = setTimeout(() => {
      if (document.activeElement === concluir()) aoFim();
    }, 300);

    let timerBlur: ReturnType<typeof setTimeout> | undefined;
    let timerFechou: ReturnType<typeof setTimeout> | undefined;
    let cartao: CartaoAberto = cartaoInicial;
    let voltandoFoco = false;
    let press: { x: number; y: number } | null = null;

    const tecla = (e: KeyboardEvent) => {
      if (e.key === 'Escape') terminarEdicao();
    };
    const abaixo = (e: PointerEvent) => {
      if (e.button !== 0) return;
      const alvo = e.target as Element | null;
      press = alvo?.closest?.('.tirar, .adicionar, .concluir') ? null : { x: e.clientX, y: e.clientY };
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
        terminarEdicao();
      }, 0);
    };
    const perdeu = () => {
      clearTimeout(timerBlur);
      timerBlur = setTimeout(() => {
        if (!cartao.aberto && !voltandoFoco && !document.hasFocus()) terminarEdicao();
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
          () => {
            voltandoFoco = false;
            terminarEdicao();
          },
        );
        return;
      }
      clearTimeout(timerFechou);
      timerFechou = setTimeout(() => {
        if (!cartao.aberto && !voltandoFoco && !document.hasFocus()) terminarEdicao();
      }, 150);
    });
    window.addEventListener('keydown', tecla);
    window.addEventListener('pointerdown', abaixo, true);
    window.addEventListener('pointerup', acima, true);
    window.addEventListener('blur', perdeu);
    return () => {
      cancelAnimationFrame(quadro);
      clearTimeout(depois);
      clearTimeout(timerBlur);
      clearTimeout(timerFechou);
      parar();
      window.removeEventListener('keydown', tecla);
      window.removeEventListener('pointerdown', abaixo, true);
      window.removeEventListener('pointerup', acima, true);
      window.removeEventListener('blur', perdeu);
    };
  }, [editando, faixa, terminarEdicao]);

  // Dragging in edit mode: tiles jump to their places, the dragged one stays under the order.
  const aoApertarEditavel = (e: PointerEvent) => {
    if (e.button !== 0) return;
    const el = e.currentTarget as HTMLElement;
    if ((e.target as Element).closest('.tirar')) return;
    const id = el.dataset.id!;
    try {
      el.setPointerCapture?.(e.pointerId);
    } catch {
      // Pointer already gone.
    }
    arrasteEdicao.current = { id, moveu: false };
    setPuxandoEdicao(id);
    ordemEdicaoRef.current = [...visivelRef.current];
    setOrdemEdicao([...visivelRef.current]);
  };
  const aoMoverEditavel = (e: PointerEvent) => {
    const a = arrasteEdicao.current;
    if (!a || !faixa) return;
    a.moveu = true;
    const atual = ordemEdicaoRef.current ?? visivelRef.current;
    const outros = atual.filter((id) => id !== a.id);
    let n = 0;
    for (const id of outros) {
      const t2 = faixa.querySelector(`.editavel[data-id="${CSS.escape(id)}"]`);
      if (!t2) continue;
      const r = t2.getBoundingClientRect();
      if (r.left + r.width / 2 < e.clientX) n++;
    }
    const nova = [...outros.slice(0, n), a.id, ...outros.slice(n)];
    if (!iguais(nova, atual)) {
      ordemEdicaoRef.current = nova;
      setOrdemEdicao(nova);
    }
  };
  const aoSoltarEditavel = () => {
    const a = arrasteEdicao.current;
    if (!a) return;
    arrasteEdicao.current = null;
    setPuxandoEdicao(null);
    const nova = ordemEdicaoRef.current;
    if (a.moveu && nova && !iguais(nova, visivelRef.current)) {
      const largar = () => setOrdemEdicao(null);
      invoke('salvar_widgets', { widgets: nova }).then(largar, largar);
    } else {
      ordemEdicaoRef.current = null;
      setOrdemEdicao(null);
    }
  };

  const entradas = [...ordem].reverse().flatMap((id) => {
    const w = acharWidget(id);
    if (!w) return [];
    const cores = coresDoWidget(id);
    if (!editando) {
      return [
        <span class="widget-casca" data-widget={id} key={id} style={cores}>
          <LadrilhoWidget widget={w} config={config} menuAberto={menuAberto === `barra-menu-${id}`} />
        </span>,
      ];
    }
    const nome = nomeDoWidget(w);
    return [
      <div
        class={puxandoEdicao === id ? 'editavel arrastando' : 'editavel'}
        data-id={id}
        key={id}
        style={cores}
        title={t('barra.arrastarDica')}
        onPointerDown={aoApertarEditavel}
        onPointerMove={aoMoverEditavel}
        onPointerUp={aoSoltarEditavel}
        onPointerCancel={aoSoltarEditavel}
      >
        <LadrilhoWidget widget={w} config={config} />
        <button
          type="button"
          class="tirar"
          aria-label={t('barra.tirar', { nome })}
          title={t('barra.tirar', { nome })}
          onClick={() => invoke('salvar_widgets', { widgets: visivelRef.current.filter((x) => x !== id) }).catch(() => {})}
        >
          <Icone nome="fechar" tamanho={10} />
        </button>
      </div>,
    ];
  });

  return (
    <>
      <div class={editando ? 'widgets editando' : 'widgets'} ref={setFaixa}>
        {editando && (
          <button type="button" class="concluir" onClick={terminarEdicao}>
            <Icone nome="concluido" />
            {t('barra.concluir')}
          </button>
        )}
        {entradas}
        {editando && (
          <button
            type="button"
            class="adicionar"
            aria-label={t('barra.adicionar')}
            title={t('barra.adicionar')}
            onClick={(e) => abrirPainelNoLadrilho('galeria', e.currentTarget, tamanhoGaleria.largura, tamanhoGaleria.altura, false)}
          >
            <Icone nome="mais" />
          </button>
        )}
      </div>
      {!editando && (
        <button
          type="button"
          class="engrenagem"
          aria-label={t('barra.configuracoes')}
          title={t('barra.configuracoes')}
          onClick={() => invoke('abrir_config').catch(() => {})}
        >
          <Icone nome="configuracoes" />
        </button>
      )}
    </>
  );
}
