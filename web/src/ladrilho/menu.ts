// One keyboard behaviour for every menu shown in a panel.
import { useEffect } from 'preact/hooks';
import { invoke } from '../ponte';
import { registrarFalha } from '../log';

export function itensDoMenu(menu: Element): HTMLElement[] {
  return [...menu.querySelectorAll<HTMLElement>('[role="menuitem"]')].filter(
    (el) =>
      el.getClientRects().length > 0 &&
      !(el as HTMLButtonElement).disabled &&
      el.getAttribute('aria-disabled') !== 'true',
  );
}

export function focarItemDoMenu(menu: Element, item: HTMLElement): void {
  for (const el of itensDoMenu(menu)) el.tabIndex = -1;
  item.tabIndex = 0;
  item.focus();
}

export function fecharPainelComEsc(): void {
  invoke('fechar_painel', { esc: true }).catch(registrarFalha('painel', 'fechar_painel'));
}

/** Waits for every action, whatever its outcome, then closes the panel. */
export async function agirEFechar(...acoes: (() => unknown)[]): Promise<void> {
  await Promise.allSettled(acoes.map((a) => Promise.resolve().then(a)));
  await invoke('fechar_painel').catch(registrarFalha('painel', 'fechar_painel'));
}

type Alvo = Element | null | { current: Element | null };

export function teclasDoMenu(alvo: Alvo, chave?: unknown): void {
  // A hook under the name the rest of the design uses for it; its callers follow the rules of hooks.
  // eslint-disable-next-line react-hooks/rules-of-hooks
  useEffect(() => {
    const menu = alvo && 'current' in alvo ? alvo.current : alvo;
    if (!menu) return;
    const primeiro = itensDoMenu(menu)[0];
    if (primeiro) focarItemDoMenu(menu, primeiro);

    const aoFocar = (e: Event) => {
      const t = e.target as HTMLElement;
      if (t.getAttribute?.('role') === 'menuitem') {
        for (const el of itensDoMenu(menu)) el.tabIndex = el === t ? 0 : -1;
      }
    };
    const aoFocarJanela = () => {
      if (menu.contains(document.activeElement)) return;
      const itens = itensDoMenu(menu);
      const alvo = itens.find((el) => el.tabIndex === 0) ?? itens[0];
      if (alvo) focarItemDoMenu(menu, alvo);
    };
    const aoTeclar = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        fecharPainelComEsc();
        return;
      }
      const t = e.target as HTMLElement;
      const itens = itensDoMenu(menu);
      const i = itens.indexOf(t);
      if (i < 0) return;
      let proximo: HTMLElement | undefined;
      switch (e.key) {
        case 'Enter':
        case ' ':
          e.preventDefault();
          t.click();
          return;
        case 'ArrowDown':
          proximo = itens[(i + 1) % itens.length];
          break;
        case 'ArrowUp':
          proximo = itens[(i - 1 + itens.length) % itens.length];
          break;
        case 'Home':
          proximo = itens[0];
          break;
        case 'End':
          proximo = itens[itens.length - 1];
          break;
        default:
          return;
      }
      e.preventDefault();
      focarItemDoMenu(menu, proximo);
    };
    menu.addEventListener('focusin', aoFocar);
    menu.addEventListener('keydown', aoTeclar as EventListener);
    window.addEventListener('focus', aoFocarJanela);
    return () => {
      menu.removeEventListener('focusin', aoFocar);
      menu.removeEventListener('keydown', aoTeclar as EventListener);
      window.removeEventListener('focus', aoFocarJanela);
    };
  }, [alvo, chave]);
}
