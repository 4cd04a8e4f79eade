// Clocks that need no data: flip clock, dial, world clocks, time elsewhere, date, day of the
// month and the seven-segment clock.
import './estilos.css';
import {
  sobDemanda,
  itensAbrirCalendario,
  pecaPartilhada,
  type Configuracao,
  type DefinicaoWidget,
  type FamiliaWidgets,
} from '../base';
import { useAcoesMenuHoraMundo, useAcoesMenuRelogiosMundo } from './menu';
import { opcoesAnalogico, opcoesHoraMundo, opcoesRelogiosMundo } from './opcoes';
import {
  CompactoAnalogico,
  CompactoData,
  CompactoDiaDoMes,
  CompactoHoraMundo,
  CompactoRelogiosMundo,
  CompactoRelogioVirar,
  CompactoSegmentos,
} from './vistas';

// The clocks that show only the time open the agenda family's month view.
const calendario = {
  Painel: sobDemanda(() => {
    const P = pecaPartilhada('PainelCalendario');
    return P ? Promise.resolve(P) : Promise.reject(new Error('o calendário não está nesta página'));
  }),
  tamanhoPainel: { largura: 780, altura: 460 },
  semCabecalho: true,
  // The item opens this tile's own panel, so the menu shows it instead of a second "Abrir" item.
  useAcoesMenu: (_config: Configuracao, w: DefinicaoWidget) => itensAbrirCalendario(w.id),
} as const;

const relogios: FamiliaWidgets = {
  nome: 'relogios',
  escopo: [
    'rl-placas',
    'rl-mundo',
    'rl-cidade',
    'rl-data',
    'rl-dia',
    'rl-segmentos',
    'mundo-lista',
    'mostrador',
    'relogios-opcoes',
  ],
  widgets: [
    { id: 'relogio-virar', opcoesPadrao: {}, Compacto: CompactoRelogioVirar, ...calendario },
    {
      id: 'relogios-mundo',
      opcoesPadrao: { ...opcoesRelogiosMundo.padrao },
      Compacto: CompactoRelogiosMundo,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelRelogiosMundo)),
      Opcoes: sobDemanda(() => import('./editor').then((m) => m.opcoesDeCidades(3))),
      useAcoesMenu: useAcoesMenuRelogiosMundo,
      tamanhoPainel: { largura: 300, altura: 230 },
    },
    {
      id: 'hora-mundo',
      opcoesPadrao: { ...opcoesHoraMundo.padrao },
      Compacto: CompactoHoraMundo,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelHoraMundo)),
      Opcoes: sobDemanda(() => import('./editor').then((m) => m.opcoesDeCidades(1))),
      useAcoesMenu: useAcoesMenuHoraMundo,
      tamanhoPainel: { largura: 300, altura: 120 },
    },
    { id: 'data', opcoesPadrao: {}, Compacto: CompactoData, ...calendario },
    { id: 'dia-do-mes', opcoesPadrao: {}, Compacto: CompactoDiaDoMes, ...calendario },
    {
      id: 'analogico',
      opcoesPadrao: { ...opcoesAnalogico.padrao },
      Compacto: CompactoAnalogico,
      Opcoes: sobDemanda(() => import('./editor').then((m) => m.OpcoesAnalogico)),
      ...calendario,
    },
    { id: 'segmentos', opcoesPadrao: {}, Compacto: CompactoSegmentos, ...calendario },
  ],
};

export default relogios;
