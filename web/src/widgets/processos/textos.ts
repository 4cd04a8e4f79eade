// Texts of the process widgets (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'computador.maisCpu': 'Usa mais CPU',
  'computador.maisMemoria': 'Usa mais memória',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'computador.maisCpu': 'Top CPU',
  'computador.maisMemoria': 'Top memory',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('processos', pt, en);
