// Functions around widget records that need no list of records (safe for widget modules to import).
import type { Configuracao } from '../config/tipos';
import { traduzirComPadrao } from '../idioma';
import { invoke } from '../ponte';
import './nomes';
import type { IdWidget } from './catalogo';
import type { DefinicaoWidget, Opcoes } from './tipos';

export function nomeDoWidget(w: Pick<DefinicaoWidget, 'id' | 'nome'>): string {
  return traduzirComPadrao(`widget.${w.id}.nome`, w.nome);
}

/** Defaults overlaid by the stored options, member by member (first level only). */
export function opcoesDoWidget(
  w: Pick<DefinicaoWidget, 'id' | 'opcoesPadrao'>,
  config: Configuracao | null | undefined,
): Opcoes {
  const guardadas = config?.opcoesWidgets?.[w.id];
  return {
    ...w.opcoesPadrao,
    ...(guardadas && typeof guardadas === 'object' && !Array.isArray(guardadas) ? guardadas : {}),
  };
}

export function gravarOpcoesWidget(id: string, mudancas: Opcoes): Promise<unknown> {
  return invoke('salvar_opcoes_widget', { widget: id, mudancas });
}

/**
 * A widget's options with their type: the defaults and the reading that turns whatever is
 * stored (defaults already laid under it) into valid options. Declared once in the family's
 * opcoes.ts and used by the record, the views and the menu.
 */
export interface TipoOpcoes<O extends object> {
  id: IdWidget;
  padrao: O;
  ler: (o: Opcoes) => O;
}

export function tipoOpcoes<O extends object>(id: IdWidget, padrao: O, ler: (o: Opcoes) => O): TipoOpcoes<O> {
  return { id, padrao, ler };
}

/** The options as a tile or a menu reads them from a configuration record. */
export function lerOpcoes<O extends object>(tipo: TipoOpcoes<O>, config: Configuracao | null | undefined): O {
  return tipo.ler(opcoesDoWidget({ id: tipo.id, opcoesPadrao: tipo.padrao as Opcoes }, config));
}

/** Merges changed members into the stored options (a menu's write; views use useOpcoes). */
export function gravarOpcoes<O extends object>(tipo: TipoOpcoes<O>, mudancas: Partial<O>): Promise<unknown> {
  return gravarOpcoesWidget(tipo.id, mudancas);
}

// Monitor widths (logical px) that hold the first-run tiles with Start, settings and room for three
// app pieces: from the upper bound on every tile fits; below the lower one the tiles without Music
// do not fit either. Measured on the bar itself; a change of tile widths moves them.
const limitesLargura: Record<string, readonly [number, number]> = {
  pequena: [1300, 1610],
  media: [1410, 1720],
  grande: [1612, 1945],
};

/** The widgets the bar actually shows: narrow monitors drop the two widest tiles. */
export function widgetsVisiveis(c: {
  widgets?: string[];
  tamanho?: string;
  larguraMonitorBoasVindas?: number | null;
}): string[] {
  const lista = c.widgets ?? [];
  const largura = c.larguraMonitorBoasVindas;
  if (largura === undefined || largura === null) return lista;
  const [baixo, alto] = limitesLargura[c.tamanho ?? 'media'] ?? limitesLargura.media;
  if (largura >= alto) return lista;
  return lista.filter((id) => id !== 'midia' && !(largura < baixo && id === 'desempenho'));
}

export const tamanhoPainelPadrao = { largura: 280, altura: 200 } as const;
