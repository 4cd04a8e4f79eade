// Tile-menu items of the city clocks: copy every shown city's time.
import { itemCopiar, lerOpcoes, type Configuracao, type ItemMenu, type LinhaFuso } from '../base';
import { cidadeDaHoraMundo, cidadesDasOpcoes, linhaDaCidade } from './logica';
import { opcoesHoraMundo, opcoesRelogiosMundo } from './opcoes';
import { t } from './textos';

function itemCopiarHorarios(cidades: LinhaFuso[]): ItemMenu {
  const agora = Date.now();
  const texto = cidades.map((l) => linhaDaCidade(l, agora)).join('\n');
  return { ...itemCopiar(texto), texto: t('menu.widget.copiarHorarios') };
}

export function useAcoesMenuRelogiosMundo(config: Configuracao): ItemMenu[] {
  return [itemCopiarHorarios(cidadesDasOpcoes(lerOpcoes(opcoesRelogiosMundo, config)))];
}

export function useAcoesMenuHoraMundo(config: Configuracao): ItemMenu[] {
  return [itemCopiarHorarios([cidadeDaHoraMundo(lerOpcoes(opcoesHoraMundo, config))])];
}
