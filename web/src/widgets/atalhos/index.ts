// One-click shortcut tiles (terminal, show desktop, screenshot, search, task
// manager, do not disturb, night light, hotspot) and the keep-awake switch.
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { atalhos } from './logica';
import { menuDoAtalho, useAcoesMenuAcordado } from './menu';
import { CompactoAcordado, atalhoWindowsWidget } from './vistas';

const familia: FamiliaWidgets = {
  nome: 'atalhos',
  escopo: ['atalho-windows', 'acordado'],
  widgets: [
    ...atalhos.map((a) => ({
      id: a.id,
      opcoesPadrao: {},
      Compacto: atalhoWindowsWidget(a),
      useAcoesMenu: menuDoAtalho(a),
    })),
    { id: 'acordado', opcoesPadrao: {}, Compacto: CompactoAcordado, useAcoesMenu: useAcoesMenuAcordado },
  ],
};

export default familia;
