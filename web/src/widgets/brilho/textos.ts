// Texts of the brightness widget (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'ferramentas.semBrilho': 'Esta tela não deixa mudar o brilho pelo app (monitor externo ou máquina virtual).',
  'ferramentas.brilhoDica': 'Role a roda do mouse para mudar',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'ferramentas.semBrilho':
    "This screen doesn't allow brightness changes from apps (external monitor or virtual machine).",
  'ferramentas.brilhoDica': 'Scroll to change',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('brilho', pt, en);
