// The Trash: its size on the tile, emptied from the panel after a confirmation.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuLixeira } from './menu';
import { CompactoLixeira } from './vistas';

const lixeira: FamiliaWidgets = {
  nome: 'lixeira',
  escopo: ['pc-lixeira', 'lixeira-painel'],
  widgets: [
    {
      id: 'lixeira',
      opcoesPadrao: {},
      Compacto: CompactoLixeira,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelLixeira)),
      useAcoesMenu: useAcoesMenuLixeira,
      tamanhoPainel: { largura: 280, altura: 170 },
    },
  ],
};

export default lixeira;
