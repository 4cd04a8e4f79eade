// Texts of the notes and to-do widgets (pt-BR master and English).
import { criarTradutor, doSistema } from '../base';

export const pt = {
  'dia.aFazer': '{n} a fazer',
  'dia.tudoFeito': 'Tudo feito',
  'dia.novaTarefa': 'Nova tarefa',
  'dia.adicionar': 'Adicionar',
  'dia.apagar': 'Apagar',
  'dia.semTarefas': 'Nenhuma tarefa. Escreva acima e tecle Enter.',
  'dia.limparFeitas': 'Limpar as concluídas ({n})',
  'dia.limparFeitas.um': 'Limpar a concluída ({n})',
  'dia.notasN': '{n} notas',
  'dia.notaVazia': 'Nota em branco',
  'dia.novaNota': 'Nova nota',
  'dia.escolherNota': 'Escolher a nota',
  'dia.apagarNota': 'Apagar esta nota',
  'dia.confirmarApagarNota': 'Apagar?',
  'dia.notaDica': doSistema('dia.notaDica', 'pt'),
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'dia.aFazer': '{n} to do',
  'dia.tudoFeito': 'All done',
  'dia.novaTarefa': 'New to-do',
  'dia.adicionar': 'Add',
  'dia.apagar': 'Delete',
  'dia.semTarefas': 'No to-dos. Type above and press Enter.',
  'dia.limparFeitas': 'Clear completed ({n})',
  'dia.limparFeitas.um': 'Clear completed ({n})',
  'dia.notasN': '{n} notes',
  'dia.notaVazia': 'Empty note',
  'dia.novaNota': 'New note',
  'dia.escolherNota': 'Choose the note',
  'dia.apagarNota': 'Delete this note',
  'dia.confirmarApagarNota': 'Delete?',
  'dia.notaDica': doSistema('dia.notaDica', 'en'),
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('notas', pt, en);
