// The recent files, camera, keyboard-language and desktop-icons tiles over a fake back end.
import { h } from 'preact';
import { act } from 'preact/test-utils';
import type { ItemMenu } from '../../../../web/src/ladrilho/itens';
import { tempoRelativo } from '../../../../web/src/widgets/recentes/logica';
import { nomeDoIdioma, partesDoTeclado } from '../../../../web/src/widgets/computador/logica';
import { assentar, definicao, idioma, passar, texto, montarCom } from './ajuda';

const config = { idioma: 'pt-BR' as const, widgets: ['recentes', 'camera', 'teclado', 'icones-area'] };
const props = { leitura: {} as never, opcoes: {}, config };
const agora = Date.parse('2026-12-14T10:00:00Z');

let itens: ItemMenu[] = [];
function Menu({ id }: { id: string }) {
  const w = definicao(id);
  itens = w.useAcoesMenu!(config, w);
  return null;
}

async function clicar(el: Element | null | undefined) {
  await act(async () => (el as HTMLElement).click());
  await assentar();
}

/** A command whose reads answer `ler()` and whose writes wait until `soltar` is called. */
function pendente<T>(ler: () => T) {
  const esperando: ((v: unknown) => void)[] = [];
  return {
    tratador: (escrita: (a: Record<string, unknown>) => boolean) => (a: Record<string, unknown>) =>
      escrita(a) ? new Promise((r) => esperando.push(r)) : ler(),
    soltar: async (v: unknown) => {
      await act(async () => esperando.shift()!(v));
      await assentar();
    },
  };
}

beforeEach(() => {
  vi.useFakeTimers({ now: agora });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('arquivos recentes', () => {
  it.each([
    [0, 'pt-BR', 'este minuto'],
    [5 * 60_000, 'en-US', '5 minutes ago'],
    [59 * 60_000, 'en-US', '59 minutes ago'],
    [60 * 60_000, 'en-US', '1 hour ago'],
    [23 * 3600_000, 'pt-BR', 'há 23 horas'],
    [24 * 3600_000, 'en-US', 'yesterday'],
    [3 * 86400_000, 'pt-BR', 'há 3 dias'],
  ])('%d ms ago in %s reads %s', (antes, formato, esperado) => {
    expect(tempoRelativo(agora - antes, agora, formato)).toBe(esperado);
  });

  const lista = [
    { nome: 'Relatório.odt', quando: agora - 5 * 60_000 },
    { nome: 'fotos', quando: agora - 2 * 86400_000 },
  ];

  it('tile shows the newest name (kept as a hint), or the empty text', async () => {
    const m = await montarCom({ recentes: () => lista }, h(definicao('recentes').Compacto, props));
    expect(texto(m.el)).toContain('Relatório.odt');
    expect(m.el.querySelector('[title="Relatório.odt"]')).not.toBeNull();
    m.desmontar();
    idioma('en');
    const vazia = await montarCom({ recentes: () => [] }, h(definicao('recentes').Compacto, props));
    expect(texto(vazia.el)).toContain('Nothing opened recently');
    vazia.desmontar();
  });

  it('panel opens an item by name and closes without waiting; a refusal shows nothing', async () => {
    const m = await montarCom(
      {
        recentes: () => lista,
        abrir_recente: () => Promise.reject(new Error('não está mais nos recentes')),
        fechar_painel: () => null,
      },
      h(definicao('recentes').Painel!, props),
    );
    const botoes = [...m.el.querySelectorAll('button')];
    expect(botoes.map((b) => texto(b))).toEqual(['Relatório.odthá 5 minutos', 'fotosanteontem']);
    await clicar(botoes[1]);
    expect(m.ponte.chamadasDe('abrir_recente')).toEqual([{ nome: 'fotos' }]);
    expect(m.ponte.chamadasDe('fechar_painel')).toEqual([{}]);
    expect(texto(m.el)).not.toContain('não está');
    m.desmontar();
    const vazia = await montarCom({ recentes: () => [] }, h(definicao('recentes').Painel!, props));
    expect(texto(vazia.el)).toBe('Nada aberto recentemente');
    vazia.desmontar();
  });

  it('menu opens the newest item, disabled until the list has one', async () => {
    const vazia = await montarCom({ recentes: () => [] }, h(Menu, { id: 'recentes' }));
    expect(itens.map((i) => [i.id, i.texto, i.desabilitado])).toEqual([
      ['abrir-recente', 'Abrir arquivo mais recente', true],
    ]);
    vazia.desmontar();
    const m = await montarCom(
      { recentes: () => lista, abrir_recente: () => null, fechar_painel: () => null },
      h(Menu, { id: 'recentes' }),
    );
    expect(itens[0].desabilitado).toBe(false);
    await act(async () => void itens[0].agir!());
    expect(m.ponte.chamadasDe('abrir_recente')).toEqual([{ nome: 'Relatório.odt' }]);
    m.desmontar();
  });
});

describe('câmera', () => {
  it('unreadable consent gives the settings shortcut', async () => {
    const m = await montarCom({ camera: () => null, acao_windows: () => null }, h(definicao('camera').Compacto, props));
    const b = m.el.querySelector('button')!;
    expect(b.getAttribute('aria-label')).toBe('Abrir configurações da câmera');
    await clicar(b);
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'camera' }]);
    expect(m.ponte.chamadasDe('camera')).toEqual([{}]);
    m.desmontar();
  });

  it('unreadable consent and nothing to open the camera settings: a press asks nothing and says why', async () => {
    const m = await montarCom(
      { camera: () => null, acao_windows: () => null, acoes_windows_disponiveis: () => ({ camera: false }) },
      h(definicao('camera').Compacto, props),
    );
    await clicar(m.el.querySelector('button'));
    const b = m.el.querySelector('button')!;
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([]);
    expect(b.classList.contains('falhou')).toBe(true);
    expect(texto(m.el.querySelector('[role="alert"]'))).toBe('Não disponível neste sistema');
    m.desmontar();
  });

  it('switches at once, takes the reply, and goes back when the write is refused', async () => {
    let permitida = false;
    const p = pendente(() => permitida);
    const m = await montarCom(
      { camera: p.tratador((a) => typeof a.liberar === 'boolean') },
      h(definicao('camera').Compacto, props),
    );
    const b = () => m.el.querySelector('button')!;
    expect([b().getAttribute('aria-pressed'), b().getAttribute('aria-label'), texto(b())]).toEqual([
      'false',
      'Liberar a câmera para os apps',
      'CâmeraBloqueada',
    ]);
    await clicar(b());
    expect(b().getAttribute('aria-pressed')).toBe('true');
    expect(m.ponte.chamadasDe('camera')).toContainEqual({ liberar: true });
    permitida = true;
    await p.soltar(true);
    expect([b().getAttribute('aria-label'), texto(b())]).toEqual(['Bloquear a câmera para os apps', 'CâmeraLiberada']);

    m.desmontar();

    const recusa = await montarCom(
      {
        camera: (a) =>
          a.liberar === undefined ? true : Promise.reject(new Error('O Windows não deixou mudar a câmera.')),
      },
      h(definicao('camera').Compacto, props),
    );
    await clicar(recusa.el.querySelector('button'));
    expect(recusa.el.querySelector('button')!.getAttribute('aria-pressed')).toBe('true');
    expect(recusa.el.querySelector('button')!.classList.contains('falhou')).toBe(false);
    recusa.desmontar();
  });

  it('menu opens the camera settings, in English', async () => {
    idioma('en');
    const m = await montarCom({ acao_windows: () => null }, h(Menu, { id: 'camera' }));
    expect(itens.map((i) => [i.id, i.texto])).toEqual([['abrir-camera', 'Camera settings']]);
    await act(async () => void itens[0].agir!());
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'camera' }]);
    m.desmontar();
  });
});

describe('idioma do teclado', () => {
  it.each([
    ['pt-BR', { lingua: 'PT', regiao: 'BR' }],
    ['es-419', { lingua: 'ES', regiao: '419' }],
    ['ar', { lingua: 'AR', regiao: null }],
    ['', null],
  ])('%s splits as %o', (nome, esperado) => {
    expect(partesDoTeclado(nome)).toEqual(esperado);
  });

  it.each([
    ['pt-BR', 'pt-BR', 'português (Brasil)'],
    ['pt-BR', 'en-US', 'Brazilian Portuguese'],
    ['br', 'en-US', 'Breton'],
    ['not a tag', 'en-US', 'not a tag'],
  ])('%s in %s is named %s', (nome, formato, esperado) => {
    expect(nomeDoIdioma(nome, formato)).toBe(esperado);
  });

  it('shows the language with a small region, switches and reads again 400 ms later; empty hides it', async () => {
    let layout = 'pt-BR';
    const m = await montarCom(
      {
        teclado: () => layout,
        acao_windows: () => {
          layout = 'en-US';
          return null;
        },
      },
      h(definicao('teclado').Compacto, props),
    );
    const b = () => m.el.querySelector('button')!;
    expect(texto(b())).toBe('PTBR');
    expect(b().querySelector('small')!.textContent).toBe('BR');
    expect(b().getAttribute('aria-label')).toBe('Teclado em português (Brasil). Clique para trocar.');
    await clicar(b());
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'trocar-teclado' }]);
    const lidas = m.ponte.chamadasDe('teclado').length;
    await passar(399);
    expect(m.ponte.chamadasDe('teclado')).toHaveLength(lidas);
    await passar(1);
    expect(texto(b())).toBe('ENUS');
    layout = '';
    await passar(1500);
    expect(m.el.innerHTML).toBe('');
    m.desmontar();
  });
});

describe('ícones da área de trabalho', () => {
  it('hidden while unknown (null); its menu item is disabled', async () => {
    const m = await montarCom({ icones_area: () => null }, h(definicao('icones-area').Compacto, props));
    expect(m.el.innerHTML).toBe('');
    m.desmontar();
    const menu = await montarCom({ icones_area: () => null }, h(Menu, { id: 'icones-area' }));
    expect(itens.map((i) => [i.id, i.texto, i.desabilitado])).toEqual([
      ['alternar-icones', 'Mostrar ícones da área de trabalho', true],
    ]);
    menu.desmontar();
  });

  it('switches at once, runs the action and reads again 300 ms after it settles, even on failure', async () => {
    let mostrados = true;
    const m = await montarCom(
      {
        icones_area: () => mostrados,
        acao_windows: () => Promise.reject(new Error('indisponível')),
      },
      h(definicao('icones-area').Compacto, props),
    );
    const b = () => m.el.querySelector('button')!;
    expect([b().getAttribute('aria-pressed'), b().getAttribute('aria-label')]).toEqual([
      'true',
      'Esconder ícones da área de trabalho',
    ]);
    await clicar(b());
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'icones' }]);
    expect(b().getAttribute('aria-pressed')).toBe('false');
    await passar(300);
    // The action failed: the state read back replaces the optimistic one.
    expect(b().getAttribute('aria-pressed')).toBe('true');
    mostrados = false;
    await passar(5000);
    expect(b().getAttribute('aria-label')).toBe('Mostrar ícones da área de trabalho');
    m.desmontar();

    idioma('en');
    const menu = await montarCom({ icones_area: () => true, acao_windows: () => null }, h(Menu, { id: 'icones-area' }));
    expect(itens.map((i) => [i.texto, i.desabilitado])).toEqual([['Hide desktop icons', false]]);
    menu.desmontar();
  });

  it('keyboard menu switches the layout', async () => {
    const m = await montarCom({ acao_windows: () => null }, h(Menu, { id: 'teclado' }));
    expect(itens.map((i) => [i.id, i.texto])).toEqual([['trocar-teclado', 'Trocar idioma do teclado']]);
    await act(async () => void itens[0].agir!());
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'trocar-teclado' }]);
    m.desmontar();
  });
});
