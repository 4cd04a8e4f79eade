// Texts of the sunrise and sunset widget (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'climas.solDica': 'Nascer do sol às {nascer}, pôr do sol às {por}',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'climas.solDica': 'Sunrise at {nascer}, sunset at {por}',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('sol', pt, en);
