// Texts of the light/dark switch (pt-BR master and English).
import { criarTradutor, doSistema } from '../base';

export const pt = {
  'computador.temaClaro': doSistema('computador.temaClaro', 'pt'),
  'computador.temaEscuro': doSistema('computador.temaEscuro', 'pt'),
  'computador.temaSoLeitura': doSistema('computador.temaSoLeitura', 'pt'),
  'computador.temaSoLeituraPorque': doSistema('computador.temaSoLeituraPorque', 'pt'),
  'computador.temaSemFonte': doSistema('computador.temaSemFonte', 'pt'),
  'computador.temaSemFontePorque': doSistema('computador.temaSemFontePorque', 'pt'),
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'computador.temaClaro': doSistema('computador.temaClaro', 'en'),
  'computador.temaEscuro': doSistema('computador.temaEscuro', 'en'),
  'computador.temaSoLeitura': doSistema('computador.temaSoLeitura', 'en'),
  'computador.temaSoLeituraPorque': doSistema('computador.temaSoLeituraPorque', 'en'),
  'computador.temaSemFonte': doSistema('computador.temaSemFonte', 'en'),
  'computador.temaSemFontePorque': doSistema('computador.temaSemFontePorque', 'en'),
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('tema', pt, en);
