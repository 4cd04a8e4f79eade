// Texts of the temperature tile (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'ferramentas.semTemperatura': 'Este PC não informa a temperatura ao Windows.',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'ferramentas.semTemperatura': "This PC doesn't report its temperature to Windows.",
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('temperatura', pt, en);
