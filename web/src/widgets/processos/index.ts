// The applications using the most processor time and the most memory (`processos`).
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { useAcoesMenuProcessos } from './menu';
import { CompactoProcessosCpu, CompactoProcessosMemoria, PainelProcessos } from './vistas';

const processos: FamiliaWidgets = {
  nome: 'processos',
  escopo: ['processos', 'processos-painel'],
  widgets: [
    {
      id: 'processos-cpu',
      Compacto: CompactoProcessosCpu,
      Painel: PainelProcessos,
      useAcoesMenu: useAcoesMenuProcessos,
      tamanhoPainel: { largura: 300, altura: 330 },
    },
    {
      id: 'processos-memoria',
      Compacto: CompactoProcessosMemoria,
      Painel: PainelProcessos,
      useAcoesMenu: useAcoesMenuProcessos,
      tamanhoPainel: { largura: 300, altura: 330 },
    },
  ],
};

export default processos;
