// The options of the to-do list and of the notes.
import { tipoOpcoes, type Opcoes } from '../base';
import { lerTarefas, type Tarefa } from './logica';

export interface OpcoesTarefas {
  itens: Tarefa[];
}

export const opcoesTarefas = tipoOpcoes<OpcoesTarefas>('tarefas', { itens: [] }, (o: Opcoes) => ({
  itens: lerTarefas(o.itens),
}));

/** As stored: normalizarNotas (logica.ts) turns them, or the older single `texto`, into the notes shown. */
export interface OpcoesNotas {
  notas: unknown[];
  atual: string;
  /** The older single-note form: read when there is no list, emptied by every write. */
  texto: string;
}

export const opcoesNotas = tipoOpcoes<OpcoesNotas>('notas', { notas: [], atual: '', texto: '' }, (o: Opcoes) => ({
  notas: Array.isArray(o.notas) ? o.notas : [],
  atual: typeof o.atual === 'string' ? o.atual : '',
  texto: typeof o.texto === 'string' ? o.texto : '',
}));
