// The two dictionaries. pt-BR is the master: every key exists there, and its type is the key type.
// English may lack keys only where Portuguese is meant to show (state holiday names).
// A new area goes in textos/<area>.ts as `pt` (const) and `en` ({ [K in keyof typeof pt]?: string })
// and is spread into both maps below.
import * as comuns from './textos/comuns';
import * as galeria from './textos/galeria';
import * as widgets from './textos/widgets';

export const ptBR = {
  ...comuns.pt,
  ...galeria.pt,
  ...widgets.pt,
};

export type ChaveTexto = keyof typeof ptBR;

export const en: Partial<Record<ChaveTexto, string>> = {
  ...comuns.en,
  ...galeria.en,
  ...widgets.en,
};
