// The usage meters of Claude Code and Codex: a tile with the five-hour and weekly windows, a
// panel with resets, models, the weekly chart and the subscription, and (Claude) the options
// that install the status-line program.
import './estilos.css';
import { sobDemanda, invoke, type FamiliaWidgets } from '../base';
import { descritorClaude, descritorCodex, parado, type DescritorIa } from './logica';
import { useAcoesMenuClaude, useAcoesMenuCodex } from './menu';
import { opcoesIaClaude, opcoesIaCodex } from './opcoes';
import { fazerCompacto } from './vistas';

const leituraDe = (d: DescritorIa) => ({
  Compacto: fazerCompacto(d),
  Painel: sobDemanda(() => import('./painel').then((m) => m.fazerPainel(d))),
  intervaloSeg: 60,
  buscar: () => invoke('ia_uso', { servico: d.chave, forcar: false, parada: parado() }),
  semCabecalho: true,
});

const ia: FamiliaWidgets = {
  nome: 'ia',
  escopo: ['ia', 'ia-painel', 'ia-opcoes'],
  widgets: [
    {
      id: 'ia-claude',
      opcoesPadrao: { ...opcoesIaClaude.padrao },
      ...leituraDe(descritorClaude),
      Opcoes: sobDemanda(() => import('./editor').then((m) => m.OpcoesClaude)),
      useAcoesMenu: useAcoesMenuClaude,
      tamanhoPainel: { largura: 380, altura: 590 },
    },
    {
      id: 'ia-codex',
      opcoesPadrao: { ...opcoesIaCodex.padrao },
      ...leituraDe(descritorCodex),
      useAcoesMenu: useAcoesMenuCodex,
      tamanhoPainel: { largura: 340, altura: 280 },
    },
  ],
};

export default ia;
