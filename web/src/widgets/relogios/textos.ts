// Texts of the clock widgets (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'relogios.ponteiroSegundos': 'Mostrar o ponteiro dos segundos',
  'relogios.cidade': 'Cidade',
  'relogios.cidadeN': 'Cidade {n}',
  'relogios.amanha': 'Amanhã',
  'relogios.ontem': 'Ontem',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'relogios.ponteiroSegundos': 'Show the second hand',
  'relogios.cidade': 'City',
  'relogios.cidadeN': 'City {n}',
  'relogios.amanha': 'Tomorrow',
  'relogios.ontem': 'Yesterday',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('relogios', pt, en);
