// The shortcut tiles and the keep-awake switch over a fake back end, in both languages.
import { h } from 'preact';
import { act } from 'preact/test-utils';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';
import type { ItemMenu } from '../../../../web/src/ladrilho/itens';
import { useAcoesConhecidas } from '../../../../web/src/ladrilho/disponiveis';
import { assentar, definicao, idioma, passar, montarCom, texto } from './ajuda';

const config = { idioma: 'pt-BR' as const, widgets: ['terminal', 'acordado'] };
const props = { leitura: {} as never, opcoes: {}, config };

let itens: ItemMenu[] = [];
function Menu({ id }: { id: string }) {
  useAcoesConhecidas(); // as the tile menu does: built again when the available actions are known
  const w = definicao(id);
  itens = w.useAcoesMenu!(config, w);
  return null;
}

async function clicar(el: Element | null) {
  await act(async () => (el as HTMLElement).click());
  await assentar();
}

beforeEach(() => {
  vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('atalhos do sistema', () => {
  it.each([
    ['terminal', 'terminal', 'Abrir o terminal', 'Open the terminal'],
    ['area-de-trabalho', 'area-de-trabalho', 'Mostrar a área de trabalho', 'Show desktop'],
    ['captura', 'captura', 'Capturar uma parte da tela', 'Capture part of the screen'],
    ['busca', 'busca', doSistema('computador.busca', 'pt'), doSistema('computador.busca', 'en')],
    [
      'gerenciador',
      'gerenciador',
      doSistema('computador.abrirGerenciador', 'pt'),
      doSistema('computador.abrirGerenciador', 'en'),
    ],
    ['nao-perturbe', 'nao-perturbe', 'Abrir Não perturbe', 'Open Do not disturb'],
    ['luz-noturna', 'luz-noturna', 'Abrir Luz noturna', 'Open Night light'],
    ['hotspot', 'hotspot', 'Abrir Ponto de acesso móvel', 'Open Mobile hotspot'],
  ])('%s runs acao_windows %s from the tile and the menu', async (id, qual, pt, en) => {
    const m = await montarCom({ acao_windows: () => null }, h(definicao(id).Compacto, props));
    const botao = m.el.querySelector('button')!;
    expect(botao.getAttribute('aria-label')).toBe(pt);
    await clicar(botao);
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual }]);
    m.desmontar();

    idioma('en');
    const menu = await montarCom({ acao_windows: () => null }, h(Menu, { id }));
    expect(itens.map((i) => [i.id, i.texto])).toEqual([['executar', en]]);
    await act(async () => void itens[0].agir!());
    expect(menu.ponte.chamadasDe('acao_windows')).toEqual([{ qual }]);
    menu.desmontar();
  });

  it.each([
    ['nao-perturbe', 'pt-BR', 'Não disponível neste sistema', 'Não instalado'],
    ['luz-noturna', 'en', 'Not available on this system', 'Not installed'],
    ['hotspot', 'pt-BR', 'Não disponível neste sistema', 'Não instalado'],
  ] as const)(
    '%s: with nothing on this system to open, a press asks nothing and the tile says why (%s)',
    async (id, lingua, aviso, nota) => {
      idioma(lingua);
      const ponte = { acoes_windows_disponiveis: () => ({ [id]: false }), acao_windows: () => null };
      const m = await montarCom(ponte, h(definicao(id).Compacto, props));
      await clicar(m.el.querySelector('button'));
      const botao = m.el.querySelector('button')!;
      expect(m.ponte.chamadasDe('acao_windows')).toEqual([]);
      expect(botao.classList.contains('falhou')).toBe(true);
      expect(botao.getAttribute('title')).toBe(aviso);
      expect(texto(m.el.querySelector('[role="alert"]'))).toBe(aviso);
      m.desmontar();

      const menu = await montarCom(ponte, h(Menu, { id }));
      await assentar();
      expect(itens.map((i) => [i.id, !!i.desabilitado, i.nota])).toEqual([['executar', true, nota]]);
      menu.desmontar();
    },
  );

  it('a refused action is not shown on the tile', async () => {
    const m = await montarCom(
      { acao_windows: () => Promise.reject(new Error('ação desconhecida')) },
      h(definicao('terminal').Compacto, props),
    );
    await clicar(m.el.querySelector('button'));
    const botao = m.el.querySelector('button')!;
    expect(botao.classList.contains('falhou')).toBe(false);
    expect(botao.getAttribute('title')).toBe('Abrir o terminal');
    m.desmontar();
  });
});

describe('manter acordado', () => {
  it('shows nothing until read, then switches at once and takes the reply', async () => {
    let estado = false;
    let responder: ((v: boolean) => void) | null = null;
    const m = await montarCom(
      {
        manter_acordado: (a) => {
          if (a.ligar === undefined || a.ligar === null) return estado;
          return new Promise<boolean>((r) => {
            responder = (v) => {
              estado = v;
              r(v);
            };
          });
        },
      },
      h(definicao('acordado').Compacto, props),
    );
    const botao = () => m.el.querySelector('button');
    expect(botao()?.getAttribute('aria-pressed')).toBe('false');
    expect(botao()?.getAttribute('aria-label')).toBe(doSistema('atalhos.acordadoDesligado', 'pt'));
    await clicar(botao());
    expect(botao()?.getAttribute('aria-pressed')).toBe('true'); // before the reply
    expect(botao()?.getAttribute('aria-label')).toBe(doSistema('atalhos.acordadoLigado', 'pt'));
    expect(m.ponte.chamadasDe('manter_acordado')).toContainEqual({ ligar: true });
    await act(async () => responder!(true));
    await assentar();
    await passar(5000);
    expect(botao()?.getAttribute('aria-pressed')).toBe('true');
    m.desmontar();
  });

  it('a refused switch keeps the shown state until the next poll', async () => {
    const m = await montarCom(
      { manter_acordado: (a) => (a.ligar === undefined ? false : Promise.reject(new Error('sem logind'))) },
      h(definicao('acordado').Compacto, props),
    );
    await clicar(m.el.querySelector('button'));
    expect(m.el.querySelector('button')?.getAttribute('aria-pressed')).toBe('true');
    await passar(5000);
    expect(m.el.querySelector('button')?.getAttribute('aria-pressed')).toBe('false');
    m.desmontar();
  });

  it('menu item follows the state and is disabled until read', async () => {
    let estado: boolean | null = null;
    const m = await montarCom(
      { manter_acordado: (a) => (a.ligar === undefined ? (estado ?? new Promise(() => {})) : a.ligar) },
      h(Menu, { id: 'acordado' }),
    );
    expect(itens.map((i) => [i.id, i.texto, !!i.desabilitado])).toEqual([
      ['alternar-acordado', 'Manter acordado', true],
    ]);
    m.desmontar();
    estado = true;
    const m2 = await montarCom(
      { manter_acordado: (a) => (a.ligar === undefined ? estado : a.ligar) },
      h(Menu, { id: 'acordado' }),
    );
    expect(itens.map((i) => [i.texto, !!i.desabilitado])).toEqual([
      [doSistema('menu.widget.desativarAcordado', 'pt'), false],
    ]);
    await act(async () => void itens[0].agir!());
    expect(m2.ponte.chamadasDe('manter_acordado')).toContainEqual({ ligar: false });
    m2.desmontar();
  });
});
