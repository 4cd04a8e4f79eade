// Countdown timer, stopwatch and focus cycle: tiles with their own controls, panels and menus.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { useAcoesMenuCronometro, useAcoesMenuFoco, useAcoesMenuTemporizador } from './menu';
import { opcoesCronometro, opcoesFoco, opcoesTemporizador } from './opcoes';
import { CompactoCronometro, CompactoTemporizador } from './vistas';
import { CompactoFoco } from './vistas-foco';

const temporizadores: FamiliaWidgets = {
  nome: 'temporizadores',
  escopo: [
    'temporizador',
    'cronometro',
    'foco',
    'temporizador-painel',
    'cronometro-painel',
    'foco-painel',
    'foco-opcoes',
  ],
  widgets: [
    {
      id: 'temporizador',
      opcoesPadrao: { ...opcoesTemporizador.padrao },
      Compacto: CompactoTemporizador,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelTemporizador)),
      useAcoesMenu: useAcoesMenuTemporizador,
      tamanhoPainel: { largura: 300, altura: 330 },
      painelNoLadrilho: true,
    },
    {
      id: 'cronometro',
      opcoesPadrao: { ...opcoesCronometro.padrao },
      Compacto: CompactoCronometro,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelCronometro)),
      useAcoesMenu: useAcoesMenuCronometro,
      tamanhoPainel: { largura: 300, altura: 360 },
      painelNoLadrilho: true,
    },
    {
      id: 'foco',
      opcoesPadrao: { ...opcoesFoco.padrao },
      Compacto: CompactoFoco,
      Painel: sobDemanda(() => import('./painel-foco').then((m) => m.PainelFoco)),
      Opcoes: sobDemanda(() => import('./painel-foco').then((m) => m.OpcoesFoco)),
      useAcoesMenu: useAcoesMenuFoco,
      tamanhoPainel: { largura: 340, altura: 430 },
      semCabecalho: true,
      painelNoLadrilho: true,
    },
  ],
};

export default temporizadores;
