// Disk space with a forecast of when each drive fills up (`discos`).
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuDiscos } from './menu';
import { CompactoDiscos } from './vistas';

const discos: FamiliaWidgets = {
  nome: 'discos',
  escopo: ['discos', 'discos-painel'],
  widgets: [
    {
      id: 'discos',
      Compacto: CompactoDiscos,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelDiscos)),
      useAcoesMenu: useAcoesMenuDiscos,
      tamanhoPainel: { largura: 340, altura: 300 },
    },
  ],
};

export default discos;
