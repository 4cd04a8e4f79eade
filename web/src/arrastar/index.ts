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
    const area = o.area;
    if (!area || !ligado) return;
    let pressao: Pressao | null = null;
    let vivo = true;

    const atual = () => ordemRef.current ?? [...opcoes.current.lista];

    const abaixo = (e: PointerEvent) => {
      if (e.button !== 0) return;
      const alvo = e.target as Element | null;
      if (!alvo || campo(alvo)) return;
      const id = opcoes.current.idDoAlvo(alvo);
      if (!id) return;
      pressao = { id, x0: e.clientX, ponteiro: e.pointerId, ativa: false, moveu: false };
      if (!seguir) {
        pressao.ativa = true;
        capturar(e.pointerId);
        marcarArrasto(true);
        setArrastado(id);
      }
    };

    const capturar = (ponteiro: number) => {
      try {
        area.setPointerCapture?.(ponteiro);
      } catch {
        // The pointer may already be gone.
      }
    };

    const mover = (e: PointerEvent) => {
      const pr = pressao;
      if (!pr || e.pointerId !== pr.ponteiro) return;
      const el = opcoes.current.item(pr.id);
      if (!el) return;
      if (!pr.ativa) {
        if (Math.abs(e.clientX - pr.x0) < limiarArrasto) return;
        pr.ativa = true;
        capturar(e.pointerId);
        marcarArrasto(true);
        el.classList.add('puxado');
        puxadoRef.current = { id: pr.id, pega: pr.x0 - el.getBoundingClientRect().left, x: e.clientX };
        setArrastado(pr.id);
      }
      pr.moveu = true;
      let centro = e.clientX;
      if (seguir) {
        const p = puxadoRef.current!;
        p.x = e.clientX;
        posicionar();
        centro = p.x - p.pega + el.getBoundingClientRect().width / 2;
      }
      const dragado = pr.id;
      const ordem = atual();
      const outros = ordem.filter((id) => id !== dragado);
      let n = 0;
      for (const id of outros) {
        const o2 = opcoes.current.item(id);
        if (!o2) continue;
        const r = o2.getBoundingClientRect();
        if (r.left - deslocamento(o2) + r.width / 2 < centro) n++;
      }
      // Insert after n existing entries, skipping those without an element.
      const nova: string[] = [];
      let contados = 0;
      let posto = n === 0;
      if (posto) nova.push(dragado);
      for (const id of outros) {
        nova.push(id);
        if (opcoes.current.item(id)) contados++;
        if (!posto && contados === n) {
          nova.push(dragado);
          posto = true;
        }
      }
      if (!posto) nova.push(dragado);
      if (iguais(nova, ordem)) return;
      if (seguir) {
        const registro = new Map<string, number>();
        for (const id of outros) {
          const o2 = opcoes.current.item(id);
          if (o2) registro.set(id, o2.getBoundingClientRect().left - deslocamento(o2));
        }
        antes.current = registro;
      }
      ordemRef.current = nova;
      setOrdemArrasto(nova);
    };

    const soltar = (e: PointerEvent) => {
      const pr = pressao;
      if (!pr || e.pointerId !== pr.ponteiro) return;
      pressao = null;
      if (!pr.ativa) return;
      marcarArrasto(false);
      puxadoRef.current = null;
      setArrastado(null);
      try {
        area.releasePointerCapture?.(e.pointerId);
      } catch {
        // Already released.
      }
      const el = opcoes.current.item(pr.id);
      if (el && seguir) {
        const visto = el.getBoundingClientRect().left;
        el.style.transform = '';
        el.classList.remove('puxado');
        deslizar(el, visto - el.getBoundingClientRect().left);
      }
      if (pr.moveu) {
        // The click that ends a drag is not a click on the entry.
        const engolir = (c: Event) => {
          c.stopPropagation();
          c.preventDefault();
          window.removeEventListener('click', engolir, true);
        };
        window.addEventListener('click', engolir, true);
        setTimeout(() => window.removeEventListener('click', engolir, true), 0);
      }

      const ordem = atual();
      let alvo: string | null = null;
      if (e.type !== 'pointercancel' && opcoes.current.aoEmpilhar) {
        for (const id of ordem) {
          if (id === pr.id) continue;
          const o2 = opcoes.current.item(id);
          if (!o2) continue;
          const r = o2.getBoundingClientRect();
          const margem = r.width * 0.2;
          if (
            e.clientX >= r.left + margem &&
            e.clientX <= r.right - margem &&
            e.clientY >= r.top &&
            e.clientY <= r.bottom
          ) {
            alvo = id;
            break;
          }
        }
      }
      const limpar = () => {
        ordemRef.current = null;
        if (vivo) setOrdemArrasto(null);
      };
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
    };

    area.addEventListener('pointerdown', abaixo);
    area.addEventListener('pointermove', mover);
    area.addEventListener('pointerup', soltar);
    area.addEventListener('pointercancel', soltar);
    return () => {
      vivo = false;
      setArrastado(null);
      // Switched off in the middle of a drag: that drag is dropped, nothing saved.
      if (pressao?.ativa) {
        marcarArrasto(false);
        puxadoRef.current = null;
        ordemRef.current = null;
        setOrdemArrasto(null);
      }
      area.removeEventListener('pointerdown', abaixo);
      area.removeEventListener('pointermove', mover);
      area.removeEventListener('pointerup', soltar);
      area.removeEventListener('pointercancel', soltar);
    };
  }, [o.area, ligado, seguir]);

  return { ordem: ordemArrasto, arrastado };
}
