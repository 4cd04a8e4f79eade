// Small computer switches: camera consent, keyboard language and the desktop icons.
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { useAcoesMenuCamera, useAcoesMenuIconesArea, useAcoesMenuTeclado } from './menu';
import { CompactoCamera, CompactoIconesArea, CompactoTeclado } from './vistas';

const familia: FamiliaWidgets = {
  nome: 'computador',
  escopo: ['pc-camera', 'pc-teclado', 'pc-icones-area'],
  widgets: [
    { id: 'camera', opcoesPadrao: {}, Compacto: CompactoCamera, useAcoesMenu: useAcoesMenuCamera },
    { id: 'teclado', opcoesPadrao: {}, Compacto: CompactoTeclado, useAcoesMenu: useAcoesMenuTeclado },
    { id: 'icones-area', opcoesPadrao: {}, Compacto: CompactoIconesArea, useAcoesMenu: useAcoesMenuIconesArea },
  ],
};

export default familia;
