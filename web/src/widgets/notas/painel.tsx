// The notas family's panel views, loaded when a window first shows one.
import { useEffect, useRef, useState } from 'preact/hooks';
import { Icone, ListaOpcoesPainel, useOpcoes } from '../base';
import {
  adicionarTarefa,
  alternarTarefa,
  apagarNota,
  editarNota,
  escolherNota,
  idTarefa,
  limparFeitas,
  maximoNotas,
  maximoTextoTarefa,
  msArmarApagar,
  normalizarNotas,
  notasPorEdicao,
  novaNota,
  podeApagar,
  removerTarefa,
  resumoTarefas,
  rotuloNota,
  type Mudanca,
  type Nota,
} from './logica';
import { opcoesNotas, opcoesTarefas } from './opcoes';
import { t, tPlural } from './textos';
import { nomeNotas } from './vistas';

/** A two-press confirmation: the first press arms for `ms`, a second press within it acts. */
export function useArmar(ms: number): { armado: boolean; pressionar: (acao: () => void) => void } {
  const [armado, setArmado] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const armadoRef = useRef(false);

  const limpar = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  useEffect(() => limpar, []);

  const pressionar = (acao: () => void) => {
    limpar();
    if (armadoRef.current) {
      armadoRef.current = false;
      setArmado(false);
      acao();
      return;
    }
    armadoRef.current = true;
    setArmado(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      armadoRef.current = false;
      setArmado(false);
    }, ms);
  };

  return { armado, pressionar };
}

export function PainelTarefas() {
  const { o, mudar } = useOpcoes(opcoesTarefas);
  const itens = o.itens;
  const [texto, setTexto] = useState('');
  const campo = useRef<HTMLInputElement>(null);
  useEffect(() => campo.current?.focus(), []);
  const feitas = resumoTarefas(itens).feitas;

  const enviar = (e: Event) => {
    e.preventDefault();
    const novos = adicionarTarefa(itens, texto, idTarefa());
    if (!novos) return;
    void mudar({ itens: novos });
    setTexto('');
  };

  return (
    <div class="tarefas-painel">
      <form class="linha-nova" onSubmit={enviar}>
        <input
          ref={campo}
          type="text"
          value={texto}
          maxLength={maximoTextoTarefa}
          placeholder={t('dia.novaTarefa')}
          aria-label={t('dia.novaTarefa')}
          onInput={(e) => setTexto(e.currentTarget.value)}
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
                  onChange={() => void mudar({ itens: alternarTarefa(itens, tarefa.id) })}
                />
                <span>{tarefa.texto}</span>
              </label>
              <button
                type="button"
                class="tirar-item"
                aria-label={t('dia.apagar')}
                title={t('dia.apagar')}
                onClick={() => void mudar({ itens: removerTarefa(itens, tarefa.id) })}
              >
                <Icone nome="fechar" tamanho={12} />
              </button>
            </li>
          ))}
        </ul>
      )}
      {feitas > 0 && (
        <button type="button" class="link" onClick={() => void mudar({ itens: limparFeitas(itens) })}>
          {tPlural('dia.limparFeitas', feitas)}
        </button>
      )}
    </div>
  );
}

/** The text area of the current note; rebuilt (by key) whenever the current note changes. */
function EditorNota(props: {
  nota: Nota;
  notas: Nota[];
  ultima: { current: Nota[] | null };
  mudarDepois: (m: Mudanca) => void;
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
        const v = e.currentTarget.value;
        setTexto(v);
        // Builds on the list of the previous keystroke, so a burst of typing loses nothing
        // before the configuration comes back.
        const m = editarNota(ultima.current ?? notas, nota.id, v, Date.now());
        ultima.current = m.notas;
        mudarDepois(m);
      }}
    />
  );
}

export function PainelNotas() {
  const { o, mudar, mudarDepois, pronto } = useOpcoes(opcoesNotas);
  const { notas, atual } = normalizarNotas(o);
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
  const escrever = (m: Mudanca) => {
    ultima.current = null;
    void mudar(m);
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
      <EditorNota
        key={atual.id}
        nota={lista.find((n) => n.id === atual.id) ?? atual}
        notas={lista}
        ultima={ultima}
        mudarDepois={mudarDepois}
      />
    </div>
  );
}
