// Tile-menu items of the to-do list and the notes.
import { gravarOpcoes, lerOpcoes, type Configuracao, type ItemMenu } from '../base';
import { maximoNotas, normalizarNotas, novaNota } from './logica';
import { opcoesNotas } from './opcoes';
import { t } from './textos';

export function useAcoesMenuTarefas(): ItemMenu[] {
  return [{ id: 'nova-tarefa', icone: 'mais', texto: t('dia.novaTarefa'), painel: 'tarefas' }];
}

export function useAcoesMenuNotas(config: Configuracao): ItemMenu[] {
  const { notas } = normalizarNotas(lerOpcoes(opcoesNotas, config));
  return [
    {
      id: 'nova-nota',
      icone: 'mais',
      texto: t('dia.novaNota'),
      painel: 'notas',
      desabilitado: notas.length >= maximoNotas,
      agir: () => gravarOpcoes(opcoesNotas, novaNota(notas, Date.now())),
    },
  ];
}
