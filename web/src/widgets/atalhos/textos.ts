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
  'atalhos.acordadoLigado': 'O PC não vai dormir. Clique para voltar ao normal.',
  'atalhos.acordadoDesligado': 'Manter o PC e a tela acordados',
  'menu.widget.desativarAcordado': 'Deixar o PC dormir',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'ferramentas.abrirTerminal': 'Open the terminal',
  'computador.areaDeTrabalho': 'Show desktop',
  'computador.captura': 'Capture part of the screen',
  'computador.busca': doSistema('computador.busca', 'en'),
  'computador.naoPerturbe': 'Open Do not disturb',
  'computador.luzNoturna': 'Open Night light',
  'computador.hotspot': 'Open Mobile hotspot',
  'atalhos.acordadoLigado': "Your PC won't sleep. Click to go back to normal.",
  'atalhos.acordadoDesligado': 'Keep the PC and screen awake',
  'menu.widget.desativarAcordado': 'Allow the PC to sleep',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('atalhos', pt, en);
