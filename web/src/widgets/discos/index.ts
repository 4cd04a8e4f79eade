// Disk space with a forecast of when each drive fills up (`discos`).
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { useAcoesMenuDiscos } from './menu';
import { CompactoDiscos, PainelDiscos } from './vistas';

const discos: FamiliaWidgets = {
  nome: 'discos',
  escopo: ['discos', 'discos-painel'],
  widgets: [
    {
      id: 'discos',
      Compacto: CompactoDiscos,
      Painel: PainelDiscos,
      useAcoesMenu: useAcoesMenuDiscos,
      tamanhoPainel: { largura: 340, altura: 300 },
    },
  ],
};

export default discos;
