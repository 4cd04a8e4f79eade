// Texts of the Trash widget (pt-BR master and English).
import { criarTradutor, doSistema } from '../base';

export const pt = {
  'computador.vazia': 'Vazia',
  'computador.itens': '{n} itens',
  'computador.itens.um': '{n} item',
  'computador.apagarItens': 'Apagar {n} itens de vez',
  'computador.apagarItens.um': 'Apagar {n} item de vez',
  'computador.cancelar': 'Cancelar',
  'computador.abrirLixeira': 'Abrir',
  'computador.esvaziar': 'Esvaziar',
  'menu.widget.abrirNoExplorador': doSistema('menu.widget.abrirNoExplorador', 'pt'),
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'computador.vazia': 'Empty',
  'computador.itens': '{n} items',
  'computador.itens.um': '{n} item',
  'computador.apagarItens': 'Delete {n} items for good',
  'computador.apagarItens.um': 'Delete {n} item for good',
  'computador.cancelar': 'Cancel',
  'computador.abrirLixeira': 'Open',
  'computador.esvaziar': 'Empty',
  'menu.widget.abrirNoExplorador': doSistema('menu.widget.abrirNoExplorador', 'en'),
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('lixeira', pt, en);
