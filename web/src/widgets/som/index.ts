// The volume of the default output (tile, panel with levels, applications and outputs), the
// microphone switch and the per-application volume.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { itemAbrirSom, useAcoesMicrofone, useAcoesVolume } from './menu';
import { CompactoMicrofone, CompactoMixer, CompactoVolume } from './vistas';

const som: FamiliaWidgets = {
  nome: 'som',
  escopo: ['volume', 'volume-roda', 'volume-painel', 'microfone-interruptor', 'mixer', 'mixer-painel'],
  widgets: [
    {
      id: 'volume',
      opcoesPadrao: {},
      Compacto: CompactoVolume,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelVolume)),
      useAcoesMenu: useAcoesVolume,
      tamanhoPainel: { largura: 320, altura: 400 },
      semCabecalho: true,
      painelNoLadrilho: true,
      rodape: { rotulo: 'volume.abrirSom', acao: 'som' },
    },
    { id: 'microfone', opcoesPadrao: {}, Compacto: CompactoMicrofone, useAcoesMenu: useAcoesMicrofone },
    {
      id: 'mixer',
      opcoesPadrao: {},
      Compacto: CompactoMixer,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelMixer)),
      useAcoesMenu: () => [itemAbrirSom()],
      tamanhoPainel: { largura: 330, altura: 320 },
    },
  ],
};

export default som;
