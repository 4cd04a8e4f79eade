// The Trash tile's menu: open it in the file manager.
import { acaoWindows, itemIndisponivel, type ItemMenu } from '../base';
import { t } from './textos';

export function useAcoesMenuLixeira(): ItemMenu[] {
  return [
    {
      id: 'abrir-lixeira',
      icone: 'lixeira',
      texto: t('menu.widget.abrirNoExplorador'),
      agir: () => acaoWindows('lixeira'),
      ...itemIndisponivel('lixeira'),
    },
  ];
}
