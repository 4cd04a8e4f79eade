// Tile-menu item: copy the level (the menu polls it itself).
import { itemCopiar, useConsulta, type ItemMenu } from '../base';
import { textoDoBrilho } from './logica';

export function useAcoesMenuBrilho(): ItemMenu[] {
  const { valor } = useConsulta('brilho', {}, 5000);
  return [itemCopiar(valor === null ? '' : textoDoBrilho(valor))];
}
