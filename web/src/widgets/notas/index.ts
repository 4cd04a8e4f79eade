// To-do list and notes, kept in the widget options.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuNotas, useAcoesMenuTarefas } from './menu';
import { opcoesTarefas } from './opcoes';
import { CompactoNotas, CompactoTarefas } from './vistas';

const notas: FamiliaWidgets = {
  nome: 'notas',
  escopo: ['tarefas', 'tarefas-painel', 'notas', 'notas-painel'],
  widgets: [
    {
      id: 'tarefas',
      opcoesPadrao: { ...opcoesTarefas.padrao },
      Compacto: CompactoTarefas,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelTarefas)),
      useAcoesMenu: useAcoesMenuTarefas,
      tamanhoPainel: { largura: 320, altura: 400 },
    },
    {
      id: 'notas',
      opcoesPadrao: { notas: [], atual: '' },
      Compacto: CompactoNotas,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelNotas)),
      useAcoesMenu: useAcoesMenuNotas,
      tamanhoPainel: { largura: 380, altura: 360 },
    },
  ],
};

export default notas;
