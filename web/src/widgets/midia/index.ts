// The three media widgets: what plays now on a tile with controls, on the cover alone, and
// with a progress line; one panel for the three.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMidia } from './menu';
import { CompactoCapa, CompactoLinha, CompactoMidia } from './vistas';

const comum = {
  opcoesPadrao: {},
  Painel: sobDemanda(() => import('./painel').then((m) => m.PainelMidia)),
  useAcoesMenu: useAcoesMidia,
  tamanhoPainel: { largura: 340, altura: 290 },
  painelNoLadrilho: true,
};

const midia: FamiliaWidgets = {
  nome: 'midia',
  escopo: ['midia', 'midia-capa', 'midia-painel'],
  widgets: [
    { id: 'midia', Compacto: CompactoMidia, ...comum },
    { id: 'midia-capa', Compacto: CompactoCapa, ...comum },
    { id: 'midia-linha', Compacto: CompactoLinha, ...comum },
  ],
};

export default midia;
