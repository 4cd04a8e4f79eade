// Screen time: today's most used app on the tile; by hour, by day and by app in the panel.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuTempoDeTela } from './menu';
import { CompactoTempoDeTela } from './vistas';

const familia: FamiliaWidgets = {
  nome: 'tempo-de-tela',
  escopo: ['tempo-tela', 'tempo-tela-painel'],
  widgets: [
    {
      id: 'tempo-de-tela',
      opcoesPadrao: {},
      Compacto: CompactoTempoDeTela,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelTempoDeTela)),
      useAcoesMenu: useAcoesMenuTempoDeTela,
      tamanhoPainel: { largura: 340, altura: 470 },
    },
  ],
};

export default familia;
