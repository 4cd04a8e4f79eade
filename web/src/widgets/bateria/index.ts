// The battery in four looks and the energy saver, over one reading of the back end (`bateria`).
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuBateria, useAcoesMenuEconomia } from './menu';
import {
  CompactoBateria,
  CompactoBateriaAnel,
  CompactoBateriaMedidor,
  CompactoBateriaPontos,
  CompactoEconomia,
} from './vistas';

const bateria: FamiliaWidgets = {
  nome: 'bateria',
  escopo: ['bateria', 'bateria-painel', 'bateria-quadrado', 'bateria-pontos', 'economia'],
  widgets: [
    {
      id: 'bateria',
      Compacto: CompactoBateria,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelBateria)),
      useAcoesMenu: useAcoesMenuBateria,
      tamanhoPainel: { largura: 300, altura: 160 },
      rodape: { rotulo: 'bateria.abrirEnergia', acao: 'energia' },
    },
    { id: 'bateria-anel', Compacto: CompactoBateriaAnel, useAcoesMenu: useAcoesMenuBateria },
    { id: 'bateria-medidor', Compacto: CompactoBateriaMedidor, useAcoesMenu: useAcoesMenuBateria },
    { id: 'bateria-pontos', Compacto: CompactoBateriaPontos, useAcoesMenu: useAcoesMenuBateria },
    { id: 'economia', Compacto: CompactoEconomia, useAcoesMenu: useAcoesMenuEconomia },
  ],
};

export default bateria;
