// The screen's brightness (`brilho`).
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuBrilho } from './menu';
import { CompactoBrilho } from './vistas';

const brilho: FamiliaWidgets = {
  nome: 'brilho',
  escopo: ['brilho', 'brilho-painel'],
  widgets: [
    {
      id: 'brilho',
      Compacto: CompactoBrilho,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelBrilho)),
      useAcoesMenu: useAcoesMenuBrilho,
      tamanhoPainel: { largura: 300, altura: 150 },
    },
  ],
};

export default brilho;
