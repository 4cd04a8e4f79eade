// Sales and traffic of the user's shops and sites: revenue per payment service, the total in
// reais, Plausible visitors and Dub clicks.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { dubCliques, plausibleVisitas, widgetsDeReceita } from './vistas';
import { CompactoTotal, useAcoesMenuTotal } from './vistas-total';

const receitas: FamiliaWidgets = {
  nome: 'receitas',
  escopo: ['receita', 'receita-painel'],
  widgets: [
    {
      id: 'receita-total',
      opcoesPadrao: {},
      Compacto: CompactoTotal,
      Painel: sobDemanda(() => import('./painel-total').then((m) => m.PainelTotal)),
      useAcoesMenu: useAcoesMenuTotal,
      semCabecalho: true,
      tamanhoPainel: { largura: 320, altura: 360 },
    },
    ...widgetsDeReceita,
    plausibleVisitas,
    dubCliques,
  ],
};

export default receitas;
