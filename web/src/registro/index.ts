// The ordered list of every widget kind.
//
// Each widget module under web/src/widgets/ adds its views by exporting
//   export const visoes: VisoesWidget[] = [{ id: 'relogio-virar', Compacto, Painel, ... }];
// The modules are picked up here at build time; a kind without a module keeps its record
// (construido false) and shows a plain name tile until its views exist.
// Widget modules import from '../registro/funcoes' and '../registro/tipos', not from here,
// since this module imports them.
import { createElement } from 'preact';
import { Icone } from '../icones/Icone';
import { Ladrilho } from '../ladrilho/primitivas';
import { catalogoWidgets } from './catalogo';
import { nomeDoWidget } from './funcoes';
import type { DefinicaoWidget, PropsCompacto, VisoesWidget } from './tipos';

export * from './funcoes';
export type * from './tipos';
export { categoriasWidgets, type CategoriaWidget, type IdWidget } from './catalogo';

const modulos = import.meta.glob<{ visoes?: VisoesWidget[] }>('../widgets/**/*.{ts,tsx}', { eager: true });

function coletarVisoes(): Map<string, VisoesWidget> {
  const m = new Map<string, VisoesWidget>();
  for (const mod of Object.values(modulos)) {
    if (!Array.isArray(mod.visoes)) continue;
    for (const v of mod.visoes) m.set(v.id, { ...m.get(v.id), ...v });
  }
  return m;
}

export function montarRegistro(visoes: Map<string, VisoesWidget>): DefinicaoWidget[] {
  return catalogoWidgets.map(([id, categoria, icone, nome]) => {
    const v = visoes.get(id);
    const base = { id, nome, icone, categoria } as const;
    const Provisorio = (_: PropsCompacto) =>
      createElement(Ladrilho, { icone: createElement(Icone, { nome: icone }), rotulo: nomeDoWidget(base) });
    return {
      opcoesPadrao: {},
      ...v,
      ...base,
      Compacto: v?.Compacto ?? Provisorio,
      construido: v?.Compacto !== undefined,
    };
  });
}

export const registroWidgets: readonly DefinicaoWidget[] = montarRegistro(coletarVisoes());

export function acharWidget(id: string): DefinicaoWidget | undefined {
  return registroWidgets.find((w) => w.id === id);
}
