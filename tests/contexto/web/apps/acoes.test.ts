import { afterEach, describe, expect, it, vi } from 'vitest';
import { acionarPeca, alturaMenuApp, prepararMenuApp, tamanhoMiniaturas } from '../../../../web/src/apps/acoes';
import type { EntradaPeca, PecaApp } from '../../../../web/src/apps/modelo';
import { confiancaDoTeclado, SuperSeguido, teclaDeAtalho } from '../../../../web/src/apps/teclas';
import { executarAtalhoBarra, forcaDaLupa } from '../../../../web/src/apps/useAppsDaBarra';
import { adiada, prepararPonte } from '../ajuda';

const j = (id: number, ativa = false) => ({
  id,
  titulo: `j${id}`,
  exe: 'C:\\a.exe',
  app: '',
  ativa,
  atencao: false,
  icone: null,
});
const peca = (chave: string, janelas: ReturnType<typeof j>[], fixado: PecaApp['fixado'] = null): PecaApp => ({
  chave,
  nome: chave,
  icone: null,
  fixado,
  janelas,
});
const pino = { nome: 'P', atalho: 'C:\\p.lnk', alvo: '', app: '', icone: null };

afterEach(() => {
  vi.useRealTimers();
});

describe('acionarPeca', () => {
  it.each([
    [
      'a pinned piece without windows starts its pin',
      peca('p', [], pino),
      undefined,
      [['abrir_fixado', { atalho: 'C:\\p.lnk' }]],
    ],
    ['an unpinned piece without windows does nothing', peca('p', []), undefined, []],
    ['one window is activated', peca('p', [j(1, true)]), undefined, [['ativar_janela', { id: 1 }]]],
    [
      'several windows cycle after the active one',
      peca('p', [j(1), j(2, true), j(3)]),
      undefined,
      [['ativar_janela', { id: 3 }]],
    ],
    ['the cycle wraps', peca('p', [j(1), j(2), j(3, true)]), undefined, [['ativar_janela', { id: 1 }]]],
    ['none active: the first', peca('p', [j(1), j(2)]), undefined, [['ativar_janela', { id: 1 }]]],
    [
      'with options it asks the back end to act',
      peca('p', [j(1), j(2)], pino),
      { nova: true },
      [['agir_por_atalho', { ids: [1, 2], fixado: 'C:\\p.lnk', nova: true }]],
    ],
    [
      'unpinned: fixado null',
      peca('p', [j(4)]),
      { nova: false },
      [['agir_por_atalho', { ids: [4], fixado: null, nova: false }]],
    ],
  ])('%s', async (_n, p, opcoes, esperado) => {
    const ponte = prepararPonte({
      comandos: { abrir_fixado: () => null, ativar_janela: () => null, agir_por_atalho: () => ({ ok: true }) },
    });
    await acionarPeca(p, opcoes as { nova: boolean } | undefined);
    expect(ponte.chamadas.map((c) => [c.comando, c.args])).toEqual(esperado);
  });
});

describe('"atalho-barra"', () => {
  const entradas: EntradaPeca[] = [
    { tipo: 'app', id: 'a', grupo: peca('a', [j(1)]) },
    { tipo: 'grupo', id: 'g', nome: 'Grupo X', membros: [peca('b', [j(2)], pino), peca('c', [j(3)])] },
  ];
  const logs = (ponte: ReturnType<typeof prepararPonte>) =>
    ponte.chamadasDe('widget_log').map((a) => [a.widget, a.nivel, a.msg]);

  it('without an entry it only logs', async () => {
    const ponte = prepararPonte({ comandos: { widget_log: () => null } });
    await executarAtalhoBarra(entradas, { n: 9, nova: false, tick: 77 });
    expect(logs(ponte)).toEqual([
      ['atalhos', 'info', 'atalho-barra recebido n=9 nova=false tick=77 peça=null'],
      ['atalhos', 'info', 'atalho-barra clicar n=9 tick=77 acao=sem_alvo'],
    ]);
    expect(ponte.chamadasDe('agir_por_atalho')).toEqual([]);
  });

  it.each([
    ['ok reply at info', () => ({ ok: true, acao: 'ativar' }), 'info', 'resultado={"ok":true,"acao":"ativar"}'],
    [
      'failed reply at aviso',
      () => ({ ok: false, acao: 'sem_janela' }),
      'aviso',
      'resultado={"ok":false,"acao":"sem_janela"}',
    ],
    ['rejection at aviso', () => Promise.reject('falhou "x"'), 'aviso', 'erro="falhou \\"x\\""'],
  ])('a group acts on its first member; %s', async (_n, resposta, nivel, fim) => {
    const ponte = prepararPonte({ comandos: { widget_log: () => null, agir_por_atalho: resposta } });
    await executarAtalhoBarra(entradas, { n: 2, nova: true, tick: 5 });
    expect(ponte.chamadasDe('agir_por_atalho')).toEqual([{ ids: [2], fixado: 'C:\\p.lnk', nova: true }]);
    expect(logs(ponte)).toEqual([
      ['atalhos', 'info', 'atalho-barra recebido n=2 nova=true tick=5 peça="Grupo X"'],
      ['atalhos', nivel, `atalho-barra clicar n=2 tick=5 comando=agir_por_atalho ${fim}`],
    ]);
  });
});

describe('Windows-plus-digit filter', () => {
  const tecla = (o: KeyboardEventInit) => new KeyboardEvent('keydown', o);
  it.each([
    ['Win+1', { metaKey: true, code: 'Digit1' }, true, { n: 1, nova: false, repetida: false }],
    [
      'Win+Shift+0 is 10, new window',
      { metaKey: true, shiftKey: true, code: 'Digit0' },
      true,
      { n: 10, nova: true, repetida: false },
    ],
    [
      'a repeat is still taken',
      { metaKey: true, code: 'Digit3', repeat: true },
      true,
      { n: 3, nova: false, repetida: true },
    ],
    ['Win+Ctrl+1', { metaKey: true, ctrlKey: true, code: 'Digit1' }, true, null],
    ['Win+Alt+1', { metaKey: true, altKey: true, code: 'Digit1' }, true, null],
    ['no Win', { code: 'Digit1' }, true, null],
    ['keypad digit', { metaKey: true, code: 'Numpad1' }, true, null],
    ['composing', { metaKey: true, code: 'Digit1', isComposing: true }, true, null],
    ['untrusted', { metaKey: true, code: 'Digit1' }, false, null],
  ])('%s', (_n, init, confiavel, esperado) => {
    const antes = confiancaDoTeclado.confiavel;
    confiancaDoTeclado.confiavel = () => confiavel;
    try {
      expect(teclaDeAtalho(tecla(init))).toEqual(esperado);
    } finally {
      confiancaDoTeclado.confiavel = antes;
    }
  });

  it('by default a synthetic event is not trusted', () => {
    expect(teclaDeAtalho(tecla({ metaKey: true, code: 'Digit1' }))).toBeNull();
  });

  // What WebKitGTK really sends for Super+1: metaKey stays false.
  it('Super followed from its own key events', () => {
    const antes = confiancaDoTeclado.confiavel;
    confiancaDoTeclado.confiavel = () => true;
    try {
      const s = new SuperSeguido();
      const digito = tecla({ key: '1', code: 'Digit1' });
      expect(teclaDeAtalho(digito, s.baixo)).toBeNull();
      s.observar(new KeyboardEvent('keydown', { key: 'Super', code: 'OSLeft' }));
      s.observar(new KeyboardEvent('keydown', { key: 'Super', code: 'OSRight' }));
      expect(teclaDeAtalho(digito, s.baixo)).toEqual({ n: 1, nova: false, repetida: false });
      s.observar(new KeyboardEvent('keyup', { key: 'Super', code: 'OSLeft' }));
      expect(s.baixo).toBe(true);
      s.observar(new KeyboardEvent('keyup', { key: 'Super', code: 'OSRight' }));
      expect(teclaDeAtalho(digito, s.baixo)).toBeNull();
      s.observar(new KeyboardEvent('keydown', { key: 'Meta', code: 'MetaLeft' }));
      expect(s.baixo).toBe(true);
      s.limpar();
      expect(s.baixo).toBe(false);
      // Synthetic key events never make Super held.
      confiancaDoTeclado.confiavel = () => false;
      s.observar(new KeyboardEvent('keydown', { key: 'Super', code: 'OSLeft' }));
      expect(s.baixo).toBe(false);
    } finally {
      confiancaDoTeclado.confiavel = antes;
    }
  });
});

describe('app-piece panels', () => {
  it.each([
    [1, 230, 178],
    [5, 878, 342],
    [13, 878, 506],
    [0, 230, 178],
  ])('tamanhoMiniaturas(%i)', (n, largura, altura) => {
    expect(tamanhoMiniaturas(n)).toEqual({ largura, altura });
  });

  it.each([
    [true, 0, true, true, 363],
    [true, 5, true, true, 578],
    [false, 0, false, false, 219],
    [true, 20, true, true, 600],
  ])('alturaMenuApp(%s, %i, %s, %s) = %i', (a, b, c, d, h) => {
    expect(alturaMenuApp(a, b, c, d)).toBe(h);
  });

  it('a slow jump list opens the menu from the cache after 400 ms without recent items; requests are shared', async () => {
    vi.useFakeTimers();
    const lenta = adiada<unknown>();
    const ponte = prepararPonte({
      comandos: {
        atalhos_do_app: (a) => (a.somenteCache ? { itens: [{ nome: 'x' }], localDisponivel: true } : lenta.promessa),
      },
    });
    const p = peca('app', [j(1)], pino);
    const primeira = prepararMenuApp(p);
    const segunda = prepararMenuApp(p);
    await vi.advanceTimersByTimeAsync(400);
    const [a, b] = await Promise.all([primeira, segunda]);
    expect(ponte.chamadasDe('atalhos_do_app').filter((x) => x.renovar)).toHaveLength(1);
    expect(a.dados).toMatchObject({
      consulta: 'prazo',
      recentes: [],
      localDisponivel: true,
      atalhoFixado: 'C:\\p.lnk',
      janelaAFixar: null,
      janelas: [1],
      encerraveis: [1],
    });
    expect(a.altura).toBe(363);
    expect(b.dados.consulta).toBe('prazo');
  });

  it('a fresh list in time shows at most what fits; an unpinned piece offers its window to pin', async () => {
    const itens = Array.from({ length: 8 }, (_, i) => ({ nome: `d${i}` }));
    prepararPonte({ comandos: { atalhos_do_app: () => ({ itens, localDisponivel: true }) } });
    const p = { ...peca('x', [{ ...j(1), exe: 'C:\\Tool.exe' }]) };
    const r = await prepararMenuApp(p);
    expect(r.dados.consulta).toBe('renovada');
    expect(r.dados.janelaAFixar).toBe(1);
    expect(r.dados.recentes).toHaveLength(5);
    expect(r.altura).toBe(578);
  });

  it('a failed read gives "erro"; a window without a program path can still be pinned by its class, not ended', async () => {
    prepararPonte({
      comandos: { atalhos_do_app: (a) => (a.somenteCache ? Promise.reject('x') : Promise.reject('falhou')) },
    });
    const r = await prepararMenuApp(peca('x', [{ ...j(1), exe: '' }, j(2)]));
    expect(r.dados).toMatchObject({
      consulta: 'erro',
      janelaAFixar: 1,
      localDisponivel: false,
      recentes: [],
      encerraveis: [2],
    });
    expect(r.altura).toBe(75 + 36 * 7);
    const sem = await prepararMenuApp(peca('x', [{ ...j(1), exe: '' }]));
    expect(sem.dados.encerraveis).toEqual([]);
    // "End task" still has its row: shown disabled, saying why.
    expect(sem.altura).toBe(75 + 36 * 7);
  });
});

describe('magnification strength', () => {
  it.each([
    [0, 0, 1],
    [100, 0, 0],
    [150, 0, 0],
    [0, 100, forcaDaLupa(45, 0)],
    [50, 0, 0.5],
  ])('at (%i, %i)', (dx, dy, s) => {
    expect(forcaDaLupa(dx, dy)).toBeCloseTo(s, 6);
  });
});
