// The shortcut tiles' and keep-awake's tile-menu items.
import { invoke, itemIndisponivel, nomeDoWidget, useConsulta, type ItemMenu } from '../base';
import type { Atalho } from './logica';
import { t } from './textos';

export function menuDoAtalho(a: Atalho) {
  return function useAcoesMenuAtalho(): ItemMenu[] {
    return [
      {
        id: 'executar',
        icone: a.icone,
        texto: t(a.chave),
        ...itemIndisponivel(a.qual),
        agir: () => invoke('acao_windows', { qual: a.qual }),
      },
    ];
  };
}

export function useAcoesMenuAcordado(): ItemMenu[] {
  const { valor } = useConsulta('manter_acordado', {}, 5000);
  return [
    {
      id: 'alternar-acordado',
      icone: 'cafe',
      texto: valor ? t('menu.widget.desativarAcordado') : nomeDoWidget({ id: 'acordado', nome: 'Manter acordado' }),
      desabilitado: valor === null,
      agir: () => invoke('manter_acordado', { ligar: !valor }),
    },
  ];
}
