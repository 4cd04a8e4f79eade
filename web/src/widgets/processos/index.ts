// The applications using the most processor time and the most memory (`processos`).
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuProcessos } from './menu';
import { CompactoProcessosCpu, CompactoProcessosMemoria } from './vistas';

const processos: FamiliaWidgets = {
  nome: 'processos',
  escopo: ['processos', 'processos-painel'],
  widgets: [
    {
      id: 'processos-cpu',
      Compacto: CompactoProcessosCpu,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelProcessos)),
      useAcoesMenu: useAcoesMenuProcessos,
      tamanhoPainel: { largura: 300, altura: 330 },
    },
    {
      id: 'processos-memoria',
      Compacto: CompactoProcessosMemoria,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelProcessos)),
      useAcoesMenu: useAcoesMenuProcessos,
      tamanhoPainel: { largura: 300, altura: 330 },
    },
  ],
};

export default processos;
