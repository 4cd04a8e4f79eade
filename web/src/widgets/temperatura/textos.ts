// Texts of the temperature tile (pt-BR master and English).
import { criarTradutor, doSistema } from '../base';

export const pt = {
  'ferramentas.semTemperatura': doSistema('ferramentas.semTemperatura', 'pt'),
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'ferramentas.semTemperatura': doSistema('ferramentas.semTemperatura', 'en'),
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('temperatura', pt, en);
