// The two dictionaries. pt-BR is the master: every key exists there, and its type is the key type.
// English may lack keys only where Portuguese is meant to show (state holiday names).
// A new area goes in textos/<area>.ts as `pt` (const) and `en` ({ [K in keyof typeof pt]?: string })
// and is spread into both maps below.
import * as comuns from './textos/comuns';
import * as galeria from './textos/galeria';
import * as janelas from './textos/janelas';
import * as widgets from './textos/widgets';
import * as calculadora from '../widgets/calculadora/textos';
import * as notas from '../widgets/notas/textos';
import * as relogios from '../widgets/relogios/textos';
import * as sol from '../widgets/sol/textos';
import * as temporizadores from '../widgets/temporizadores/textos';
import * as barra from '../barra/textos';

export const ptBR = {
  ...comuns.pt,
  ...galeria.pt,
  ...janelas.pt,
  ...widgets.pt,
  ...relogios.pt,
  ...temporizadores.pt,
  ...notas.pt,
  ...calculadora.pt,
  ...sol.pt,
  ...barra.pt,
};

export type ChaveTexto = keyof typeof ptBR;

export const en: Partial<Record<ChaveTexto, string>> = {
  ...comuns.en,
  ...galeria.en,
  ...janelas.en,
  ...widgets.en,
  ...relogios.en,
  ...temporizadores.en,
  ...notas.en,
  ...calculadora.en,
  ...sol.en,
  ...barra.en,
};
