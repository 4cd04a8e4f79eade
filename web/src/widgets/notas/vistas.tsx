// To-dos and notes: their tiles and panels.
import { Icone, Ladrilho, nomeDoWidget, type PropsCompacto } from '../base';
import { normalizarNotas, primeiraLinha, resumoTarefas } from './logica';
import { opcoesNotas, opcoesTarefas } from './opcoes';
import { t } from './textos';

const nomeTarefas = () => nomeDoWidget({ id: 'tarefas', nome: 'Tarefas' });
export const nomeNotas = () => nomeDoWidget({ id: 'notas', nome: 'Notas' });

// ---- to-dos

export function CompactoTarefas({ opcoes }: PropsCompacto) {
  const r = resumoTarefas(opcoesTarefas.ler(opcoes).itens);
  return (
    <Ladrilho
      className="tarefas"
      icone={<Icone nome="tarefa" />}
      rotulo={r.abertas > 0 ? t('dia.aFazer', { n: r.abertas }) : nomeTarefas()}
      rotuloSoGrande={r.abertas === 0}
    >
      <span class="tarefa-texto">{r.primeira ?? t('dia.tudoFeito')}</span>
    </Ladrilho>
  );
}

// ---- notes

export function CompactoNotas({ opcoes }: PropsCompacto) {
  const { notas, atual } = normalizarNotas(opcoesNotas.ler(opcoes));
  const linha = primeiraLinha(atual.texto);
  return (
    <Ladrilho
      className="notas"
      icone={<Icone nome="nota" />}
      rotulo={notas.length > 1 ? t('dia.notasN', { n: notas.length }) : nomeNotas()}
      rotuloSoGrande={notas.length <= 1}
    >
      <span class="tarefa-texto">{linha || <span class="fraco">{t('dia.notaVazia')}</span>}</span>
    </Ladrilho>
  );
}
