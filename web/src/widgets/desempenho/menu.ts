// Tile-menu items: the system's task manager.
import { invoke, itemAcaoWindows, type ItemMenu } from '../base';
import { t } from './textos';

export function useAcoesMenuDesempenho(): ItemMenu[] {
  return [
    {
      id: 'abrir-gerenciador',
      icone: 'medidor',
      texto: t('desempenho.abrirGerenciador'),
      agir: () => invoke('acao_windows', { qual: 'gerenciador' }),
    },
  ];
}

export function useAcoesMenuGrafico(): ItemMenu[] {
  return [itemAcaoWindows('abrir-gerenciador', 'medidor', 'computador.abrirGerenciador', 'gerenciador')];
}
