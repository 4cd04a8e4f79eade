import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { esperar, limparMontados } from '../ajuda';
import { avancar, montarBarra } from './ajuda-barra';
import { instalarLayoutFalso, pontoDe } from './layout-falso';
import { linhasDoConsole } from '../preparo';
import { aplicarIdioma } from '../../../../web/src/idioma';

const config = { widgets: ['relogio', 'clima', 'volume'] };
const ponteiro = (tipo: string, o: PointerEventInit) =>
  new PointerEvent(tipo, { bubbles: true, cancelable: true, pointerId: 1, ...o });
const casca = (el: HTMLElement, id: string) => el.querySelector<HTMLElement>(`.widget-casca[data-widget="${id}"]`)!;
const menus = (b: Awaited<ReturnType<typeof montarBarra>>) =>
  b.ponte.chamadasDe('abrir_painel').map((a) => [a.widget, a.largura, a.altura]);
const turno = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));

afterEach(() => {
  limparMontados();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('widget strip layout', () => {
  it('tiles in reversed document order in their scroller, the settings button after it', async () => {
    const b = await montarBarra(config);
    const faixa = b.el.querySelector('.widgets')!;
    expect([...faixa.querySelectorAll<HTMLElement>('.widget-casca')].map((c) => c.dataset.widget)).toEqual([
      'volume',
      'clima',
      'relogio',
    ]);
    expect(faixa.parentElement!.classList.contains('widgets-rolagem')).toBe(true);
    expect(faixa.parentElement!.nextElementSibling?.classList.contains('engrenagem')).toBe(true);
    expect(b.el.querySelector('.barra')!.firstElementChild!.classList.contains('iniciar')).toBe(true);
    (b.el.querySelector('.engrenagem') as HTMLButtonElement).click();
    expect(b.ponte.chamadasDe('abrir_config')).toEqual([{}]);
  });
});

// Where the desktop's own windows can't reach the strip (the bar's GNOME Shell extension is not running),
// the strip's place says so once, in the page's language, and a click opens the settings that say how.
describe('windows missing from the strip', () => {
  const aviso = (b: Awaited<ReturnType<typeof montarBarra>>) => [
    ...b.el.querySelectorAll<HTMLButtonElement>('nav.apps .falta-janelas'),
  ];
  const xterm = { id: 9, titulo: 'xterm', exe: '', app: '', ativa: false, icone: null, atencao: false };
  it.each([
    ['pt-BR', 'extensao-gnome', 'Janelas do GNOME ocultas', 'não está ativa'],
    ['en', 'extensao-gnome', 'GNOME windows hidden', "isn't enabled"],
    ['pt-BR', 'extensao-gnome-nova', 'Janelas do GNOME ocultas', 'sair e entrar de novo'],
    ['en', 'extensao-gnome-nova', 'GNOME windows hidden', 'log out and back in'],
  ] as const)('%s, %s: one notice beside the windows it has', async (idioma, falta, texto, dica) => {
    const b = await montarBarra(config, { estado_barra: () => ({ fixados: [], janelas: [xterm], falta }) });
    act(() => aplicarIdioma({ idioma, formato: idioma === 'en' ? 'en-US' : 'pt-BR', segundos: false }));
    await b.disparar('estado-barra', { fixados: [], janelas: [xterm], falta });
    const [el, ...mais] = aviso(b);
    expect(mais).toEqual([]);
    expect(el.textContent).toBe(texto);
    expect(el.title).toContain(dica);
    expect(el.title).toContain('janelas-da-barra@trelvo');
    expect(el.getAttribute('aria-label')).toBe(el.title);
    expect(b.el.querySelectorAll('nav.apps .app')).toHaveLength(1);
    act(() => el.click());
    expect(b.ponte.chamadasDe('abrir_config')).toEqual([{}]);
  });

  // A compositor that lists none of its windows: the same kind of notice, in both languages, as a
  // note (no control that would do nothing).
  it.each([
    ['pt-BR', 'Janelas nativas ocultas', 'só as janelas X11 (XWayland)'],
    ['en', 'Native windows hidden', 'only X11 (XWayland) windows'],
  ] as const)('%s, lista-do-compositor: a note beside the windows it has', async (idioma, texto, dica) => {
    const falta = 'lista-do-compositor';
    const b = await montarBarra(config, { estado_barra: () => ({ fixados: [], janelas: [xterm], falta }) });
    act(() => aplicarIdioma({ idioma, formato: idioma === 'en' ? 'en-US' : 'pt-BR', segundos: false }));
    await b.disparar('estado-barra', { fixados: [], janelas: [xterm], falta });
    const [el, ...mais] = [...b.el.querySelectorAll<HTMLElement>('nav.apps .falta-janelas')];
    expect(mais).toEqual([]);
    expect(el.tagName).toBe('SPAN');
    expect(el.getAttribute('role')).toBe('note');
    expect(el.textContent).toBe(texto);
    expect(el.title).toContain(dica);
    expect(el.getAttribute('aria-label')).toBe(el.title);
    expect(b.el.querySelectorAll('nav.apps .app')).toHaveLength(1);
  });

  it('follows the state: none, then the notice, then none once the extension serves', async () => {
    const b = await montarBarra(config);
    expect(aviso(b)).toEqual([]);
    await b.disparar('estado-barra', { fixados: [], janelas: [], falta: 'extensao-gnome' });
    expect(aviso(b)).toHaveLength(1);
    await b.disparar('estado-barra', { fixados: [], janelas: [xterm], falta: null });
    expect(aviso(b)).toEqual([]);
    // An unknown reason from a newer back end shows nothing rather than a wrong text.
    await b.disparar('estado-barra', { fixados: [], janelas: [], falta: 'outra-coisa' });
    expect(aviso(b)).toEqual([]);
  });
});

describe('Start button', () => {
  const menuDaBarra = [['atalhos-do-windows', 280, 592]];
  it.each([
    ['the desktop’s launcher opened: nothing more', () => true, [], false],
    ['the system Start menu opened (null): nothing more', () => null, [], false],
    ['no launcher in this session: the bar’s own menu opens at once', () => false, menuDaBarra, false],
    [
      'a failed command: the bar’s own menu opens, and the page logs why',
      () => Promise.reject('comando ainda não disponível: menu_iniciar'),
      menuDaBarra,
      true,
    ],
  ])('%s', async (_n, resposta, abertos, registra) => {
    const b = await montarBarra(config, { menu_iniciar: resposta });
    act(() => b.el.querySelector<HTMLButtonElement>('.iniciar')!.click());
    await esperar();
    expect(b.ponte.chamadasDe('menu_iniciar')).toEqual([{}]);
    expect(menus(b)).toEqual(abertos);
    const logs = b.ponte.chamadasDe('widget_log').filter((a) => String(a.msg).startsWith('menu_iniciar'));
    expect(logs).toEqual(
      registra
        ? [{ widget: 'barra', nivel: 'aviso', msg: 'menu_iniciar: comando ainda não disponível: menu_iniciar' }]
        : [],
    );
  });
});

describe('tile menus open once', () => {
  type Passo = ['down' | 'up' | 'menu'];
  it.each<[string, Passo[0][]]>([
    ['context menu before the release', ['down', 'menu', 'up']],
    ['context menu after the release', ['down', 'up', 'menu']],
  ])('right click with the %s', async (_n, passos) => {
    const b = await montarBarra(config);
    const alvo = casca(b.el, 'relogio').firstElementChild as HTMLElement;
    for (const p of passos) {
      act(() => {
        if (p === 'down') alvo.dispatchEvent(ponteiro('pointerdown', { button: 2 }));
        if (p === 'up') alvo.dispatchEvent(ponteiro('pointerup', { button: 2 }));
        if (p === 'menu')
          alvo.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 }));
      });
    }
    await turno();
    await esperar();
    expect(menus(b)).toEqual([['barra-menu-relogio', 360, 202]]);
  });

  it('traces each step of a menu request for the kinds whose record asks for it, and only those', async () => {
    const b = await montarBarra(config);
    // The weather tile's read has no service here; its failure line is not a menu step.
    const logs = () =>
      b.ponte.chamadasDe('widget_log').filter((a) => a.widget !== 'barra' && !String(a.msg).startsWith('busca falhou'));
    const antes = linhasDoConsole.length;
    for (const id of ['relogio', 'clima']) {
      const alvo = casca(b.el, id).firstElementChild as HTMLElement;
      act(() => {
        alvo.dispatchEvent(ponteiro('pointerdown', { button: 2 }));
        alvo.dispatchEvent(ponteiro('pointerup', { button: 2 }));
        alvo.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 }));
      });
    }
    await turno();
    await esperar();
    const passos = logs().map((a) => [a.widget, String(a.msg).split(' ').slice(0, 2).join(' ')]);
    expect(passos).toEqual([
      ['relogio', 'relogio soltura'],
      ['relogio', 'relogio contextmenu'],
      ['relogio', 'relogio abrirMenu'],
      ['relogio', 'relogio pedir'],
    ]);
    expect(linhasDoConsole.slice(antes).map((l) => l.texto)).toEqual(logs().map((a) => a.msg));
    expect(menus(b)).toEqual([
      ['barra-menu-relogio', 360, 202],
      ['barra-menu-clima', 360, 202],
    ]);
  });

  it.each([250, 1822])('a right click between tiles at x=%i opens the bar menu there', async (x) => {
    const b = await montarBarra(config);
    const faixa = b.el.querySelector<HTMLElement>('.widgets')!;
    const ev = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2, clientX: x });
    act(() => void faixa.dispatchEvent(ev));
    expect(ev.defaultPrevented).toBe(true);
    expect(menus(b)).toEqual([['barra-menu', 300, 193]]);
    expect(b.ponte.chamadasDe('abrir_painel')[0].centro).toBe(x);
  });

  it.each([
    ['Shift+F10 opens on the press', { key: 'F10', shiftKey: true }, 'keydown'],
    ['the context-menu key opens on the release', { key: 'ContextMenu' }, 'keyup'],
  ])('%s, once while held', async (_n, tecla, abre) => {
    const b = await montarBarra(config);
    const alvo = casca(b.el, 'clima').firstElementChild as HTMLElement;
    const enviar = (tipo: string, repeat = false) => {
      const ev = new KeyboardEvent(tipo, { bubbles: true, cancelable: true, repeat, ...tecla });
      act(() => void alvo.dispatchEvent(ev));
      return ev;
    };
    const primeiro = enviar('keydown');
    expect(primeiro.defaultPrevented).toBe(true);
    enviar('keydown', true);
    enviar('keydown', true);
    expect(menus(b).length).toBe(abre === 'keydown' ? 1 : 0);
    enviar('keyup');
    expect(menus(b)).toEqual([['barra-menu-clima', 360, 202]]);
  });

  it('panels asked for by a menu open on their tile; unknown subjects open nothing', async () => {
    const b = await montarBarra(config);
    await b.disparar('painel-do-menu-widget', { id: 'relogio', painel: 'opcoes-widget-relogio' });
    await b.disparar('painel-do-menu-widget', { id: 'relogio', painel: 'barra-menu-relogio' });
    await b.disparar('painel-do-menu-widget', { id: 'nao-existe', painel: 'relogio' });
    await b.disparar('painel-do-menu-widget', { id: 'clima', painel: 'outra-coisa' });
    await b.disparar('painel-do-menu-widget', { id: 'calculadora', painel: 'calculadora' });
    expect(menus(b)).toEqual([
      ['opcoes-widget-relogio', 480, 300],
      ['barra-menu-relogio', 360, 202],
    ]);
    await b.disparar('galeria-barra', null);
    expect(menus(b).at(-1)).toEqual(['galeria', 900, 580]);
  });
});

describe('edit mode', () => {
  let desfazer: () => void;
  beforeEach(() => {
    desfazer = instalarLayoutFalso();
  });
  afterEach(() => desfazer());

  const entrar = async () => {
    const b = await montarBarra(config);
    await b.disparar('editar-barra', null);
    await turno();
    return b;
  };
  const editando = (b: Awaited<ReturnType<typeof montarBarra>>) => !!b.el.querySelector('.widgets.editando');

  it('shows done, remove and add buttons, hides the settings button and focuses done', async () => {
    const b = await entrar();
    await act(async () => void (await new Promise((r) => requestAnimationFrame(() => r(null)))));
    expect(editando(b)).toBe(true);
    expect(b.el.querySelector('.engrenagem')).toBeNull();
    expect([...b.el.querySelectorAll<HTMLElement>('.editavel')].map((e) => e.dataset.id)).toEqual([
      'volume',
      'clima',
      'relogio',
    ]);
    expect(b.el.querySelector('.editavel[data-id="clima"] .tirar')!.getAttribute('aria-label')).toBe(
      'Tirar Clima da barra',
    );
    expect(document.activeElement?.classList.contains('concluir')).toBe(true);
    // No menus in edit mode.
    const alvo = b.el.querySelector('.editavel') as HTMLElement;
    act(() => void alvo.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 })));
    expect(menus(b)).toEqual([]);
  });

  it.each([
    ['Escape', (b: HTMLElement) => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })) && b],
    ['the done button', (b: HTMLElement) => (b.querySelector('.concluir') as HTMLButtonElement).click()],
    [
      'a click in place on the bar',
      (b: HTMLElement) => {
        const alvo = b.querySelector('.barra') as HTMLElement;
        alvo.dispatchEvent(ponteiro('pointerdown', { button: 0, clientX: 10, clientY: 10 }));
        alvo.dispatchEvent(ponteiro('pointerup', { button: 0, clientX: 12, clientY: 12 }));
      },
    ],
  ])('ends with %s', async (_n, acao) => {
    const b = await entrar();
    act(() => void acao(b.el));
    await turno();
    await esperar();
    expect(editando(b)).toBe(false);
    expect(b.ponte.chamadasDe('salvar_widgets')).toEqual([]);
  });

  it('a click on the add button opens the gallery and keeps edit mode', async () => {
    const b = await entrar();
    const add = b.el.querySelector('.adicionar') as HTMLButtonElement;
    act(() => {
      add.dispatchEvent(ponteiro('pointerdown', { button: 0, clientX: 1, clientY: 1 }));
      add.dispatchEvent(ponteiro('pointerup', { button: 0, clientX: 1, clientY: 1 }));
      add.click();
    });
    await turno();
    expect(editando(b)).toBe(true);
    expect(menus(b)).toEqual([['galeria', 900, 580]]);
  });

  it('the remove button saves the list without the tile', async () => {
    const b = await entrar();
    act(() => (b.el.querySelector('.editavel[data-id="clima"] .tirar') as HTMLButtonElement).click());
    await esperar();
    expect(b.ponte.chamadasDe('salvar_widgets')).toEqual([{ widgets: ['relogio', 'volume'] }]);
  });

  it('dragging a tile across its neighbour swaps them at once and saves once on release', async () => {
    const b = await entrar();
    const relogio = () => b.el.querySelector('.editavel[data-id="relogio"]') as HTMLElement;
    act(() => void relogio().dispatchEvent(ponteiro('pointerdown', { button: 0, clientX: pontoDe(0), clientY: 5 })));
    act(() => void relogio().dispatchEvent(ponteiro('pointermove', { clientX: pontoDe(1) + 1, clientY: 5 })));
    await esperar(2);
    expect([...b.el.querySelectorAll<HTMLElement>('.editavel')].map((e) => e.dataset.id).reverse()).toEqual([
      'clima',
      'relogio',
      'volume',
    ]);
    expect(relogio().classList.contains('arrastando')).toBe(true);
    act(() => void relogio().dispatchEvent(ponteiro('pointerup', { button: 0, clientX: pontoDe(1) + 1, clientY: 5 })));
    await turno();
    await esperar();
    expect(b.ponte.chamadasDe('salvar_widgets')).toEqual([{ widgets: ['clima', 'relogio', 'volume'] }]);
    expect(editando(b)).toBe(true);
  });

  it('pressing and releasing a tile in place ends edit mode without saving', async () => {
    const b = await entrar();
    const t = b.el.querySelector('.editavel[data-id="clima"]') as HTMLElement;
    act(() => {
      t.dispatchEvent(ponteiro('pointerdown', { button: 0, clientX: pontoDe(1), clientY: 5 }));
      t.dispatchEvent(ponteiro('pointermove', { clientX: pontoDe(1) + 1, clientY: 5 }));
      t.dispatchEvent(ponteiro('pointerup', { button: 0, clientX: pontoDe(1) + 1, clientY: 5 }));
    });
    await turno();
    await esperar();
    expect(b.ponte.chamadasDe('salvar_widgets')).toEqual([]);
    expect(editando(b)).toBe(false);
  });

  it('losing the focus ends it after 200 ms unless a panel is open', async () => {
    vi.useFakeTimers();
    const b = await montarBarra(config);
    await b.disparar('editar-barra', null);
    vi.spyOn(document, 'hasFocus').mockReturnValue(false);
    await b.disparar('cartao-aberto', { geracao: 1, aberto: true, esc: false, widget: 'galeria' });
    act(() => void window.dispatchEvent(new Event('blur')));
    await avancar(250);
    expect(editando(b)).toBe(true);
    await b.disparar('cartao-aberto', { geracao: 1, aberto: false, esc: false });
    await avancar(149);
    expect(editando(b)).toBe(true);
    await avancar(1);
    expect(editando(b)).toBe(false);
  });

  it('a panel closed with Escape gives the focus to done; edit mode ends only if the bar cannot take the focus', async () => {
    vi.useFakeTimers();
    let falha = false;
    const b = await montarBarra(config, { focar_barra: () => (falha ? Promise.reject('x') : null) });
    await b.disparar('editar-barra', null);
    vi.spyOn(document, 'hasFocus').mockReturnValue(false);
    await b.disparar('cartao-aberto', { geracao: 1, aberto: true, esc: false });
    await b.disparar('cartao-aberto', { geracao: 1, aberto: false, esc: true });
    await avancar(500);
    expect(editando(b)).toBe(true);
    expect(document.activeElement?.classList.contains('concluir')).toBe(true);
    falha = true;
    await b.disparar('cartao-aberto', { geracao: 2, aberto: true, esc: false });
    await b.disparar('cartao-aberto', { geracao: 2, aberto: false, esc: true });
    await avancar(0);
    expect(editando(b)).toBe(false);
  });
});

describe('dragging tiles outside edit mode', () => {
  let desfazer: () => void;
  beforeEach(() => {
    desfazer = instalarLayoutFalso();
  });
  afterEach(() => desfazer());

  it.each([
    ['4 px is a click: nothing saved, the click acts', 4, [], 1],
    ['5 px drags: the click is swallowed; back in place saves nothing', 5, [], 0],
    ['past the neighbour centre saves the swapped order once', 41, [{ widgets: ['clima', 'relogio', 'volume'] }], 0],
  ])('%s', async (_n, dx, salvos, cliques) => {
    const b = await montarBarra(config);
    const faixa = b.el.querySelector('.widgets') as HTMLElement;
    const tile = casca(b.el, 'relogio').firstElementChild as HTMLElement;
    act(() => void tile.dispatchEvent(ponteiro('pointerdown', { button: 0, clientX: pontoDe(0), clientY: 5 })));
    act(() => void faixa.dispatchEvent(ponteiro('pointermove', { clientX: pontoDe(0) + dx, clientY: 5 })));
    await esperar(2);
    act(() => void faixa.dispatchEvent(ponteiro('pointerup', { button: 0, clientX: pontoDe(0) + dx, clientY: 5 })));
    let chegou = 0;
    const contar = () => chegou++;
    tile.addEventListener('click', contar);
    act(() => void tile.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true })));
    tile.removeEventListener('click', contar);
    await esperar();
    expect(b.ponte.chamadasDe('salvar_widgets')).toEqual(salvos);
    expect(tile.classList.contains('puxado')).toBe(false);
    expect(chegou).toBe(cliques);
  });
});
