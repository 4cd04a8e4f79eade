// Texts of the three media widgets (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'midia.nada': 'Nada tocando',
  'midia.tocar': 'Tocar',
  'midia.pausar': 'Pausar',
  'midia.anterior': 'Anterior',
  'midia.proxima': 'Próxima',
  'midia.posicao': 'Posição',
  'midia.semPlayer': 'Nenhum player aberto',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'midia.nada': 'Nothing playing',
  'midia.tocar': 'Play',
  'midia.pausar': 'Pause',
  'midia.anterior': 'Previous',
  'midia.proxima': 'Next',
  'midia.posicao': 'Position',
  'midia.semPlayer': 'No player is open',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('midia', pt, en);
