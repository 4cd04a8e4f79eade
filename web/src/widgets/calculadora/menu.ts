// The calculator tile's menu: copy the last result.
import { formatoAtual, itemCopiar, lerOpcoes, type Configuracao, type ItemMenu } from '../base';
import { formatarResultado } from './logica';
import { opcoesCalculadora } from './opcoes';
import { t } from './textos';

export function useAcoesMenuCalculadora(config: Configuracao): ItemMenu[] {
  const ultima = lerOpcoes(opcoesCalculadora, config).historico.at(-1);
  const item = itemCopiar(ultima ? formatarResultado(ultima.resultado, formatoAtual()) : '');
  return [{ ...item, texto: t('menu.widget.copiarResultado') }];
}
