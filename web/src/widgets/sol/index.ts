// Sunrise and sunset at the configured city.
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { useAcoesMenuSol } from './menu';
import { CompactoSol } from './vistas';

const sol: FamiliaWidgets = {
  nome: 'sol',
  escopo: ['cl-sol'],
  widgets: [{ id: 'sol', opcoesPadrao: {}, Compacto: CompactoSol, useAcoesMenu: useAcoesMenuSol }],
};

export default sol;
