import { h, render } from 'preact';
import { act } from 'preact/test-utils';
import { LadrilhoWidget } from '../../../../web/src/ladrilho/LadrilhoWidget';
import type { ItemMenu } from '../../../../web/src/ladrilho/itens';
import { iconeConexao, nomeConexao, type Conexoes } from '../../../../web/src/widgets/conexoes/logica';
import { assentar, definicao, idioma, texto, montarCom } from './ajuda';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';

const config = { idioma: 'pt-BR' as const, widgets: ['conexoes', 'wifi', 'bluetooth', 'modo-aviao'] };

const tile = (id: string) => h(LadrilhoWidget, { widget: definicao(id), config });
const painel = (id: string) => h(definicao(id).Painel!, { leitura: {} as never, opcoes: {}, config });
async function clicar(el: Element | null) {
  await act(async () => (el as HTMLElement).click());
  await assentar();
}
let itens: ItemMenu[] = [];
function Menu({ id }: { id: string }) {
  const w = definicao(id);
  itens = w.useAcoesMenu!(config, w);
  return null;
}

const wifiSemInternet: Conexoes = {
  wifi: true,
  bluetooth: false,
  rede: { tipo: 'wifi', nome: 'Casa', sinal: 3, internet: false },
};
const cabo: Conexoes = { wifi: null, bluetooth: null, rede: { tipo: 'cabo', nome: '', sinal: null, internet: true } };
const semRadios: Conexoes = { wifi: null, bluetooth: null, rede: null };

describe('connection name and icon', () => {
  it.each([
    ['no network', semRadios, { chave: 'conexoes.semRede' }, 'globo'],
    ['wired without a name', cabo, { chave: 'conexoes.cabo' }, 'globo'],
    ['wi-fi with its name', wifiSemInternet, { nome: 'Casa' }, 'wifi'],
    [
      'mobile without a name',
      { wifi: false, bluetooth: null, rede: { tipo: 'outra', nome: '', sinal: null, internet: true } },
      { chave: 'conexoes.conectado' },
      'wifiDesligado',
    ],
    ['wi-fi on, offline', { wifi: true, bluetooth: null, rede: null }, { chave: 'conexoes.semRede' }, 'globo'],
  ] as const)('%s', (_n, c, nome, icone) => {
    expect(nomeConexao(c as Conexoes)).toEqual(nome);
    expect(iconeConexao(c as Conexoes)).toBe(icone);
  });
});

describe('connection widgets', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it('network tile: no internet label, radio switches, and one switch call per quick double click', async () => {
    let soltar: (c: Conexoes) => void = () => {};
    const m = await montarCom(
      {
        conexoes: () => wifiSemInternet,
        conexoes_definir: () => new Promise<Conexoes>((r) => (soltar = r)),
      },
      tile('conexoes'),
    );
    const l = m.el.querySelector('.ladrilho.conexoes')!;
    expect(l.classList.contains('sem-internet')).toBe(true);
    expect(texto(l.querySelector('.ladrilho-rotulo'))).toBe('Sem internet');
    expect(l.querySelector('.widget-abre')!.getAttribute('aria-label')).toBe('Conexões, Casa');
    const chaves = [...l.querySelectorAll('[role="switch"]')];
    expect(chaves.map((c) => [c.getAttribute('aria-label'), c.getAttribute('aria-checked')])).toEqual([
      ['Wi-Fi', 'true'],
      ['Bluetooth', 'false'],
    ]);
    await clicar(chaves[0]);
    await clicar(chaves[0]);
    expect(m.ponte.chamadasDe('conexoes_definir')).toEqual([{ qual: 'wifi', ligar: false }]);
    await act(async () => soltar({ ...wifiSemInternet, wifi: false }));
    await assentar();
    expect(l.querySelector('[role="switch"]')!.getAttribute('aria-checked')).toBe('false');
    m.desmontar();
  });

  it('a refused switch shows the radio error and reads the state again', async () => {
    const m = await montarCom(
      {
        conexoes: () => wifiSemInternet,
        conexoes_definir: () => Promise.reject('O Windows não deixou mudar o rádio.'),
      },
      tile('conexoes'),
    );
    const antes = m.ponte.chamadasDe('conexoes').length;
    await clicar(m.el.querySelectorAll('[role="switch"]')[1]);
    expect(texto(m.el.querySelector('.conexoes-erro'))).toBe(doSistema('conexoes.erroRadio', 'pt'));
    expect(m.el.querySelector('[role="switch"]')!.getAttribute('title')).toBe(doSistema('conexoes.erroRadio', 'pt'));
    expect(m.ponte.chamadasDe('conexoes').length).toBe(antes + 1);
    m.desmontar();
  });

  it('panel: rows, signal text, settings links; wired and no-radio machines in English', async () => {
    const m = await montarCom({ conexoes: () => wifiSemInternet, conexoes_ajustes: () => null }, painel('conexoes'));
    expect(texto(m.el.querySelector('.conexoes-rede .painel-linha-subtitulo'))).toBe('Sem internet · sinal 3 de 5');
    await clicar(m.el.querySelector('.conexoes-bluetooth .conexoes-ajustes'));
    expect(m.ponte.chamadasDe('conexoes_ajustes')).toEqual([{ qual: 'bluetooth' }]);
    m.desmontar();

    idioma('en');
    const c = await montarCom({ conexoes: () => cabo }, painel('conexoes'));
    expect(texto(c.el.querySelector('.conexoes-rede .painel-linha-titulo'))).toBe('Ethernet');
    expect(texto(c.el.querySelector('.conexoes-rede .painel-linha-subtitulo'))).toBe('Connected to the internet');
    expect(texto(c.el.querySelector('.conexoes-sem-radios'))).toBe(doSistema('conexoes.semRadios', 'en'));
    expect(c.el.querySelector('.conexoes-wifi')).toBeNull();
    c.desmontar();
  });

  it('wifi and bluetooth tiles: toggle, and the no-radio tile opens the network page', async () => {
    const m = await montarCom(
      { conexoes: () => wifiSemInternet, conexoes_definir: () => wifiSemInternet, conexoes_ajustes: () => null },
      h('div', null, tile('wifi'), tile('bluetooth')),
    );
    const [w, b] = [...m.el.querySelectorAll('.interruptor-ladrilho')];
    expect([w.getAttribute('title'), w.getAttribute('aria-pressed')]).toEqual(['Wi-Fi: Ligado', 'true']);
    expect(b.getAttribute('title')).toBe('Bluetooth: Desligado');
    await clicar(b);
    expect(m.ponte.chamadasDe('conexoes_definir')).toEqual([{ qual: 'bluetooth', ligar: true }]);
    m.desmontar();

    const s = await montarCom({ conexoes: () => semRadios, conexoes_ajustes: () => null }, tile('wifi'));
    const botao = s.el.querySelector('.conexoes-sem-radio')!;
    expect(botao.getAttribute('title')).toBe(doSistema('conexoes.semRadios', 'pt'));
    expect(texto(botao.querySelector('.ladrilho-valor'))).toBe('Não há');
    await clicar(botao);
    expect(s.ponte.chamadasDe('conexoes_ajustes')).toEqual([{ qual: 'rede' }]);
    s.desmontar();
  });

  it('airplane tile: optimistic toggle, put back on refusal, unavailable without radios', async () => {
    let recusar = false;
    const m = await montarCom(
      {
        modo_aviao: (a) =>
          a.ligar == null ? false : recusar ? Promise.reject('O Windows não deixou mudar os rádios.') : a.ligar,
      },
      tile('modo-aviao'),
    );
    const b = () => m.el.querySelector('.interruptor-ladrilho')!;
    expect(b().getAttribute('title')).toBe('Modo avião: Desligado');
    await clicar(b());
    expect(b().getAttribute('aria-pressed')).toBe('true');
    recusar = true;
    await clicar(b());
    expect(b().getAttribute('aria-pressed')).toBe('true');
    expect(m.ponte.chamadasDe('modo_aviao').filter((a) => a.ligar != null)).toEqual([
      { ligar: true },
      { ligar: false },
    ]);
    m.desmontar();

    const s = await montarCom({ modo_aviao: () => null }, tile('modo-aviao'));
    expect(s.el.querySelector('.ladrilho-indisponivel')!.getAttribute('title')).toBe(
      doSistema('conexoes.semRadios', 'pt'),
    );
    s.desmontar();
  });

  it('menus open the matching settings', async () => {
    const m = await montarCom({ conexoes_ajustes: () => null, acao_windows: () => null }, h('div', null));
    for (const [id, esperado] of [
      ['wifi', ['conexoes_ajustes', { qual: 'wifi' }]],
      ['bluetooth', ['conexoes_ajustes', { qual: 'bluetooth' }]],
      ['conexoes', ['acao_windows', { qual: 'rede' }]],
      ['modo-aviao', ['acao_windows', { qual: 'rede' }]],
    ] as const) {
      await act(async () => render(h(Menu, { id }), m.el));
      expect(itens.map((i) => i.id)).toEqual(['abrir-rede']);
      await act(async () => void itens[0].agir!());
      expect(m.ponte.chamadasDe(esperado[0]).at(-1)).toEqual(esperado[1]);
    }
    m.desmontar();
  });
});
