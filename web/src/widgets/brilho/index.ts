// The screen's brightness (`brilho`).
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { useAcoesMenuBrilho } from './menu';
import { CompactoBrilho, PainelBrilho } from './vistas';

const brilho: FamiliaWidgets = {
  nome: 'brilho',
  escopo: ['brilho', 'brilho-painel'],
  widgets: [
    {
      id: 'brilho',
      Compacto: CompactoBrilho,
      Painel: PainelBrilho,
      useAcoesMenu: useAcoesMenuBrilho,
      tamanhoPainel: { largura: 300, altura: 150 },
    },
  ],
};

export default brilho;
