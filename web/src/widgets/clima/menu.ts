// Tile-menu items: refresh of the shared read, and (on `clima`) the city choice.
import {
  invoke,
  recarregarWidget,
  registrarFalha,
  type Configuracao,
  type DefinicaoWidget,
  type ItemMenu,
} from '../base';
import { leitorClima } from './logica';
import { t } from './textos';

export function abrirCidade(): void {
  invoke('abrir_config', { cidade: true }).catch(registrarFalha('clima', 'abrir_config'));
}

const itemAtualizarClima = (config: Configuracao): ItemMenu => ({
  id: 'atualizar',
  icone: 'recomecar',
  texto: t('menu.widget.recarregar'),
  agir: () => recarregarWidget(leitorClima, config),
});

export function useAcoesMenuClima(config: Configuracao, _w: DefinicaoWidget): ItemMenu[] {
  return [
    itemAtualizarClima(config),
    { id: 'trocar-cidade', icone: 'globo', texto: t('menu.widget.cidade'), agir: abrirCidade },
  ];
}

/** The other weather views refresh the `clima` read they show. */
export function useAcoesMenuVistaClima(config: Configuracao, _w: DefinicaoWidget): ItemMenu[] {
  return [itemAtualizarClima(config)];
}
