// Texts of the day, month and year progress widgets (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'relogios.progresso.dia': '{pct}% do dia já passou',
  'relogios.progresso.mes': '{pct}% do mês já passou',
  'relogios.progresso.ano': '{pct}% do ano já passou',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'relogios.progresso.dia': '{pct}% of the day has passed',
  'relogios.progresso.mes': '{pct}% of the month has passed',
  'relogios.progresso.ano': '{pct}% of the year has passed',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('progresso', pt, en);
