// Tile-menu item: copy the temperature (the menu polls it itself).
import { itemCopiar, useConsulta, type ItemMenu } from '../base';
import { periodoTemperatura, textoDaTemperatura } from './logica';

export function useAcoesMenuTemperatura(): ItemMenu[] {
  const { valor } = useConsulta('temperatura', {}, periodoTemperatura);
  return [itemCopiar(valor === null ? '' : textoDaTemperatura(valor))];
}
