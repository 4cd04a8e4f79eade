// A native tooltip (an element's title) stays on screen after a click until the pointer leaves the
// element: a press on the bar puts the title away, and the pointer leaving brings it back.
import { useEffect } from 'preact/hooks';

export function useDicasFechamNoClique(raiz: HTMLElement | null): void {
  useEffect(() => {
    if (!raiz) return;
    const aperto = (e: PointerEvent) => {
      const el = (e.target as Element | null)?.closest?.<HTMLElement>('[title]');
      if (!el || !raiz.contains(el)) return;
      const dica = el.getAttribute('title') ?? '';
      el.removeAttribute('title');
      const voltar = () => {
        el.removeEventListener('pointerleave', voltar);
        if (!el.hasAttribute('title')) el.setAttribute('title', dica);
      };
      el.addEventListener('pointerleave', voltar);
    };
    raiz.addEventListener('pointerdown', aperto, true);
    return () => raiz.removeEventListener('pointerdown', aperto, true);
  }, [raiz]);
}
