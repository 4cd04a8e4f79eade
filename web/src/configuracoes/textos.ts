// Texts of the settings window that carry the support address (suporte.json, which the back end
// reads too), registered once.
import { criarTradutor } from '../idioma';
import suporte from './suporte.json';

export const pt = {
  'config.sobre.suporteDescricao': `${suporte.portugues} · resposta em até 2 dias úteis. O diagnóstico fica neste PC.`,
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'config.sobre.suporteDescricao': `${suporte.ingles} · reply within 2 business days. The diagnostic report stays on this PC.`,
};

export const { t } = criarTradutor('configuracoes', pt, en);
