// The screen-time tile's menu: copy today's total.
import { useConsulta, type ItemMenu } from '../base';
import { formatarTempo } from './logica';
import { t } from './textos';

export function useAcoesMenuTempoDeTela(): ItemMenu[] {
  const { valor } = useConsulta('tempo_de_tela', {}, 60_000);
  const texto = valor ? formatarTempo(valor.total) : null;
  return [
    {
      id: 'copiar',
      icone: 'nota',
      texto: t('menu.widget.copiarTempoHoje'),
      copiar: texto,
      desabilitado: texto === null,
    },
  ];
}
