// Tile-menu item of the disks widget: the system's storage settings.
import { invoke, type ItemMenu } from '../base';
import { t } from './textos';

export function useAcoesMenuDiscos(): ItemMenu[] {
  return [
    {
      id: 'abrir-armazenamento',
      icone: 'disco',
      texto: t('computador.abrirArmazenamento'),
      agir: () => invoke('acao_windows', { qual: 'armazenamento' }),
    },
  ];
}
