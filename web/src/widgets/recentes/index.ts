// Recent files: the newest on the tile, the list in the panel.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuRecentes } from './menu';
import { CompactoRecentes } from './vistas';

const familia: FamiliaWidgets = {
  nome: 'recentes',
  escopo: ['recentes', 'recentes-painel'],
  widgets: [
    {
      id: 'recentes',
      opcoesPadrao: {},
      Compacto: CompactoRecentes,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelRecentes)),
      useAcoesMenu: useAcoesMenuRecentes,
      tamanhoPainel: { largura: 340, altura: 420 },
    },
  ],
};

export default familia;
