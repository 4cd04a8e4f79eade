// The crypto widget's options: the chosen coins, known ones only, in the table's order.
import { tipoOpcoes, type Opcoes } from '../base';
import { emOrdem, moedasPadrao } from './logica-cripto';

export interface OpcoesCripto {
  moedas: string[];
}

export const opcoesCripto = tipoOpcoes<OpcoesCripto>('cripto', { moedas: moedasPadrao }, (o: Opcoes) => {
  const lista = Array.isArray(o.moedas) ? o.moedas.filter((s): s is string => typeof s === 'string') : [];
  const moedas = emOrdem(lista);
  return { moedas: moedas.length ? moedas : ['BTC'] };
});
