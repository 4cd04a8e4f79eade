// The money widgets' tiles, panels and menus over the recorded answers, in both languages: what
// each shows with data, before data and after a failure, the converter's arithmetic, the coin
// choice it saves, and the stock widgets' key states.
import { h } from 'preact';
import { act } from 'preact/test-utils';
import type { Configuracao } from '../../../../web/src/config/tipos';
import { lerWidget } from '../../../../web/src/leitura/leitura';
import type { Leitura } from '../../../../web/src/leitura/tipos';
import type { ItemMenu } from '../../../../web/src/registro/tipos';
import { assentar, definicao, digitar, idioma, montar, type Montado } from './ajuda';
import { respostasGravadas, servidor } from './dinheiro-ajuda';

const AGORA = Date.parse('2026-12-14T12:00:00Z');
const config = { opcoesWidgets: { cripto: { moedas: ['BTC', 'ETH'] } } } as unknown as Configuracao;
/** The element's texts, one per text node, joined by a blank (as a reader hears separate cells). */
function texto(el: Node | null | undefined): string {
  const partes: string[] = [];
  const andar = (n: Node) => {
    if (n.nodeType === 3) partes.push(n.textContent ?? '');
    else n.childNodes.forEach(andar);
  };
  if (el) andar(el);
  return partes
    .join(' ')
    .replace(/[\s\u00a0]+/g, ' ')
    .trim();
}
const $ = (el: Element, s: string) => el.querySelector(s);

function leitura(dados: unknown, extra: Partial<Leitura> = {}): Leitura {
  return { dados, erro: null, atualizadoEm: AGORA, antigo: false, carregando: false, tentarDeNovo: vi.fn(), ...extra };
}

/** The recorded read of a widget, as its views receive it. */
async function lido(id: string, opcoes: Record<string, unknown> = {}): Promise<unknown> {
  await montar(h('div', null), config, { widget_http: servidor(respostasGravadas()) });
  return (await lerWidget(definicao(id), config, opcoes)).dados;
}

const abertos: Montado[] = [];
async function vista(id: string, parte: 'Compacto' | 'Painel', l: Leitura, comandos = {}) {
  const w = definicao(id);
  const m = await montar(h(w[parte]!, { leitura: l, opcoes: {}, config }), config, {
    widget_http: servidor(respostasGravadas()),
    ...comandos,
  });
  abertos.push(m);
  return m;
}

async function menu(id: string): Promise<ItemMenu[]> {
  const w = definicao(id);
  let itens: ItemMenu[] = [];
  function Menu() {
    itens = w.useAcoesMenu!(config, w);
    return null;
  }
  abertos.push(
    await montar(h(Menu, null), config, { widget_http: servidor(respostasGravadas()), segredo_existe: () => false }),
  );
  await assentar();
  return itens;
}

beforeEach(() => {
  vi.useFakeTimers({ now: AGORA, toFake: ['Date'] });
  idioma('pt-BR');
});
afterEach(() => {
  while (abertos.length) abertos.pop()!.desmontar();
  vi.useRealTimers();
});

describe('currencies', () => {
  it.each([
    [
      'pt-BR',
      'US$ · 11/12/2026',
      'Dólar: PTAX de venda de 11/12/2026',
      'Últimos 20 dias úteis: -1,6%',
      'Fonte: Banco Central do Brasil.',
    ],
    [
      'en',
      'US$ · 12/11/2026',
      'US dollar: PTAX selling rate of 12/11/2026',
      'Last 20 business days: -1.6%',
      'Source: Central Bank of Brazil.',
    ],
  ] as const)('%s: tile and panel of the recorded dollar', async (lingua, rotulo, dica, dias, fonte) => {
    const d = await lido('dolar');
    idioma(lingua);
    const tile = await vista('dolar', 'Compacto', leitura(d));
    const l = $(tile.el, '.ladrilho.dn-moeda')!;
    expect(texto($(l, '.ladrilho-rotulo'))).toBe(rotulo);
    expect($(l, '.ladrilho-rotulo')!.classList.contains('so-grande')).toBe(true);
    expect(l.getAttribute('title')).toBe(dica);
    // 5.3891 → 5.4123, always in reais.
    expect(texto($(l, '.ladrilho-valor'))).toBe(lingua === 'en' ? 'R$ 5,41 +0.4%' : 'R$ 5,41 +0,4%');
    expect($(l, '.variacao.sobe svg')).not.toBeNull();

    const painel = await vista('dolar', 'Painel', leitura(d));
    const c = $(painel.el, '.painel-cartao.dn-painel')!;
    expect(texto($(c, '.dn-valor'))).toBe('R$ 5,4123');
    expect(texto(c)).toContain(dica);
    expect(texto(c)).toContain(dias);
    expect(texto($(c, '.dn-fonte'))).toBe(fonte);
    expect($(c, 'svg.mini-grafico')!.getAttribute('width')).toBe('260');
  });

  it('no badge for a change under 0.05%; one value says “Último dia útil”', async () => {
    const d = { valor: 5.0024, data: '11/12/2026', historico: [5, 5.0024] };
    const tile = await vista('euro', 'Compacto', leitura(d));
    expect($(tile.el, '.variacao')).toBeNull();
    const painel = await vista('euro', 'Painel', leitura({ valor: 5, data: '11/12/2026', historico: [5] }));
    expect(texto(painel.el)).toContain('Último dia útil: +0,0%');
  });

  it('before data: a dash on the tile, loading or the failure in the panel', async () => {
    const tile = await vista('libra', 'Compacto', leitura(null));
    expect(texto($(tile.el, '.ladrilho-valor'))).toBe('—');
    expect(texto($(tile.el, '.ladrilho-rotulo'))).toBe('£ · —');
    expect($(tile.el, '.ladrilho')!.getAttribute('title')).toBeNull();
    expect(texto((await vista('libra', 'Painel', leitura(null))).el)).toBe('Carregando…');
    expect(texto((await vista('libra', 'Painel', leitura(null, { erro: 'sem conexão' }))).el)).toBe(
      'Sem cotação no momento.',
    );
  });
});

describe('rates', () => {
  it.each([
    ['selic', 'Selic', '15,00%', 'Selic · 12/12/2026'],
    ['ipca', 'IPCA 12 meses', '4,68%', 'IPCA 12 meses · 01/11/2026'],
  ])('%s tile', async (id, rotulo, valor, dica) => {
    const m = await vista(id, 'Compacto', leitura(await lido(id)));
    const l = $(m.el, '.ladrilho.dn-taxa')!;
    expect([texto($(l, '.ladrilho-rotulo')), texto($(l, '.ladrilho-valor')), l.getAttribute('title')]).toEqual([
      rotulo,
      valor,
      dica,
    ]);
    expect(definicao(id).Painel).toBeUndefined();
  });
});

describe('converter', () => {
  it('tile shows the dollar; panel converts the typed amount through reais', async () => {
    const d = await lido('conversor');
    const tile = await vista('conversor', 'Compacto', leitura(d));
    expect(texto($(tile.el, '.ladrilho-valor'))).toBe('US$ 1 = R$ 5,41');
    const p = await vista('conversor', 'Painel', leitura(d));
    const linhas = () => [...p.el.querySelectorAll('.dn-conversoes li')].map(texto);
    expect(document.activeElement).toBe($(p.el, 'input.dn-valor-campo'));
    expect(linhas()).toEqual(['BRL R$ 541,23', 'EUR € 85,66', 'GBP £ 75,16']);
    await digitar($(p.el, 'input.dn-valor-campo') as HTMLInputElement, '1.234,5');
    expect(linhas()[0]).toBe('BRL R$ 6.681,48');
    await act(async () => {
      const s = $(p.el, 'select') as HTMLSelectElement;
      s.value = 'BRL';
      s.dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect(linhas()).toEqual(['USD US$ 228,09', 'EUR € 195,39', 'GBP £ 171,43']);
    expect(texto($(p.el, '.dn-fonte'))).toBe('PTAX do Banco Central de 11/12/2026.');
  });

  it('a missing rate shows a dash', async () => {
    const d = { dolar: NaN, euro: 6, libra: NaN, data: '' };
    expect(texto($((await vista('conversor', 'Compacto', leitura(d))).el, '.ladrilho-valor'))).toBe('—');
    const p = await vista('conversor', 'Painel', leitura(d));
    expect([...p.el.querySelectorAll('.dn-conversoes li')].map(texto)).toEqual(['BRL —', 'EUR —', 'GBP —']);
  });
});

describe('crypto', () => {
  it('one tile per coin, the chart on the first; a dash before data', async () => {
    const m = await vista('cripto', 'Compacto', leitura(await lido('cripto', { moedas: ['BTC', 'ETH'] })));
    const tiles = [...m.el.querySelectorAll('.ladrilhos .ladrilho.dn-cripto')];
    expect(tiles.map((l) => texto($(l, '.ladrilho-rotulo')))).toEqual(['BTC', 'ETH']);
    expect(tiles.map((l) => texto($(l, '.ladrilho-valor')))).toEqual(['R$ 655.432 +1,3%', 'R$ 16.802 -1,8%']);
    expect($(tiles[0], 'svg.mini-grafico')).not.toBeNull();
    expect($(tiles[1], 'svg.mini-grafico')).toBeNull();
    const vazio = await vista('cripto', 'Compacto', leitura(null));
    expect(texto($(vazio.el, '.ladrilho-valor'))).toBe('—');
    expect(texto($(vazio.el, '.ladrilho-rotulo'))).toBe('Criptomoedas');
  });

  it('panel: tabs switch the chart; chips save the coins in the table order within the limits', async () => {
    const d = await lido('cripto', { moedas: ['BTC', 'ETH'] });
    const m = await vista('cripto', 'Painel', leitura(d));
    const atual = () => texto($(m.el, '.cr-atual .cr-titulo'));
    expect(atual()).toBe('BTC Bitcoin');
    expect(
      $(m.el, 'svg.cr-grafico')!
        .getAttribute('aria-label')!
        .replace(/\u00a0/g, ' '),
    ).toBe('BTC nas últimas 24 h: de R$ 640.000 a R$ 654.950');
    expect(texto($(m.el, '.cr-faixa'))).toBe('Mín. 24 h R$ 640.100 Máx. 24 h R$ 660.000');
    const abas = [...m.el.querySelectorAll('.cr-abas button')];
    expect(abas.map(texto)).toEqual(['BTC +1,3% em 24 h', 'ETH -1,8% em 24 h']);
    await act(async () => (abas[1] as HTMLButtonElement).click());
    expect(atual()).toBe('ETH Ethereum');
    expect($(m.el, '.cr-grafico.vazio')).not.toBeNull();

    const chip = (s: string) =>
      [...m.el.querySelectorAll<HTMLInputElement>('.cr-chip input')].find((i) => texto(i.parentElement) === s)!;
    expect(chip('BTC').checked && !chip('BTC').disabled).toBe(true);
    await act(async () => chip('SOL').click());
    await assentar();
    expect(m.ponte.chamadasDe('salvar_opcoes_widget')).toEqual([
      { widget: 'cripto', mudancas: { moedas: ['BTC', 'ETH', 'SOL'] } },
    ]);
    await act(async () => chip('XRP').click());
    await assentar();
    expect(chip('ADA').disabled).toBe(true);
    expect(m.opcoesSalvas('cripto').at(-1)).toEqual({ moedas: ['BTC', 'ETH', 'XRP', 'SOL'] });
    expect(texto($(m.el, '.cr-fonte'))).toBe('Preços em reais: Binance (dados públicos de mercado).');
  });

  it('the only coin left cannot be switched off in the options', async () => {
    const w = definicao('cripto');
    const so = { opcoesWidgets: { cripto: { moedas: ['ETH'] } } } as unknown as Configuracao;
    const m = await montar(h(w.Opcoes!, { opcoes: {}, config: so, mudar: () => null }), so);
    abertos.push(m);
    const linhas = [...m.el.querySelectorAll('.cr-opcoes .painel-linha')];
    expect(linhas).toHaveLength(18);
    const eth = linhas.find((l) => texto(l).startsWith('ETH'))!.querySelector('input')!;
    expect([eth.checked, eth.disabled]).toEqual([true, true]);
  });
});

describe('menus copy the shown value, then refresh', () => {
  it.each([
    ['dolar', 'US$ 1 = R$ 5,41'],
    ['selic', 'Selic 15%'],
    ['conversor', 'US$ 1 = R$ 5,41\n€ 1 = R$ 6,32\n£ 1 = R$ 7,20'],
    ['cripto', 'BTC 1 = R$ 655.432\nETH 1 = R$ 16.802'],
  ])('%s', async (id, copia) => {
    const itens = await menu(id);
    expect(itens.map((i) => i.id)).toEqual(['copiar', 'atualizar']);
    expect(itens[0].copiar?.replace(/\u00a0/g, ' ')).toBe(copia);
  });
});

describe('stock widgets', () => {
  const b3 = {
    results: [
      {
        symbol: 'PETR4',
        currency: 'BRL',
        regularMarketPrice: 38.12,
        regularMarketChangePercent: 0,
        historicalDataPrice: [{ close: 36 }, { close: 38.12 }],
      },
    ],
  };
  const comandos = (chave: boolean) => ({
    segredo_existe: () => chave,
    widget_http: servidor({ 'https://brapi.dev/api/quote/PETR4,VALE3,ITUB4?range=1mo&interval=1d': b3 }),
  });

  it('B3 quotes read without a key (under the service id) and show 0.0% as up', async () => {
    const m = await vista('acoes-b3', 'Compacto', leitura(null), comandos(false));
    await assentar();
    expect(m.ponte.chamadasDe('widget_http').map((a) => a.widget)).toEqual(['acoes']);
    const l = $(m.el, '.ladrilhos .ladrilho.dn-acao')!;
    expect(texto($(l, '.ladrilho-rotulo'))).toBe('PETR4');
    expect(texto($(l, '.ladrilho-valor'))).toBe('R$ 38,12 +0,0%');
    expect($(l, '.variacao.sobe')).not.toBeNull();
  });

  it('the chart tile and panel of the first stock', async () => {
    const m = await vista('acao-grafico', 'Compacto', leitura(null), comandos(false));
    await assentar();
    expect(texto($(m.el, '.ladrilho.receita .ladrilho-rotulo'))).toBe('PETR4 · 1 mês');
    expect($(m.el, '.ladrilho.receita svg.mini-grafico')!.getAttribute('width')).toBe('52');
    const p = await vista('acao-grafico', 'Painel', leitura(null), comandos(false));
    await assentar();
    expect(texto($(p.el, '.dn-painel'))).toBe('PETR4 R$ 38,12 Último mês');
  });

  it('B3 settings without a key: the typed tickers are checked without a key, then saved', async () => {
    const m = await vista('acoes-b3', 'Painel', leitura(null), {
      segredo_existe: () => false,
      widget_http: servidor({
        'https://brapi.dev/api/quote/PETR4,VALE3,ITUB4?range=1mo&interval=1d': b3,
        'https://brapi.dev/api/quote/VALE3?range=1mo&interval=1d': b3,
      }),
    });
    await assentar();
    await act(async () => ($(m.el, 'button.servico-ajustes') as HTMLButtonElement).click());
    await digitar($(m.el, 'input[name="lista"]') as HTMLInputElement, 'vale3');
    await act(async () => {
      $(m.el, 'form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    });
    await assentar();
    expect(m.ponte.chamadasDe('widget_http').filter((a) => a.validar)).toEqual([
      expect.objectContaining({
        widget: 'acoes',
        url: 'https://brapi.dev/api/quote/VALE3?range=1mo&interval=1d',
        segredo: null,
      }),
    ]);
    expect(m.opcoesSalvas('acoes').at(-1)).toMatchObject({ lista: 'vale3' });
  });

  it('US stocks without a key show the connect tile and the key form', async () => {
    const m = await vista('acoes-eua-lista', 'Compacto', leitura(null), comandos(false));
    expect($(m.el, '.conectar-ladrilho')).not.toBeNull();
    expect(m.ponte.chamadasDe('widget_http')).toEqual([]);
    const p = await vista('acoes-eua-lista', 'Painel', leitura(null), comandos(false));
    expect($(p.el, '.servico-painel[data-servico="acoes-eua"] form.conectar')).not.toBeNull();
    expect(texto(p.el)).toContain('Ações (separadas por vírgula)');
    expect(definicao('acoes-eua-lista').tamanhoPainel).toEqual({ largura: 500, altura: 340 });
  });
});
