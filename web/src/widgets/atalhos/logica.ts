// The shortcut tiles: each runs one quick action of the back end.
import type { IdWidget, NomeIcone } from '../base';
import type { ChaveTexto } from './textos';

type Chave = ChaveTexto | 'computador.abrirGerenciador';

export interface Atalho {
  id: IdWidget;
  icone: NomeIcone;
  qual: string;
  chave: Chave;
}

export const atalhos: Atalho[] = [
  { id: 'terminal', icone: 'terminal', qual: 'terminal', chave: 'ferramentas.abrirTerminal' },
  { id: 'area-de-trabalho', icone: 'areaDeTrabalho', qual: 'area-de-trabalho', chave: 'computador.areaDeTrabalho' },
  { id: 'captura', icone: 'captura', qual: 'captura', chave: 'computador.captura' },
  { id: 'busca', icone: 'busca', qual: 'busca', chave: 'computador.busca' },
  { id: 'gerenciador', icone: 'medidor', qual: 'gerenciador', chave: 'computador.abrirGerenciador' },
  { id: 'nao-perturbe', icone: 'sinoDesligado', qual: 'nao-perturbe', chave: 'computador.naoPerturbe' },
  { id: 'luz-noturna', icone: 'lua', qual: 'luz-noturna', chave: 'computador.luzNoturna' },
  { id: 'hotspot', icone: 'roteador', qual: 'hotspot', chave: 'computador.hotspot' },
];
