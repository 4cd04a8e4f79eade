// Views that other parts of the page own (tile and bar menus, the Start menu, app previews and
// menus), found by their exported names so each part ships them from its own folder.
import type { ComponentType } from 'preact';

const modulos = import.meta.glob<Record<string, unknown>>(['../barra/**/*.tsx', '../apps/**/*.tsx'], { eager: true });

export type NomeVista = 'MenuLadrilho' | 'MenuSistema' | 'PainelJanelas' | 'PainelGrupo' | 'MenuApp';

const achadas = new Map<NomeVista, ComponentType<any> | null>();

export function vistaDe(nome: NomeVista): ComponentType<any> | null {
  let v = achadas.get(nome);
  if (v === undefined) {
    v = null;
    for (const m of Object.values(modulos)) {
      if (typeof m[nome] === 'function') {
        v = m[nome] as ComponentType<any>;
        break;
      }
    }
    achadas.set(nome, v);
  }
  return v;
}

/** For tests: stand-ins for views another part builds. */
export function definirVista(nome: NomeVista, v: ComponentType<any> | null): void {
  achadas.set(nome, v);
}
