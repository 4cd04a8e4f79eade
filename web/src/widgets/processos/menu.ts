// Tile-menu item of both process tiles: the system's task manager.
import { itemAcaoWindows, type ItemMenu } from '../base';

export function useAcoesMenuProcessos(): ItemMenu[] {
  return [itemAcaoWindows('abrir-gerenciador', 'medidor', 'computador.abrirGerenciador', 'gerenciador')];
}
