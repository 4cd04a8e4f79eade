// The connection tiles' menus: the network, Wi-Fi and Bluetooth settings.
import { invoke, type ItemMenu } from '../base';
import { abrirAjustes } from './vistas';
import { t } from './textos';

export const acoesRede = (): ItemMenu[] => [
  {
    id: 'abrir-rede',
    icone: 'wifi',
    texto: t('conexoes.ajustesRede'),
    agir: () => invoke('acao_windows', { qual: 'rede' }),
  },
];
export const acoesAviao = (): ItemMenu[] => [
  {
    id: 'abrir-rede',
    icone: 'aviao',
    texto: t('conexoes.ajustesRede'),
    agir: () => invoke('acao_windows', { qual: 'rede' }),
  },
];
export const acoesWifi = (): ItemMenu[] => [
  { id: 'abrir-rede', icone: 'wifi', texto: t('conexoes.ajustesWifi'), agir: () => abrirAjustes('wifi') },
];
export const acoesBluetooth = (): ItemMenu[] => [
  {
    id: 'abrir-rede',
    icone: 'bluetooth',
    texto: t('conexoes.ajustesBluetooth'),
    agir: () => abrirAjustes('bluetooth'),
  },
];
