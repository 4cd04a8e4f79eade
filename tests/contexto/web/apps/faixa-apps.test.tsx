import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { hashCurto, idGrupoApps } from '../../../../web/src/apps/modelo';
import { confiancaDoTeclado } from '../../../../web/src/apps/teclas';
import { aplicarIdioma } from '../../../../web/src/idioma';
import { MarcaFalha } from '../../../../web/src/ladrilho';
import { esperar, limparMontados, montar } from '../ajuda';
import { avancar, montarBarra } from '../barra/ajuda-barra';
import { instalarLayoutFalso, pontoDe } from '../barra/layout-falso';

const estado = {
  fixados: [
    { nome: 'Terminal', atalho: 'C:\\p\\Terminal.lnk', alvo: '', app: 'Term.App', icone: 'data:image/png;base64,AA==' },
    { nome: 'Notas', atalho: 'C:\\p\\Notas.lnk', alvo: 'C:\\n\\notas.exe', app: '', icone: null },
  ],
  janelas: [
    { id: 11, titulo: 'PowerShell', exe: 'C:\\t\\wt.exe', app: 'term.app', ativa: true, icone: null, atencao: false },
    { id: 12, titulo: 'cmd', exe: 'C:\\t\\wt.exe', app: 'term.app', ativa: false, icone: null, atencao: true },
    {
      id: 21,
      titulo: 'Relatório - Editor',
      exe: 'C:\\e\\editor.exe',
      app: '',
      ativa: false,
      icone: null,
      atencao: false,
    },
  ],
};
const base = { widgets: [], consentimentoRespondido: true, barraWindows: 'auto' };
const apps = (el: HTMLElement) => [...el.querySelectorAll<HTMLElement>('.apps > .app')];
const ponteiro = (tipo: string, o: PointerEventInit) =>
  new PointerEvent(tipo, { bubbles: true, cancelable: true, pointerId: 1, ...o });

afterEach(() => {
  limparMontados();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function barra(config: Record<string, unknown> = base, extra = {}) {
  return montarBarra(config, {
    estado_barra: () => estado,
    ativar_janela: () => null,
    abrir_fixado: () => null,
    nova_janela: () => null,
    agir_por_atalho: () => ({ ok: true }),
    atalho_do_webview: () => null,
    fixar_caminho: () => null,
    atalhos_do_app: () => ({ itens: [], localDisponivel: false }),
    ...extra,
  });
}

describe('app pieces', () => {
  it('one button per piece with its state classes, key, icon or letter', async () => {
    const b = await barra();
    expect(apps(b.el).map((a) => [a.dataset.app, a.className, a.getAttribute('aria-label')])).toEqual([
      ['term.app', 'app aberto ativo atencao', 'Terminal'],
      ['C:\\p\\Notas.lnk', 'app', 'Notas'],
      ['c:\\e\\editor.exe', 'app aberto', 'Editor'],
    ]);
    expect(apps(b.el)[0].querySelector('img')!.getAttribute('src')).toBe('data:image/png;base64,AA==');
    expect(apps(b.el)[1].querySelector('.app-letra')!.textContent).toBe('N');
    expect(b.el.querySelector('nav.apps')!.getAttribute('aria-label')).toBe('Aplicativos');
  });

  it('a newer "estado-barra" replaces the pieces', async () => {
    const b = await barra();
    await b.disparar('estado-barra', { fixados: [], janelas: [] });
    expect(apps(b.el)).toEqual([]);
  });

  it.each([
    ['click on a piece with windows cycles', 0, 'click', [['ativar_janela', { id: 12 }]]],
    ['click on a pin without windows starts it', 1, 'click', [['abrir_fixado', { atalho: 'C:\\p\\Notas.lnk' }]]],
    ['middle click on a piece with windows opens a new one', 0, 'meio', [['nova_janela', { id: 11 }]]],
    ['middle click on a pin starts it', 1, 'meio', [['abrir_fixado', { atalho: 'C:\\p\\Notas.lnk' }]]],
  ])('%s', async (_n, i, como, esperado) => {
    const b = await barra();
    const el = apps(b.el)[i];
    act(() => {
      if (como === 'click') el.click();
      else el.dispatchEvent(new MouseEvent('auxclick', { bubbles: true, cancelable: true, button: 1 }));
    });
    await esperar();
    expect(
      b.ponte.chamadas
        .filter((c) => ['ativar_janela', 'abrir_fixado', 'nova_janela'].includes(c.comando))
        .map((c) => [c.comando, c.args]),
    ).toEqual(esperado);
  });

  it.each([
    ['click', 'pt-BR', 'nao-e-atalho', 'Não foi possível abrir Notas: o arquivo não é um atalho de aplicativo.'],
    ['click', 'en', 'app-desconhecido', "Couldn't open Notas: the app is not installed."],
    [
      'meio',
      'pt-BR',
      'nao-e-programa',
      'Não foi possível abrir Notas: o caminho não é um programa que se possa executar.',
    ],
    ['meio', 'en', 'desafixado', "Couldn't open Notas: it is no longer pinned to the bar."],
    ['click', 'en', 'falhou', "Couldn't open Notas: the system could not start it."],
    ['click', 'pt-BR', 'palavra-nova', 'Não foi possível abrir Notas: o sistema não conseguiu iniciá-lo.'],
  ] as const)('a pin that starts nothing says why on its button (%s, %s, %s)', async (como, lingua, motivo, texto) => {
    let resposta: string | null = motivo;
    const b = await barra(base, { abrir_fixado: () => resposta });
    aplicarIdioma({ idioma: lingua, formato: lingua === 'en' ? 'en-US' : 'pt-BR', segundos: false });
    const pressionar = async () => {
      const el = apps(b.el)[1];
      act(() => {
        if (como === 'click') el.click();
        else el.dispatchEvent(new MouseEvent('auxclick', { bubbles: true, cancelable: true, button: 1 }));
      });
      await esperar();
      return apps(b.el)[1];
    };
    let el = await pressionar();
    expect(el.classList.contains('falhou')).toBe(true);
    expect(el.title).toBe(texto);
    expect(el.getAttribute('aria-label')).toBe('Notas');
    expect(el.querySelector('[role="alert"]')?.textContent).toBe(texto);
    // The same mark a failed tile action carries.
    expect(el.innerHTML.endsWith(montar(<MarcaFalha falha={texto} />).el.innerHTML)).toBe(true);
    // Started the next time: the mark goes.
    resposta = null;
    el = await pressionar();
    expect(el.classList.contains('falhou')).toBe(false);
    expect(el.title).toBe('Notas');
    expect(el.querySelector('[role="alert"]')).toBeNull();
    expect(b.ponte.chamadasDe('abrir_fixado')).toEqual([
      { atalho: 'C:\\p\\Notas.lnk' },
      { atalho: 'C:\\p\\Notas.lnk' },
    ]);
  });

  it.each([
    ['pt-BR', 'Não foi possível abrir Notas: o programa terminou com um erro logo ao iniciar.'],
    ['en', "Couldn't open Notas: the program ended with an error as it started."],
  ] as const)(
    'a pin whose program ends with a failure as it starts says so on its button (%s)',
    async (lingua, texto) => {
      const b = await barra();
      aplicarIdioma({ idioma: lingua, formato: lingua === 'en' ? 'en-US' : 'pt-BR', segundos: false });
      const pressionar = async () => {
        act(() => apps(b.el)[1].click());
        await esperar();
      };
      await pressionar();
      expect(apps(b.el)[1].classList.contains('falhou')).toBe(false);
      // Another pin's word marks nothing here, nor does the word of a pin with a window on show.
      await b.disparar('fixado-encerrado', { atalho: 'C:\\p\\Outro.lnk', motivo: 'encerrou' });
      await b.disparar('fixado-encerrado', { atalho: 'C:\\p\\Terminal.lnk', motivo: 'encerrou' });
      expect(apps(b.el).map((a) => a.classList.contains('falhou'))).toEqual([false, false, false]);
      await b.disparar('fixado-encerrado', { atalho: 'C:\\p\\Notas.lnk', motivo: 'encerrou' });
      const el = apps(b.el)[1];
      expect(el.classList.contains('falhou')).toBe(true);
      expect(el.title).toBe(texto);
      expect(el.querySelector('[role="alert"]')?.textContent).toBe(texto);
      // Pressed again, it is tried again: the mark goes until the back end tells otherwise.
      await pressionar();
      expect(apps(b.el)[1].classList.contains('falhou')).toBe(false);
      expect(apps(b.el)[1].title).toBe('Notas');
    },
  );

  it('resting 450 ms opens the preview, leaving closes it 250 ms later', async () => {
    vi.useFakeTimers();
    const b = await barra();
    const el = apps(b.el)[0];
    act(() => void el.dispatchEvent(new PointerEvent('pointerenter')));
    await avancar(449);
    expect(b.ponte.chamadasDe('abrir_painel')).toEqual([]);
    await avancar(1);
    expect(b.ponte.chamadasDe('abrir_painel')).toMatchObject([
      { widget: `janelas-${hashCurto('term.app')}`, largura: 446, altura: 178, olhada: true },
    ]);
    act(() => void el.dispatchEvent(new PointerEvent('pointerleave')));
    await avancar(249);
    expect(b.ponte.chamadasDe('fechar_olhada')).toEqual([]);
    await avancar(1);
    expect(b.ponte.chamadasDe('fechar_olhada')).toEqual([{}]);
  });

  // The drag holds the pointer: a piece it crosses is told the pointer entered, never that it left.
  it('no preview opens while a piece is dragged; after the drop one opens again', async () => {
    vi.useFakeTimers();
    const b = await barra();
    const nav = b.el.querySelector('.apps') as HTMLElement;
    const [terminal, , editor] = apps(b.el);
    act(() => void terminal.dispatchEvent(new PointerEvent('pointerenter')));
    act(() => void terminal.dispatchEvent(ponteiro('pointerdown', { button: 0, clientX: pontoDe(0), clientY: 5 })));
    act(() => void nav.dispatchEvent(ponteiro('pointermove', { clientX: pontoDe(0) + 8, clientY: 5 })));
    act(() => void editor.dispatchEvent(new PointerEvent('pointerenter')));
    await avancar(1000);
    expect(b.ponte.chamadasDe('abrir_painel')).toEqual([]);
    act(() => void nav.dispatchEvent(ponteiro('pointerup', { button: 0, clientX: pontoDe(0) + 8, clientY: 5 })));
    await avancar(10);
    act(() => void editor.dispatchEvent(new PointerEvent('pointerenter')));
    await avancar(450);
    expect(b.ponte.chamadasDe('abrir_painel')).toMatchObject([
      { widget: `janelas-${hashCurto('c:\\e\\editor.exe')}`, olhada: true },
    ]);
  });

  it('a right click opens the app menu with its data after reading the jump list', async () => {
    const b = await barra();
    act(
      () =>
        void apps(b.el)[0].dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 })),
    );
    await esperar(10);
    const [chamada] = b.ponte.chamadasDe('abrir_painel');
    expect(chamada).toMatchObject({
      widget: `menu-${hashCurto('term.app')}`,
      largura: 240,
      altura: 75 + 36 * 7,
      olhada: false,
    });
    expect(chamada.menuApp).toMatchObject({
      chave: 'term.app',
      nome: 'Terminal',
      janelas: [11, 12],
      atalhoFixado: 'C:\\p\\Terminal.lnk',
      consulta: 'renovada',
    });
  });

  it('a group is one button that opens its panel', async () => {
    const id = idGrupoApps('term.app', 'c:\\e\\editor.exe');
    const b = await barra({ ...base, gruposApps: [{ id, nome: 'Dev', membros: ['term.app', 'c:\\e\\editor.exe'] }] });
    const g = apps(b.el)[0];
    expect([g.className, g.dataset.app, g.querySelectorAll('.app-pilha > *').length]).toEqual([
      'app grupo aberto ativo atencao',
      id,
      2,
    ]);
    act(() => g.click());
    expect(b.ponte.chamadasDe('abrir_painel')).toMatchObject([{ widget: `grupo-${id}`, largura: 280, altura: 184 }]);
  });
});

describe('dragging pieces', () => {
  let desfazer: () => void;
  beforeEach(() => {
    desfazer = instalarLayoutFalso();
  });
  afterEach(() => desfazer());

  it.each([
    [
      'on the middle of another piece: a group, no order saved',
      pontoDe(1, 0.5),
      {
        gruposApps: [
          {
            id: idGrupoApps('term.app', 'C:\\p\\Notas.lnk'),
            nome: 'Terminal e Notas',
            membros: ['term.app', 'C:\\p\\Notas.lnk'],
          },
        ],
      },
    ],
    [
      'on its outer fifth: only the order',
      pontoDe(1, 0.85),
      { ordemApps: ['C:\\p\\Notas.lnk', 'term.app', 'c:\\e\\editor.exe'] },
    ],
  ])('%s', async (_n, x, esperado) => {
    const b = await barra();
    const nav = b.el.querySelector('.apps') as HTMLElement;
    const t = apps(b.el)[0];
    act(() => void t.dispatchEvent(ponteiro('pointerdown', { button: 0, clientX: pontoDe(0), clientY: 5 })));
    act(() => void nav.dispatchEvent(ponteiro('pointermove', { clientX: x, clientY: 5 })));
    await esperar(2);
    act(() => void nav.dispatchEvent(ponteiro('pointerup', { button: 0, clientX: x, clientY: 5 })));
    await esperar();
    const salvos = b.ponte.chamadasDe('salvar_config');
    expect(salvos).toHaveLength(1);
    const cfg = salvos[0].config as Record<string, unknown>;
    for (const [k, v] of Object.entries(esperado)) expect(cfg[k]).toEqual(v);
    expect('ordemApps' in esperado || cfg.ordemApps === undefined).toBe(true);
  });
});

describe('Windows-plus-digit in the page', () => {
  beforeEach(() => {
    confiancaDoTeclado.confiavel = () => true;
  });
  afterEach(() => {
    confiancaDoTeclado.confiavel = (e) => e.isTrusted;
  });
  const tecla = (o: KeyboardEventInit) => {
    const ev = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, metaKey: true, ...o });
    act(() => void window.dispatchEvent(ev));
    return ev;
  };

  it('sends the digit once, swallowing repeats; Win+Ctrl is not taken', async () => {
    const b = await barra();
    expect(tecla({ code: 'Digit0', shiftKey: true }).defaultPrevented).toBe(true);
    expect(tecla({ code: 'Digit3' }).defaultPrevented).toBe(true);
    expect(tecla({ code: 'Digit3', repeat: true }).defaultPrevented).toBe(true);
    expect(tecla({ code: 'Digit1', ctrlKey: true }).defaultPrevented).toBe(false);
    await esperar();
    expect(b.ponte.chamadasDe('atalho_do_webview')).toEqual([
      { n: 10, nova: true },
      { n: 3, nova: false },
    ]);
  });

  it('Super held as WebKitGTK reports it (metaKey false) takes the digit; after its release or a blur it does not', async () => {
    const b = await barra();
    const enviar = (tipo: string, o: KeyboardEventInit) =>
      act(() => void window.dispatchEvent(new KeyboardEvent(tipo, { bubbles: true, cancelable: true, ...o })));
    enviar('keydown', { key: 'Super', code: 'OSLeft' });
    expect(tecla({ code: 'Digit4', metaKey: false }).defaultPrevented).toBe(true);
    enviar('keyup', { key: 'Super', code: 'OSLeft' });
    expect(tecla({ code: 'Digit5', metaKey: false }).defaultPrevented).toBe(false);
    enviar('keydown', { key: 'Super', code: 'OSRight' });
    act(() => void window.dispatchEvent(new Event('blur')));
    expect(tecla({ code: 'Digit6', metaKey: false }).defaultPrevented).toBe(false);
    await esperar();
    expect(b.ponte.chamadasDe('atalho_do_webview')).toEqual([{ n: 4, nova: false }]);
  });

  it.each([
    ['the taskbar left alone', { ...base, barraWindows: 'manter' }],
    ['no consent yet', { ...base, consentimentoRespondido: false }],
  ])('nothing is taken with %s', async (_n, config) => {
    const b = await barra(config);
    expect(tecla({ code: 'Digit1' }).defaultPrevented).toBe(false);
    expect(b.ponte.chamadasDe('atalho_do_webview')).toEqual([]);
  });

  it('a rejection is logged', async () => {
    const b = await barra(base, { atalho_do_webview: () => Promise.reject('fora da barra') });
    tecla({ code: 'Digit2' });
    await esperar();
    expect(b.ponte.chamadasDe('widget_log')).toContainEqual({
      widget: 'atalhos',
      nivel: 'aviso',
      msg: 'atalho-barra webview falha no comando: fora da barra',
    });
  });

  it('"atalho-barra" acts on the n-th piece as displayed', async () => {
    const b = await barra();
    await b.disparar('atalho-barra', { n: 3, nova: false, tick: 9 });
    await esperar();
    expect(b.ponte.chamadasDe('agir_por_atalho')).toEqual([{ ids: [21], fixado: null, nova: false }]);
  });
});

describe('file drops', () => {
  const soltar = async (b: Awaited<ReturnType<typeof barra>>, caminhos: unknown[], dentro: boolean) => {
    const alvo = dentro
      ? (b.el.querySelector('.apps > .app') ?? b.el.querySelector('.apps')!)
      : b.el.querySelector('.widgets')!;
    (document as any).elementFromPoint = vi.fn(() => alvo);
    await b.disparar('arquivos-soltos', { caminhos, x: 50, y: 10 });
  };

  it('programs and shortcuts dropped on the app strip become pins; other files are skipped', async () => {
    const b = await barra({ ...base, fixadosOcultos: ['D:\\APPS\\TOOL.EXE'] });
    await soltar(b, ['D:\\Apps\\Tool.EXE', 'file:///D:/Meus%20Apps/x.lnk', 'C:\\a.txt', 'D:\\Apps\\tool.exe'], true);
    expect((document as any).elementFromPoint).toHaveBeenCalledWith(50, 10);
    expect(b.ponte.chamadasDe('fixar_caminho')).toEqual([
      { caminho: 'D:\\Apps\\Tool.EXE' },
      { caminho: 'D:/Meus Apps/x.lnk' },
      { caminho: 'D:\\Apps\\tool.exe' },
    ]);
    const salvos = b.ponte.chamadasDe('salvar_config');
    expect(salvos).toHaveLength(1);
    expect(salvos[0].config).toMatchObject({
      fixadosSoltos: [
        { nome: 'Tool', atalho: 'D:\\Apps\\Tool.EXE', alvo: 'D:\\Apps\\Tool.EXE', app: '' },
        { nome: 'x', atalho: 'D:/Meus Apps/x.lnk', alvo: '', app: '' },
      ],
      fixadosOcultos: [],
    });
    expect(apps(b.el).map((a) => a.dataset.app)).toContain('D:/Meus Apps/x.lnk');
  });

  it('dropping a program again brings back its unpinned back-end pin', async () => {
    const pino = { nome: 'foo', atalho: '/d/fixados/foo.desktop', alvo: '/usr/bin/foo', app: 'foo.desktop' };
    const b = await barra({ ...base, fixadosOcultos: [pino.atalho] });
    await b.disparar('estado-barra', { fixados: [{ ...pino, icone: null }], janelas: [] });
    expect(apps(b.el)).toEqual([]);
    await soltar(b, ['/usr/bin/foo'], true);
    expect(b.ponte.chamadasDe('salvar_config')[0].config).toMatchObject({ fixadosOcultos: [] });
    expect(apps(b.el).map((a) => a.dataset.app)).toEqual(['foo.desktop']);
  });

  it('a drop outside the app strip, or of nothing usable, does nothing', async () => {
    const b = await barra();
    await soltar(b, ['D:\\Tool.exe'], false);
    await soltar(b, ['C:\\Pasta'], true);
    expect(b.ponte.chamadasDe('fixar_caminho')).toEqual([]);
    expect(b.ponte.chamadasDe('salvar_config')).toEqual([]);
  });
});
