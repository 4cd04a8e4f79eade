// Countdown timer, stopwatch and focus cycle: tiles with their own controls, panels and menus.
import './estilos.css';
import type { FamiliaWidgets } from '../base';
import { useAcoesMenuCronometro, useAcoesMenuFoco, useAcoesMenuTemporizador } from './menu';
import { opcoesCronometro, opcoesFoco, opcoesTemporizador } from './opcoes';
import { CompactoCronometro, CompactoTemporizador, PainelCronometro, PainelTemporizador } from './vistas';
import { CompactoFoco, OpcoesFoco, PainelFoco } from './vistas-foco';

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
      Painel: PainelTemporizador,
      useAcoesMenu: useAcoesMenuTemporizador,
      tamanhoPainel: { largura: 300, altura: 330 },
      painelNoLadrilho: true,
    },
    {
      id: 'cronometro',
      opcoesPadrao: { ...opcoesCronometro.padrao },
      Compacto: CompactoCronometro,
      Painel: PainelCronometro,
      useAcoesMenu: useAcoesMenuCronometro,
      tamanhoPainel: { largura: 300, altura: 360 },
      painelNoLadrilho: true,
    },
    {
      id: 'foco',
      opcoesPadrao: { ...opcoesFoco.padrao },
      Compacto: CompactoFoco,
      Painel: PainelFoco,
      Opcoes: OpcoesFoco,
      useAcoesMenu: useAcoesMenuFoco,
      tamanhoPainel: { largura: 340, altura: 430 },
      semCabecalho: true,
      painelNoLadrilho: true,
    },
  ],
};

export default temporizadores;
