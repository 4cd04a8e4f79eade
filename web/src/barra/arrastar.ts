// Reordering a row by dragging its entries sideways, shared by the widget strip and the app pieces.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { cancelarOlhada } from '../ladrilho/paineis';
import { invoke } from '../ponte';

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
}
interface Puxado {
  id: string;
  pega: number;
  x: number;
}

export function useArrastar(o: OpcoesArrastar): string[] | null {
  const [ordemArrasto, setOrdemArrasto] = useState<string[] | null>(null);
  const opcoes = useRef(o);
  opcoes.current = o;
  const ordemRef = useRef<string[] | null>(null);
  ordemRef.current = ordemArrasto;
  const antes = useRef<Map<string, number> | null>(null);
  const puxadoRef = useRef<Puxado | null>(null);
  const ligado = o.ligado ?? true;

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
      pressao = { id, x0: e.clientX, ponteiro: e.pointerId, ativa: false };
    };

    const mover = (e: PointerEvent) => {
      const pr = pressao;
      if (!pr || e.pointerId !== pr.ponteiro) return;
      const el = opcoes.current.item(pr.id);
      if (!el) return;
      if (!pr.ativa) {
        if (Math.abs(e.clientX - pr.x0) < limiarArrasto) return;
        pr.ativa = true;
        try {
          area.setPointerCapture?.(e.pointerId);
        } catch {
          // The pointer may already be gone.
        }
        cancelarOlhada();
        invoke('fechar_olhada').catch(() => {});
        el.classList.add('puxado');
        puxadoRef.current = { id: pr.id, pega: pr.x0 - el.getBoundingClientRect().left, x: e.clientX };
      }
      const p = puxadoRef.current!;
      p.x = e.clientX;
      posicionar();
      const largura = el.getBoundingClientRect().width;
      const centro = p.x - p.pega + largura / 2;
      const ordem = atual();
      const outros = ordem.filter((id) => id !== p.id);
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
      if (posto) nova.push(p.id);
      for (const id of outros) {
        nova.push(id);
        if (opcoes.current.item(id)) contados++;
        if (!posto && contados === n) {
          nova.push(p.id);
          posto = true;
        }
      }
      if (!posto) nova.push(p.id);
      if (iguais(nova, ordem)) return;
      const registro = new Map<string, number>();
      for (const id of outros) {
        const o2 = opcoes.current.item(id);
        if (o2) registro.set(id, o2.getBoundingClientRect().left - deslocamento(o2));
      }
      antes.current = registro;
      ordemRef.current = nova;
      setOrdemArrasto(nova);
    };

    const soltar = (e: PointerEvent) => {
      const pr = pressao;
      if (!pr || e.pointerId !== pr.ponteiro) return;
      pressao = null;
      if (!pr.ativa) return;
      const p = puxadoRef.current;
      puxadoRef.current = null;
      try {
        area.releasePointerCapture?.(e.pointerId);
      } catch {
        // Already released.
      }
      const el = opcoes.current.item(pr.id);
      if (el) {
        const visto = el.getBoundingClientRect().left;
        el.style.transform = '';
        el.classList.remove('puxado');
        deslizar(el, visto - el.getBoundingClientRect().left);
      }
      const engolir = (c: Event) => {
        c.stopPropagation();
        c.preventDefault();
        window.removeEventListener('click', engolir, true);
      };
      window.addEventListener('click', engolir, true);
      setTimeout(() => window.removeEventListener('click', engolir, true), 0);

      const ordem = atual();
      let alvo: string | null = null;
      if (e.type !== 'pointercancel') {
        for (const id of ordem) {
          if (id === pr.id) continue;
          const o2 = opcoes.current.item(id);
          if (!o2) continue;
          const r = o2.getBoundingClientRect();
          const margem = r.width * 0.2;
          if (e.clientX >= r.left + margem && e.clientX <= r.right - margem && e.clientY >= r.top && e.clientY <= r.bottom) {
            alvo = id;
            break;
          }
        }
      }
      const limpar = () => {
        ordemRef.current = null;
        if (vivo) setOrdemArrasto(null);
      };
      void p;
      if (alvo && opcoes.current.aoEmpilhar && opcoes.current.aoEmpilhar(pr.id, alvo)) {
        limpar();
        return;
      }
      if (iguais(ordem, opcoes.current.lista)) {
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
      area.removeEventListener('pointerdown', abaixo);
      area.removeEventListener('pointermove', mover);
      area.removeEventListener('pointerup', soltar);
      area.removeEventListener('pointercancel', soltar);
    };
  }, [o.area, ligado]);

  return ordemArrasto;
}
