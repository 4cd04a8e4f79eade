// Texts of the recent-files widget (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'ferramentas.nadaRecente': 'Nada aberto recentemente',
  'menu.widget.abrirRecente': 'Abrir arquivo mais recente',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'ferramentas.nadaRecente': 'Nothing opened recently',
  'menu.widget.abrirRecente': 'Open most recent file',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('recentes', pt, en);
