// Texts of the calculator (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'menu.widget.copiarResultado': 'Copiar resultado',
  'a11y.usarResultado': 'Usar o resultado de {conta}: {resultado}',
  'a11y.limparCalculadora': 'Limpar cálculo',
  'a11y.apagarDigito': 'Apagar último caractere',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'menu.widget.copiarResultado': 'Copy result',
  'a11y.usarResultado': 'Use result of {conta}: {resultado}',
  'a11y.limparCalculadora': 'Clear calculation',
  'a11y.apagarDigito': 'Delete last character',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('calculadora', pt, en);
