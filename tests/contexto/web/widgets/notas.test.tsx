import { render } from 'preact';
import { act } from 'preact/test-utils';
import { useArmar } from '../../../../web/src/widgets/notas/painel';
import {
  adicionarTarefa,
  alternarTarefa,
  apagarNota,
  editarNota,
  escolherNota,
  limparFeitas,
  lerTarefas,
  maximoTextoTarefa,
  normalizarNotas,
  notasPorEdicao,
  novaNota,
  podeApagar,
  primeiraLinha,
  removerTarefa,
  resumoTarefas,
  rotuloNota,
  type Nota,
  type Tarefa,
} from '../../../../web/src/widgets/notas/logica';

const T0 = Date.parse('2026-05-14T12:00:00Z');
const aleatorio = () => 0.5;

describe('notes', () => {
  it.each([
    ['older single text', { notas: [], atual: '', texto: 'compras\nleite' }, ['n0'], 'n0', 'compras\nleite'],
    ['nothing stored', {}, ['n0'], 'n0', ''],
    [
      'a list',
      {
        notas: [
          { id: 'a', texto: 'x', em: 1 },
          { id: 'b', texto: 'y', em: 2 },
        ],
        atual: 'b',
        texto: 'old',
      },
      ['a', 'b'],
      'b',
      'y',
    ],
    ['an unknown current id', { notas: [{ id: 'a', texto: 'x', em: 1 }], atual: 'zz' }, ['a'], 'a', 'x'],
    ['junk entries', { notas: [null, 3, { id: 'a' }] }, ['a'], 'a', ''],
  ])('reads %s', (_n, o, ids, atual, texto) => {
    const r = normalizarNotas(o);
    expect(r.notas.map((n) => n.id)).toEqual(ids);
    expect(r.atual.id).toBe(atual);
    expect(r.atual.texto).toBe(texto);
  });

  it('turns the older text into the note n0 and adds the new one after it', () => {
    const { notas } = normalizarNotas({ notas: [], texto: 'antigo' });
    const m = novaNota(notas, T0, aleatorio);
    expect(m.notas).toEqual([
      { id: 'n0', texto: 'antigo', em: 0 },
      { id: T0.toString(36) + 'iiii', texto: '', em: T0 },
    ]);
    expect(m.atual).toBe(m.notas[1].id);
    expect(m.texto).toBe('');
    // Merged into the stored options, a list emptied later can't bring the old text back.
    expect(normalizarNotas({ ...{ texto: 'antigo' }, ...m, notas: [] }).atual.texto).toBe('');
  });

  it('keeps the last 30 notes', () => {
    const notas: Nota[] = Array.from({ length: 30 }, (_, i) => ({ id: `a${i}`, texto: '', em: i }));
    const m = novaNota(notas, T0, aleatorio);
    expect(m.notas).toHaveLength(30);
    expect(m.notas[0].id).toBe('a1');
  });

  it('deletes the current note and falls back to the first, or to one empty note', () => {
    const notas: Nota[] = [
      { id: 'a', texto: '1', em: 1 },
      { id: 'b', texto: '2', em: 2 },
    ];
    expect(apagarNota(notas, 'b')).toMatchObject({ notas: [notas[0]], atual: 'a' });
    const vazio = apagarNota([{ id: 'a', texto: 'texto', em: 1 }], 'a');
    expect(vazio).toMatchObject({ notas: [], atual: '' });
    const lida = normalizarNotas(JSON.parse(JSON.stringify(vazio)));
    expect(lida.notas).toEqual([{ id: 'n0', texto: '', em: 0 }]);
    expect(podeApagar(lida.notas)).toBe(false);
    expect(podeApagar([{ id: 'n0', texto: 'x', em: 0 }])).toBe(true);
  });

  it('edits cut to 20,000 characters and stamps the time; switching changes no time', () => {
    const notas: Nota[] = [
      { id: 'a', texto: '', em: 1 },
      { id: 'b', texto: 'b', em: 2 },
    ];
    const m = editarNota(notas, 'a', 'x'.repeat(25_000), T0);
    expect(m.notas[0].texto).toHaveLength(20_000);
    expect(m.notas[0].em).toBe(T0);
    expect(m.notas[1]).toBe(notas[1]);
    expect(escolherNota(notas, 'b')).toEqual({ notas, atual: 'b', texto: '' });
  });

  it.each([
    ['\n  \n  primeira  \nsegunda', 'primeira'],
    ['   \n\t', ''],
    ['uma', 'uma'],
    ['a\r\nb', 'a'],
  ])('primeiraLinha(%j) = %j', (texto, linha) => {
    expect(primeiraLinha(texto)).toBe(linha);
  });

  it('orders the selector by last edit with n0 last, labels cut at 40 characters', () => {
    const notas: Nota[] = [
      { id: 'n0', texto: 'velha', em: 0 },
      { id: 'a', texto: 'a', em: 5 },
      { id: 'b', texto: 'b', em: 9 },
    ];
    expect(notasPorEdicao(notas).map((n) => n.id)).toEqual(['b', 'a', 'n0']);
    expect(rotuloNota({ id: 'x', texto: '\n' + 'é'.repeat(50), em: 0 })).toBe('é'.repeat(40));
  });
});

describe('to-dos', () => {
  const A: Tarefa = { id: 'a', texto: 'A', feita: true };
  const B: Tarefa = { id: 'b', texto: 'B', feita: false };

  it('adds trimmed tasks, never blank ones, cut to what the settings file has room for, and keeps the last 200', () => {
    expect(adicionarTarefa([], '   ', 'x')).toBeNull();
    expect(adicionarTarefa([A], '  nova  ', 'x')).toEqual([A, { id: 'x', texto: 'nova', feita: false }]);
    const cheia = Array.from({ length: 200 }, (_, i) => ({ id: `t${i}`, texto: `${i}`, feita: i === 0 }));
    const r = adicionarTarefa(cheia, 'x'.repeat(5000), 'n')!;
    expect(r).toHaveLength(200);
    expect(r[0].id).toBe('t1');
    expect(r[199].texto).toBe('x'.repeat(maximoTextoTarefa));
  });

  it('toggles, removes and clears the done ones', () => {
    expect(alternarTarefa([A, B], 'b')).toEqual([A, { ...B, feita: true }]);
    expect(removerTarefa([A, B], 'a')).toEqual([B]);
    expect(limparFeitas([A, B])).toEqual([B]);
  });

  it.each([
    [[A, B], { abertas: 1, feitas: 1, primeira: 'B' }],
    [[A, { ...B, feita: true }], { abertas: 0, feitas: 2, primeira: null }],
    [[], { abertas: 0, feitas: 0, primeira: null }],
  ])('summary of %j', (itens, r) => {
    expect(resumoTarefas(itens)).toEqual(r);
  });

  it('reads junk as no tasks', () => {
    expect(lerTarefas(null)).toEqual([]);
    expect(lerTarefas([null, { texto: 'x', id: 'i', feita: 'sim' }])).toEqual([{ id: 'i', texto: 'x', feita: false }]);
  });
});

describe('delete arming', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function montar() {
    const apagou = vi.fn();
    let api!: ReturnType<typeof useArmar>;
    function Botao() {
      api = useArmar(3000);
      return <button class={api.armado ? 'perigo confirmar' : ''} />;
    }
    const el = document.createElement('div');
    act(() => render(<Botao />, el));
    const apertar = () => act(() => api.pressionar(apagou));
    const esperar = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
    return { el, apagou, apertar, esperar, armado: () => api.armado };
  }

  it.each([
    [[0, 2999], 1, false],
    [[0, 3500], 0, true],
    [[0], 0, true],
    [[0, 1000, 0], 1, true],
  ])('presses after %j ms: %s deletes, armed at the end: %s', (esperas, apagadas, armadoNoFim) => {
    const m = montar();
    for (const ms of esperas) {
      m.esperar(ms);
      m.apertar();
    }
    expect(m.apagou).toHaveBeenCalledTimes(apagadas);
    expect(m.armado()).toBe(armadoNoFim);
  });

  it('disarms by itself after 3 s', () => {
    const m = montar();
    m.apertar();
    expect(m.el.querySelector('.confirmar')).not.toBeNull();
    m.esperar(3000);
    expect(m.el.querySelector('.confirmar')).toBeNull();
    expect(m.apagou).not.toHaveBeenCalled();
  });
});
