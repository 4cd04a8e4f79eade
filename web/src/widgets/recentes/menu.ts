// The recent-files tile's menu: open the newest item.
import { useConsulta, type ItemMenu } from '../base';
import { t } from './textos';
import { abrirRecente } from './vistas';

export function useAcoesMenuRecentes(): ItemMenu[] {
  const { valor } = useConsulta('recentes', {}, 30_000);
  const novo = valor?.[0]?.nome;
  return [
    {
      id: 'abrir-recente',
      icone: 'nota',
      texto: t('menu.widget.abrirRecente'),
      desabilitado: novo === undefined,
      agir: () => {
        if (novo !== undefined) abrirRecente(novo);
      },
    },
  ];
}
