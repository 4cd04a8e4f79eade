// Texts of the connection, radio and airplane-mode widgets (pt-BR master and English).
import { criarTradutor, doSistema } from '../base';

export const pt = {
  'conexoes.rotulo': 'Rede',
  'conexoes.semRede': 'Sem rede',
  'conexoes.semInternet': 'Sem internet',
  'conexoes.comInternet': 'Com internet',
  'conexoes.cabo': 'Cabo',
  'conexoes.conectado': 'Conectado',
  'conexoes.wifi': 'Wi-Fi',
  'conexoes.bluetooth': 'Bluetooth',
  'conexoes.sinal': 'sinal {n} de 5',
  'conexoes.ajustesWifi': doSistema('conexoes.ajustesWifi', 'pt'),
  'conexoes.ajustesBluetooth': 'Bluetooth e dispositivos',
  'conexoes.ajustesRede': doSistema('conexoes.ajustesRede', 'pt'),
  'conexoes.semRadios': doSistema('conexoes.semRadios', 'pt'),
  'conexoes.erroRadio': doSistema('conexoes.erroRadio', 'pt'),
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'conexoes.rotulo': 'Network',
  'conexoes.semRede': 'No network',
  'conexoes.semInternet': 'No internet',
  'conexoes.comInternet': 'Connected to the internet',
  'conexoes.cabo': 'Ethernet',
  'conexoes.conectado': 'Connected',
  'conexoes.wifi': 'Wi-Fi',
  'conexoes.bluetooth': 'Bluetooth',
  'conexoes.sinal': 'signal {n} of 5',
  'conexoes.ajustesWifi': doSistema('conexoes.ajustesWifi', 'en'),
  'conexoes.ajustesBluetooth': 'Bluetooth & devices',
  'conexoes.ajustesRede': doSistema('conexoes.ajustesRede', 'en'),
  'conexoes.semRadios': doSistema('conexoes.semRadios', 'en'),
  'conexoes.erroRadio': doSistema('conexoes.erroRadio', 'en'),
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('conexoes', pt, en);
