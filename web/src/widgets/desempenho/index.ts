// The performance widget and the three chart tiles over one sampler of the back end (`medidas`).
import './estilos.css';
import { sobDemanda, formatarPorcento, formatarTaxa, type FamiliaWidgets } from '../base';
import { useAcoesMenuDesempenho, useAcoesMenuGrafico } from './menu';
import { opcoesDesempenho } from './opcoes';
import { CompactoDesempenho, criarGrafico, larguraDaTaxa } from './vistas';

// A chart tile opens the performance panel, with the minute of each reading behind its figure.
const painelDosGraficos = {
  Painel: sobDemanda(() => import('./painel').then((m) => m.PainelDesempenho)),
  tamanhoPainel: { largura: 320, altura: 400 },
};

const desempenho: FamiliaWidgets = {
  nome: 'desempenho',
  escopo: ['desempenho', 'desempenho-painel', 'desempenho-opcoes', 'desempenho-grafico'],
  widgets: [
    {
      id: 'desempenho',
      opcoesPadrao: { ...opcoesDesempenho.padrao },
      Compacto: CompactoDesempenho,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelDesempenho)),
      Opcoes: sobDemanda(() => import('./editor').then((m) => m.OpcoesDesempenhoEditor)),
      useAcoesMenu: useAcoesMenuDesempenho,
      tamanhoPainel: { largura: 320, altura: 400 },
      rodape: { rotulo: 'desempenho.abrirGerenciador', acao: 'gerenciador' },
    },
    {
      id: 'cpu-grafico',
      Compacto: criarGrafico('cpu', 'desempenho.cpu', formatarPorcento, () => formatarPorcento(100)),
      useAcoesMenu: useAcoesMenuGrafico,
      ...painelDosGraficos,
    },
    {
      id: 'memoria-grafico',
      Compacto: criarGrafico('memoria', 'desempenho.memoria', formatarPorcento, () => formatarPorcento(100)),
      useAcoesMenu: useAcoesMenuGrafico,
      ...painelDosGraficos,
    },
    {
      id: 'rede-grafico',
      Compacto: criarGrafico('baixando', 'desempenho.rede', formatarTaxa, larguraDaTaxa),
      useAcoesMenu: useAcoesMenuGrafico,
      ...painelDosGraficos,
    },
  ],
};

export default desempenho;
