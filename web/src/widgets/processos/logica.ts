// Rules of the two process widgets: the reply of `processos` and the friendly names.

import type { Registro } from '../base';

/** One application: the processes of one executable summed. */
export type Processo = Registro<'Processo'>;
export type Processos = Registro<'Processos'>;

const nomes: Readonly<Record<string, string | readonly [string, string]>> = {
  msedgewebview2: 'WebView2',
  msedge: 'Microsoft Edge',
  chrome: 'Google Chrome',
  firefox: 'Firefox',
  explorer: ['Explorador de Arquivos', 'File Explorer'],
  code: 'Visual Studio Code',
  teams: 'Microsoft Teams',
  'ms-teams': 'Microsoft Teams',
  spotify: 'Spotify',
  discord: 'Discord',
  whatsapp: 'WhatsApp',
  outlook: 'Outlook',
  olk: 'Outlook',
  winword: 'Word',
  excel: 'Excel',
  powerpnt: 'PowerPoint',
  svchost: ['Serviços do Windows', 'Windows services'],
  dwm: ['Gerenciador de Janelas da Área de Trabalho', 'Desktop Window Manager'],
  'memory compression': ['Compactação de memória', 'Memory compression'],
  trelvo: 'Velunor',
};

/** The friendly name of an executable's stem; a stem not in the table is shown as it came. */
export function nomeDoProcesso(tronco: string, idioma: string): string {
  const n = Object.prototype.hasOwnProperty.call(nomes, tronco.toLowerCase()) ? nomes[tronco.toLowerCase()] : undefined;
  if (n === undefined) return tronco;
  if (typeof n === 'string') return n;
  return idioma === 'en' ? n[1] : n[0];
}

export const maximoDeProcessos = 5;
