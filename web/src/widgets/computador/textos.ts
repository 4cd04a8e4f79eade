// Texts of the camera, keyboard-language and desktop-icons tiles (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'computador.camera': 'Abrir configurações da câmera',
  'computador.cameraBloquear': 'Bloquear a câmera para os apps',
  'computador.cameraLiberar': 'Liberar a câmera para os apps',
  'computador.cameraLiberada': 'Liberada',
  'computador.cameraBloqueada': 'Bloqueada',
  'menu.widget.ajustesCamera': 'Configurações de câmera',
  'computador.tecladoDica': 'Teclado em {nome}. Clique para trocar.',
  'menu.widget.trocarTeclado': 'Trocar idioma do teclado',
  'ferramentas.esconderIcones': 'Esconder ícones da área de trabalho',
  'ferramentas.mostrarIcones': 'Mostrar ícones da área de trabalho',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'computador.camera': 'Open camera settings',
  'computador.cameraBloquear': 'Block the camera for apps',
  'computador.cameraLiberar': 'Allow the camera for apps',
  'computador.cameraLiberada': 'Allowed',
  'computador.cameraBloqueada': 'Blocked',
  'menu.widget.ajustesCamera': 'Camera settings',
  'computador.tecladoDica': 'Keyboard in {nome}. Click to switch.',
  'menu.widget.trocarTeclado': 'Switch keyboard language',
  'ferramentas.esconderIcones': 'Hide desktop icons',
  'ferramentas.mostrarIcones': 'Show desktop icons',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('computador', pt, en);
