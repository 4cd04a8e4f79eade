// Tile-menu items of the camera, keyboard-language and desktop-icons tiles.
import { invoke, useConsulta, type ItemMenu } from '../base';
import { t } from './textos';

export function useAcoesMenuCamera(): ItemMenu[] {
  return [
    {
      id: 'abrir-camera',
      icone: 'camera',
      texto: t('menu.widget.ajustesCamera'),
      agir: () => invoke('acao_windows', { qual: 'camera' }),
    },
  ];
}

export function useAcoesMenuTeclado(): ItemMenu[] {
  return [
    {
      id: 'trocar-teclado',
      icone: 'teclado',
      texto: t('menu.widget.trocarTeclado'),
      agir: () => invoke('acao_windows', { qual: 'trocar-teclado' }),
    },
  ];
}

export function useAcoesMenuIconesArea(): ItemMenu[] {
  const { valor } = useConsulta('icones_area', {}, 5000);
  return [
    {
      id: 'alternar-icones',
      icone: 'areaDeTrabalho',
      texto: t(valor ? 'ferramentas.esconderIcones' : 'ferramentas.mostrarIcones'),
      desabilitado: valor === null,
      agir: () => invoke('acao_windows', { qual: 'icones' }),
    },
  ];
}
