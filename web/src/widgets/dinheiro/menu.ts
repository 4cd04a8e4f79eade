// Tile menus: copy the shown value, then refresh the read past the cache.
import {
  itemCopiar,
  itemRecarregar,
  useLeitura,
  type Configuracao,
  type DefinicaoWidget,
  type ItemMenu,
} from '../base';
import {
  copiaDoConversor,
  moedas,
  textoDeCambio,
  type IdMoeda,
  type IdTaxa,
  type LeituraConversor,
  type LeituraMoeda,
  type LeituraTaxa,
} from './logica';
import { copiaDeCripto, type LeituraCripto } from './logica-cripto';
import { rotuloDaTaxa } from './vistas';

function copiarERecarregar<D>(texto: (d: D) => string | null) {
  return function useAcoesMenu(config: Configuracao, w: DefinicaoWidget): ItemMenu[] {
    const leitura = useLeitura(w, config);
    return [itemCopiar(leitura.dados == null ? null : texto(leitura.dados as D)), itemRecarregar(w, config)];
  };
}

export const menuMoeda = (id: IdMoeda) =>
  copiarERecarregar<LeituraMoeda>((d) => textoDeCambio(moedas[id].simbolo, d.valor));
export const menuTaxa = (id: IdTaxa) => copiarERecarregar<LeituraTaxa>((d) => `${rotuloDaTaxa(id)} ${d.valor}%`);
export const menuConversor = copiarERecarregar<LeituraConversor>(copiaDoConversor);
export const menuCripto = copiarERecarregar<LeituraCripto>(copiaDeCripto);
