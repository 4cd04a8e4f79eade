// The two dictionaries. pt-BR is the master: every key exists there, and its type is the key type.
// English may lack keys only where Portuguese is meant to show (state holiday names).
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
