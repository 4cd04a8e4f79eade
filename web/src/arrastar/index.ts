// Reordering a row by dragging its entries sideways, shared by the widget strip (normal and edit
// mode) and the app pieces.
//
// Two ways to drag: "deslizar" (the entry follows the pointer once it moved 5 px, the others
// slide into place) and "saltar" (edit mode: the press takes the entry at once, it stays put and
// the others jump to their new places as the pointer crosses their centres).
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { marcarArrasto } from '../ladrilho/paineis';

export const limiarArrasto = 5;
export const duracaoDeslize = 160;

export interface OpcoesArrastar {
  area: HTMLElement | null;
  lista: readonly string[];
  item: (id: string) => HTMLElement | null;
  idDoAlvo: (el: Element) => string | null;
  aoSoltar: (ordem: string[]) => unknown;
  aoEmpilhar?: (arrastado: string, alvo: string) => boolean;
  ligado?: boolean;
  modo?: 'deslizar' | 'saltar';
}

export interface EstadoArrasto {
  /** The order shown while a drag changed it, until its drop was handled or saved. */
  ordem: string[] | null;
  /** The entry being dragged (from its press in "saltar", from its first 5 px in "deslizar"). */
  arrastado: string | null;
}

export function movimentoReduzido(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export function avisarMexeu(): void {
  window.dispatchEvent(new Event('barra-mexeu'));
}

/** The horizontal translation an element has now (its transform's x part). */
export function deslocamento(el: Element): number {
  const t = getComputedStyle(el).transform;
  if (!t || t === 'none') return 0;
  const m = /^matrix(3d)?\((.*)\)$/.exec(t);
  if (!m) {
    const tx = /translateX\((-?[\d.]+)px\)/.exec(t);
    return tx ? parseFloat(tx[1]) : 0;
  }
  const v = m[2].split(',').map((x) => parseFloat(x));
  return (m[1] ? v[12] : v[4]) || 0;
}

export function deslizar(el: HTMLElement, distancia: number): void {
  if (Math.abs(distancia) <= 0.5) return;
  if (movimentoReduzido() || typeof el.animate !== 'function') {
    avisarMexeu();
    return;
  }
  const a = el.animate([{ transform: `translateX(${distancia}px)` }, { transform: 'none' }], {
    duration: duracaoDeslize,
    easing: 'ease-out',
  });
  a.onfinish = () => avisarMexeu();
}

const iguais = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((x, i) => x === b[i]);

function campo(el: Element | null): boolean {
  return !!el?.closest('input, textarea, select');
}

interface Pressao {
  id: string;
  x0: number;
  ponteiro: number;
  ativa: boolean;
  moveu: boolean;
}
interface Puxado {
  id: string;
  pega: number;
  x: number;
}

type Item = (id: string) => HTMLElement | null;

/**
 * The row with `arrastado` put after as many of the `outros` as have their centre left of `centro`;
 * entries without an element keep their places and are not counted.
 */
function ordemComArrastado(outros: readonly string[], arrastado: string, centro: number, item: Item): string[] {
  let n = 0;
  for (const id of outros) {
    const el = item(id);
    if (!el) continue;
    const r = el.getBoundingClientRect();
    if (r.left - deslocamento(el) + r.width / 2 < centro) n++;
  }
  const nova: string[] = [];
  let contados = 0;
  let posto = n === 0;
  if (posto) nova.push(arrastado);
  for (const id of outros) {
    nova.push(id);
    if (item(id)) contados++;
    if (!posto && contados === n) {
      nova.push(arrastado);
      posto = true;
    }
  }
  if (!posto) nova.push(arrastado);
  return nova;
}

/** Where each entry stands without its running slide, read before a reorder so it slides from there. */
function lugaresAntes(ids: readonly string[], item: Item): Map<string, number> {
  const lugares = new Map<string, number>();
  for (const id of ids) {
    const el = item(id);
    if (el) lugares.set(id, el.getBoundingClientRect().left - deslocamento(el));
  }
  return lugares;
}

/** The entry a drop at (x, y) stacks onto: one under the pointer, away from its side fifths. */
function alvoDeEmpilhar(ordem: readonly string[], arrastado: string, x: number, y: number, item: Item): string | null {
  for (const id of ordem) {
    if (id === arrastado) continue;
    const el = item(id);
    if (!el) continue;
    const r = el.getBoundingClientRect();
    const margem = r.width * 0.2;
    if (x >= r.left + margem && x <= r.right - margem && y >= r.top && y <= r.bottom) return id;
  }
  return null;
}

/** The click that ends a drag is not a click on the entry. */
function engolirOCliqueSeguinte(): void {
  const engolir = (c: Event) => {
    c.stopPropagation();
    c.preventDefault();
    window.removeEventListener('click', engolir, true);
  };
  window.addEventListener('click', engolir, true);
  setTimeout(() => window.removeEventListener('click', engolir, true), 0);
}

/** A followed entry let go: it slides from where it was shown to its place in the row. */
function pousar(el: HTMLElement): void {
  const visto = el.getBoundingClientRect().left;
  el.style.transform = '';
  el.classList.remove('puxado');
  deslizar(el, visto - el.getBoundingClientRect().left);
}

function capturar(area: HTMLElement, ponteiro: number): void {
  try {
    area.setPointerCapture?.(ponteiro);
  } catch {
    // The pointer may already be gone.
  }
}

function liberar(area: HTMLElement, ponteiro: number): void {
  try {
    area.releasePointerCapture?.(ponteiro);
  } catch {
    // Already released.
  }
}

/**
 * Hands a finished drag to the caller: a drop onto another entry stacks there when the caller takes
 * it, else a changed order is saved; `limpar` runs once that is done and the row shows its own order.
 */
function entregar(
  opcoes: { current: OpcoesArrastar },
  ordem: string[],
  pr: Pressao,
  e: PointerEvent,
  limpar: () => void,
): void {
  const alvo =
    e.type !== 'pointercancel' && opcoes.current.aoEmpilhar
      ? alvoDeEmpilhar(ordem, pr.id, e.clientX, e.clientY, (id) => opcoes.current.item(id))
      : null;
  if (alvo && opcoes.current.aoEmpilhar && opcoes.current.aoEmpilhar(pr.id, alvo)) {
    limpar();
    return;
  }
  if (!pr.moveu || iguais(ordem, opcoes.current.lista)) {
    limpar();
    return;
  }
  Promise.resolve()
    .then(() => opcoes.current.aoSoltar(ordem))
    .then(limpar, limpar);
}

/** What the pointer listeners share with the hook's renders. */
interface Compartilhado {
  opcoes: { current: OpcoesArrastar };
  /** The order a drag shows, read by the listeners without waiting for a render. */
  ordem: { current: string[] | null };
  puxado: { current: Puxado | null };
  /** Where the others stood before the last reorder, for the slide after its render. */
  antes: { current: Map<string, number> | null };
  seguir: boolean;
  posicionar: () => void;
  mostrarOrdem: (ordem: string[] | null) => void;
  mostrarArrastado: (id: string | null) => void;
}

/** The order a drag shows now, or the row's own order while it changed nothing. */
function ordemAtual(c: Compartilhado): string[] {
  return c.ordem.current ?? [...c.opcoes.current.lista];
}

/** A press becomes a drag: the area keeps the pointer and the bar knows an entry is being dragged. */
function ativar(area: HTMLElement, pr: Pressao): void {
  pr.ativa = true;
  capturar(area, pr.ponteiro);
  marcarArrasto(true);
}

/**
 * One move of the pressed pointer: a followed drag starts once it passed the threshold and the entry
 * follows it; the row takes the order the entry's centre gives.
 */
function moverPressao(area: HTMLElement, c: Compartilhado, pr: Pressao, e: PointerEvent): void {
  const item: Item = (id) => c.opcoes.current.item(id);
  const el = item(pr.id);
  if (!el) return;
  if (!pr.ativa) {
    if (Math.abs(e.clientX - pr.x0) < limiarArrasto) return;
    ativar(area, pr);
    el.classList.add('puxado');
    c.puxado.current = { id: pr.id, pega: pr.x0 - el.getBoundingClientRect().left, x: e.clientX };
    c.mostrarArrastado(pr.id);
  }
  pr.moveu = true;
  let centro = e.clientX;
  if (c.seguir) {
    const p = c.puxado.current!;
    p.x = e.clientX;
    c.posicionar();
    centro = p.x - p.pega + el.getBoundingClientRect().width / 2;
  }
  const ordem = ordemAtual(c);
  const outros = ordem.filter((id) => id !== pr.id);
  const nova = ordemComArrastado(outros, pr.id, centro, item);
  if (iguais(nova, ordem)) return;
  if (c.seguir) c.antes.current = lugaresAntes(outros, item);
  c.ordem.current = nova;
  c.mostrarOrdem(nova);
}

/** Listens for drags on `area` until the returned function is called. */
function escutarArrastos(area: HTMLElement, c: Compartilhado): () => void {
  const { opcoes, seguir } = c;
  const item: Item = (id) => opcoes.current.item(id);
  let pressao: Pressao | null = null;
  let vivo = true;

  const abaixo = (e: PointerEvent) => {
    if (e.button !== 0) return;
    const alvo = e.target as Element | null;
    if (!alvo || campo(alvo)) return;
    const id = opcoes.current.idDoAlvo(alvo);
    if (!id) return;
    pressao = { id, x0: e.clientX, ponteiro: e.pointerId, ativa: false, moveu: false };
    if (!seguir) {
      ativar(area, pressao);
      c.mostrarArrastado(id);
    }
  };

  const mover = (e: PointerEvent) => {
    if (pressao && e.pointerId === pressao.ponteiro) moverPressao(area, c, pressao, e);
  };

  const soltar = (e: PointerEvent) => {
    const pr = pressao;
    if (!pr || e.pointerId !== pr.ponteiro) return;
    pressao = null;
    if (!pr.ativa) return;
    marcarArrasto(false);
    c.puxado.current = null;
    c.mostrarArrastado(null);
    liberar(area, e.pointerId);
    const el = item(pr.id);
    if (el && seguir) pousar(el);
    if (pr.moveu) engolirOCliqueSeguinte();

    const limpar = () => {
      c.ordem.current = null;
      if (vivo) c.mostrarOrdem(null);
    };
    entregar(opcoes, ordemAtual(c), pr, e, limpar);
  };

  const ouvintes = [
    ['pointerdown', abaixo],
    ['pointermove', mover],
    ['pointerup', soltar],
    ['pointercancel', soltar],
  ] as const;
  for (const [tipo, f] of ouvintes) area.addEventListener(tipo, f);
  return () => {
    vivo = false;
    c.mostrarArrastado(null);
    // Switched off in the middle of a drag: that drag is dropped, nothing saved.
    if (pressao?.ativa) {
      marcarArrasto(false);
      c.puxado.current = null;
      c.ordem.current = null;
      c.mostrarOrdem(null);
    }
    for (const [tipo, f] of ouvintes) area.removeEventListener(tipo, f);
  };
}

export function useArrastar(o: OpcoesArrastar): EstadoArrasto {
  const [ordemArrasto, setOrdemArrasto] = useState<string[] | null>(null);
  const [arrastado, setArrastado] = useState<string | null>(null);
  const opcoes = useRef(o);
  opcoes.current = o;
  const ordemRef = useRef<string[] | null>(null);
  ordemRef.current = ordemArrasto;
  const antes = useRef<Map<string, number> | null>(null);
  const puxadoRef = useRef<Puxado | null>(null);
  const ligado = o.ligado ?? true;
  const seguir = (o.modo ?? 'deslizar') === 'deslizar';

  const posicionar = () => {
    const p = puxadoRef.current;
    if (!p) return;
    const el = opcoes.current.item(p.id);
    if (!el) return;
    el.style.transform = '';
    const esq = el.getBoundingClientRect().left;
    el.style.transform = `translateX(${p.x - p.pega - esq}px)`;
    avisarMexeu();
  };

  useLayoutEffect(() => {
    const registro = antes.current;
    // Only a followed drag slides the others; its own entry is placed again after the reorder.
    antes.current = null;
    if (!registro) return;
    for (const [id, velho] of registro) {
      const el = opcoes.current.item(id);
      if (el) deslizar(el, velho - (el.getBoundingClientRect().left - deslocamento(el)));
    }
    posicionar();
  }, [ordemArrasto]);

  useEffect(() => {
    if (!o.area || !ligado) return;
    return escutarArrastos(o.area, {
      opcoes,
      ordem: ordemRef,
      puxado: puxadoRef,
      antes,
      seguir,
      posicionar,
      mostrarOrdem: setOrdemArrasto,
      mostrarArrastado: setArrastado,
    });
  }, [o.area, ligado, seguir]);

  return { ordem: ordemArrasto, arrastado };
}
