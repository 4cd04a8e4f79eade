// Tile-menu items: the system's power settings, or its energy saver.
import { itemAcaoWindows, itensEnergia, type ItemMenu } from '../base';

export function useAcoesMenuBateria(): ItemMenu[] {
  return itensEnergia();
}

export function useAcoesMenuEconomia(): ItemMenu[] {
  return [itemAcaoWindows('abrir-energia', 'carregando', 'bateria.abrirEnergia', 'economia')];
}
