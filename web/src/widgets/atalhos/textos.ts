// Texts of the one-click shortcut tiles and keep-awake (pt-BR master and English).
import { criarTradutor, doSistema } from '../base';

export const pt = {
  'ferramentas.abrirTerminal': 'Abrir o terminal',
  'computador.areaDeTrabalho': 'Mostrar a área de trabalho',
  'computador.captura': 'Capturar uma parte da tela',
  'computador.busca': doSistema('computador.busca', 'pt'),
  'computador.naoPerturbe': 'Abrir Não perturbe',
  'computador.luzNoturna': 'Abrir Luz noturna',
  'computador.hotspot': 'Abrir Ponto de acesso móvel',
  'atalhos.acordadoLigado': doSistema('atalhos.acordadoLigado', 'pt'),
  'atalhos.acordadoDesligado': doSistema('atalhos.acordadoDesligado', 'pt'),
  'menu.widget.desativarAcordado': doSistema('menu.widget.desativarAcordado', 'pt'),
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'ferramentas.abrirTerminal': 'Open the terminal',
  'computador.areaDeTrabalho': 'Show desktop',
  'computador.captura': 'Capture part of the screen',
  'computador.busca': doSistema('computador.busca', 'en'),
  'computador.naoPerturbe': 'Open Do not disturb',
  'computador.luzNoturna': 'Open Night light',
  'computador.hotspot': 'Open Mobile hotspot',
  'atalhos.acordadoLigado': doSistema('atalhos.acordadoLigado', 'en'),
  'atalhos.acordadoDesligado': doSistema('atalhos.acordadoDesligado', 'en'),
  'menu.widget.desativarAcordado': doSistema('menu.widget.desativarAcordado', 'en'),
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('atalhos', pt, en);
