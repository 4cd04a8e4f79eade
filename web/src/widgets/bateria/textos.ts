// Texts of the battery widgets and the energy saver (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'bateria.carregando': 'Carregando',
  'bateria.economia': 'Economia',
  'bateria.naBateria': 'Na bateria',
  'bateria.dica': 'Bateria: {pct}%, {situacao}',
  'bateria.horasMinutos': '{h} h {m} min',
  'bateria.minutos': '{m} min',
  'computador.economia': 'Abrir Economia de energia',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'bateria.carregando': 'Charging',
  'bateria.economia': 'Saver',
  'bateria.naBateria': 'On battery',
  'bateria.dica': 'Battery: {pct}%, {situacao}',
  'bateria.horasMinutos': '{h} h {m} min',
  'bateria.minutos': '{m} min',
  'computador.economia': 'Open Energy saver',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('bateria', pt, en);
