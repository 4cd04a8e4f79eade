// Widget names, built from the widget catalogue so the two never drift apart; registered once
// in both dictionaries (nomeDoWidget reads them).
import { criarTradutor } from '../idioma';
import { catalogoWidgets, type IdWidget } from './catalogo';

export type ChaveNome = `widget.${IdWidget | 'feriados'}.nome`;

function nomes(coluna: 3 | 4): Record<ChaveNome, string> {
  const r = {} as Record<ChaveNome, string>;
  for (const linha of catalogoWidgets) r[`widget.${linha[0]}.nome`] = linha[coluna];
  r['widget.feriados.nome'] = coluna === 3 ? 'Feriados' : 'Holidays';
  return r;
}

export const pt = nomes(3);
export const en: Partial<Record<ChaveNome, string>> = nomes(4);

/** Translates the name keys; anything else goes through nomeDoWidget. */
export const { t: traduzirNome } = criarTradutor('registro', pt, en);
