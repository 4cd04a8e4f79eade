// The sunrise tile's menu: copy both times.
import { itemCopiar, type Configuracao, type ItemMenu } from '../base';
import { solDaCidade } from './logica';
import { t } from './textos';
import { dicaDoSol } from './vistas';

export function useAcoesMenuSol(config: Configuracao): ItemMenu[] {
  const s = solDaCidade(Date.now(), config);
  return [{ ...itemCopiar(s ? dicaDoSol(s) : ''), texto: t('menu.widget.copiarHorarios') }];
}
