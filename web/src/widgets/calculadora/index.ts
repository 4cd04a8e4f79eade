// The calculator: tile, keypad panel and copy item.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuCalculadora } from './menu';
import { opcoesCalculadora } from './opcoes';
import { CompactoCalculadora } from './vistas';

const calculadora: FamiliaWidgets = {
  nome: 'calculadora',
  escopo: ['calc', 'calc-painel'],
  widgets: [
    {
      id: 'calculadora',
      opcoesPadrao: { ...opcoesCalculadora.padrao },
      Compacto: CompactoCalculadora,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelCalculadora)),
      useAcoesMenu: useAcoesMenuCalculadora,
      tamanhoPainel: { largura: 300, altura: 420 },
    },
  ],
};

export default calculadora;
