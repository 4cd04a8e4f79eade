// Texts of the settings window that carry the support address (suporte.json, which the back end
// reads too), registered once.
import { criarTradutor } from '../idioma';
import { doSistema } from '../idioma/textos/sistema';
import suporte from './suporte.json';

export const pt = {
  'config.sobre.suporteDescricao': `${suporte.portugues} · resposta em até 2 dias úteis. ${doSistema('config.sobre.diagnosticoFica', 'pt')}`,
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'config.sobre.suporteDescricao': `${suporte.ingles} · reply within 2 business days. ${doSistema('config.sobre.diagnosticoFica', 'en')}`,
};

export const { t } = criarTradutor('configuracoes', pt, en);
