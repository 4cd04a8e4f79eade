// The network tile with its radio switches, the Wi-Fi and Bluetooth toggles and airplane mode.
import './estilos.css';
import { sobDemanda, type FamiliaWidgets } from '../base';
import { acoesAviao, acoesBluetooth, acoesRede, acoesWifi } from './menu';
import { CompactoBluetooth, CompactoConexoes, CompactoModoAviao, CompactoWifi } from './vistas';

const conexoes: FamiliaWidgets = {
  nome: 'conexoes',
  escopo: ['conexoes', 'conexoes-painel', 'conexoes-sem-radio'],
  widgets: [
    {
      id: 'conexoes',
      opcoesPadrao: {},
      Compacto: CompactoConexoes,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelConexoes)),
      painelNoLadrilho: true,
      useAcoesMenu: acoesRede,
      tamanhoPainel: { largura: 320, altura: 230 },
      rodape: { rotulo: 'conexoes.ajustesRede', acao: 'rede' },
    },
    { id: 'wifi', opcoesPadrao: {}, Compacto: CompactoWifi, useAcoesMenu: acoesWifi },
    { id: 'bluetooth', opcoesPadrao: {}, Compacto: CompactoBluetooth, useAcoesMenu: acoesBluetooth },
    { id: 'modo-aviao', opcoesPadrao: {}, Compacto: CompactoModoAviao, useAcoesMenu: acoesAviao },
  ],
};

export default conexoes;
