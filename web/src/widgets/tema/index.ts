// The switch between Windows' light and dark mode (`tema`).
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { useAcoesMenuTema } from './menu';
import { CompactoTema } from './vistas';

const tema: FamiliaWidgets = {
  nome: 'tema',
  escopo: ['tema'],
  widgets: [{ id: 'tema', Compacto: CompactoTema, useAcoesMenu: useAcoesMenuTema }],
};

export default tema;
