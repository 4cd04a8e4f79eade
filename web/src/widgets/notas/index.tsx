// To-do list and notes, kept in the widget options.
import '../comum.css';
import './estilos.css';
import { useEffect, useRef, useState } from 'preact/hooks';
import {
  Icone,
  Ladrilho,
  ListaOpcoesPainel,
  gravarOpcoesWidget,
  nomeDoWidget,
  opcoesDoWidget,
  useOpcoesWidget,
  type Configuracao,
  type DefinicaoWidget,
  type ItemMenu,
  type PropsCompacto,
  type VisoesWidget,
} from '../base';
import { t, tPlural } from '../textos';
import { useArmar } from './armar';
import {
  adicionarTarefa,
  alternarTarefa,
  apagarNota,
  editarNota,
  escolherNota,
  idTarefa,
  lerTarefas,
  limparFeitas,
  maximoNotas,
  msArmarApagar,
  normalizarNotas,
  notasPorEdicao,
  novaNota,
  podeApagar,
  primeiraLinha,
  removerTarefa,
  resumoTarefas,
  rotuloNota,
  type Nota,
  type OpcoesNotas,
} from './logica';

const padraoTarefas = { itens: [] as unknown[] };
const padraoNotas: Record<string, unknown> = { notas: [], atual: '' };
const nomeTarefas = () => nomeDoWidget({ id: 'tarefas', nome: 'Tarefas' });
const nomeNotas = () => nomeDoWidget({ id: 'notas', nome: 'Notas' });

function salvarSilencioso(p: unknown): void {
  void Promise.resolve(p).catch(() => {});
}

// ---- to-dos

function CompactoTarefas({ opcoes }: PropsCompacto) {
  const r = resumoTarefas(lerTarefas(opcoes.itens));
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

function PainelTarefas() {
  const { o, mudar } = useOpcoesWidget('tarefas', padraoTarefas);
  const itens = lerTarefas(o.itens);
  const [texto, setTexto] = useState('');
  const campo = useRef<HTMLInputElement>(null);
  useEffect(() => campo.current?.focus(), []);
  const feitas = resumoTarefas(itens).feitas;

  const enviar = (e: Event) => {
    e.preventDefault();
    const novos = adicionarTarefa(itens, texto, idTarefa());
    if (!novos) return;
    salvarSilencioso(mudar({ itens: novos }));
    setTexto('');
  };

  return (
    <div class="tarefas-painel">
      <form class="linha-nova" onSubmit={enviar}>
        <input
          ref={campo}
          type="text"
          value={texto}
          placeholder={t('dia.novaTarefa')}
          aria-label={t('dia.novaTarefa')}
          onInput={(e) => setTexto((e.currentTarget as HTMLInputElement).value)}
        />
        <button type="submit" class="quadrado" aria-label={t('dia.adicionar')} title={t('dia.adicionar')}>
          <Icone nome="mais" />
        </button>
      </form>
      {itens.length === 0 ? (
        <p class="vazio fraco">{t('dia.semTarefas')}</p>
      ) : (
        <ul class="tarefas-lista">
          {itens.map((tarefa) => (
            <li key={tarefa.id} class={tarefa.feita ? 'feita' : undefined}>
              <label>
                <input
                  type="checkbox"
                  checked={tarefa.feita}
                  onChange={() => salvarSilencioso(mudar({ itens: alternarTarefa(itens, tarefa.id) }))}
                />
                <span>{tarefa.texto}</span>
              </label>
              <button
                type="button"
                class="tirar-item"
                aria-label={t('dia.apagar')}
                title={t('dia.apagar')}
                onClick={() => salvarSilencioso(mudar({ itens: removerTarefa(itens, tarefa.id) }))}
              >
                <Icone nome="fechar" tamanho={12} />
              </button>
            </li>
          ))}
        </ul>
      )}
      {feitas > 0 && (
        <button type="button" class="link" onClick={() => salvarSilencioso(mudar({ itens: limparFeitas(itens) }))}>
          {tPlural('dia.limparFeitas', feitas)}
        </button>
      )}
    </div>
  );
}

function useAcoesMenuTarefas(): ItemMenu[] {
  return [{ id: 'nova-tarefa', icone: 'mais', texto: t('dia.novaTarefa'), painel: 'tarefas' }];
}

// ---- notes

function CompactoNotas({ opcoes }: PropsCompacto) {
  const { notas, atual } = normalizarNotas(opcoes as OpcoesNotas);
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

/** The text area of the current note; rebuilt (by key) whenever the current note changes. */
function EditorNota(props: {
  nota: Nota;
  notas: Nota[];
  ultima: { current: Nota[] | null };
  mudarDepois: (m: Record<string, unknown>) => void;
}) {
  const { nota, notas, ultima, mudarDepois } = props;
  const [texto, setTexto] = useState(nota.texto);
  const area = useRef<HTMLTextAreaElement>(null);
  useEffect(() => area.current?.focus(), []);
  return (
    <textarea
      ref={area}
      class="notas-texto"
      value={texto}
      spellcheck
      placeholder={t('dia.notaDica')}
      aria-label={nomeNotas()}
      onInput={(e) => {
        const v = (e.currentTarget as HTMLTextAreaElement).value;
        setTexto(v);
        // Builds on the list of the previous keystroke, so a burst of typing loses nothing
        // before the configuration comes back.
        const m = editarNota(ultima.current ?? notas, nota.id, v, Date.now());
        ultima.current = m.notas;
        mudarDepois(m as unknown as Record<string, unknown>);
      }}
    />
  );
}

function PainelNotas() {
  const { o, mudar, mudarDepois, pronto } = useOpcoesWidget('notas', padraoNotas);
  const { notas, atual } = normalizarNotas(o as OpcoesNotas);
  const ultima = useRef<Nota[] | null>(null);
  const { armado, pressionar } = useArmar(msArmarApagar);

  // The kept list gives way to the stored one as soon as that changes.
  const guardadas = o.notas;
  const antes = useRef(guardadas);
  if (antes.current !== guardadas) {
    antes.current = guardadas;
    if (ultima.current !== guardadas) ultima.current = null;
  }

  if (!pronto) return <div class="notas-painel fraco">{t('comum.carregando')}</div>;

  const lista = ultima.current ?? notas;
  const escrever = (m: ReturnType<typeof novaNota>) => {
    ultima.current = null;
    salvarSilencioso(mudar(m as unknown as Record<string, unknown>));
  };
  const textoApagar = armado ? t('dia.confirmarApagarNota') : t('dia.apagarNota');
  return (
    <div class="notas-painel">
      <div class="notas-barra">
        <ListaOpcoesPainel
          valor={atual.id}
          opcoes={notasPorEdicao(lista).map((n) => ({ valor: n.id, titulo: rotuloNota(n) || t('dia.notaVazia') }))}
          rotulo={t('dia.escolherNota')}
          mudar={(id) => escrever(escolherNota(lista, id))}
        />
        <button
          type="button"
          class="quadrado"
          title={t('dia.novaNota')}
          aria-label={t('dia.novaNota')}
          disabled={lista.length >= maximoNotas}
          onClick={() => escrever(novaNota(lista, Date.now()))}
        >
          <Icone nome="mais" tamanho={16} />
        </button>
        <button
          type="button"
          class={armado ? 'quadrado perigo confirmar' : 'quadrado'}
          title={textoApagar}
          aria-label={textoApagar}
          disabled={!podeApagar(lista)}
          onClick={() => pressionar(() => escrever(apagarNota(lista, atual.id)))}
        >
          {armado ? t('dia.confirmarApagarNota') : <Icone nome="lixeira" tamanho={16} />}
        </button>
      </div>
      <EditorNota key={atual.id} nota={lista.find((n) => n.id === atual.id) ?? atual} notas={lista} ultima={ultima} mudarDepois={mudarDepois} />
    </div>
  );
}

function useAcoesMenuNotas(config: Configuracao, w: DefinicaoWidget): ItemMenu[] {
  const { notas } = normalizarNotas(opcoesDoWidget(w, config) as OpcoesNotas);
  return [
    {
      id: 'nova-nota',
      icone: 'mais',
      texto: t('dia.novaNota'),
      painel: 'notas',
      desabilitado: notas.length >= maximoNotas,
      agir: () => gravarOpcoesWidget(w.id, { ...novaNota(notas, Date.now()), texto: '' }),
    },
  ];
}

export const visoes: VisoesWidget[] = [
  {
    id: 'tarefas',
    opcoesPadrao: padraoTarefas,
    Compacto: CompactoTarefas,
    Painel: PainelTarefas,
    useAcoesMenu: useAcoesMenuTarefas,
    tamanhoPainel: { largura: 320, altura: 400 },
  },
  {
    id: 'notas',
    opcoesPadrao: padraoNotas,
    Compacto: CompactoNotas,
    Painel: PainelNotas,
    useAcoesMenu: useAcoesMenuNotas,
    tamanhoPainel: { largura: 380, altura: 360 },
  },
];
