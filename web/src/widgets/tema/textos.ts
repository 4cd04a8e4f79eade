// Texts of the light/dark switch (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'computador.temaClaro': 'Mudar o Windows para o tema claro',
  'computador.temaEscuro': 'Mudar o Windows para o tema escuro',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'computador.temaClaro': 'Switch Windows to light mode',
  'computador.temaEscuro': 'Switch Windows to dark mode',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('tema', pt, en);
