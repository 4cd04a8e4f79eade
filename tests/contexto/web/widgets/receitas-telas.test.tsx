// The revenue and traffic widgets over the fake bridge: recorded answers through widget_http and
// shopify_pedidos up to what the tiles and panels show, the connection states and error kinds, and
// the total in reais with its rates, failures and connect form.
import { h } from 'preact';
import { act } from 'preact/test-utils';
import { ErroDoComando } from '../../../../web/src/ponte';
import type { Leitura } from '../../../../web/src/leitura/tipos';
import { adiada } from '../ajuda';
import { assentar, definicao, idioma, montar } from './ajuda';

/** The element's texts, one per text node, joined by a blank; no-break spaces as blanks. */
function texto(el: Node | null | undefined): string {
  const partes: string[] = [];
  const andar = (n: Node) => {
    if (n.nodeType === 3) partes.push(n.textContent ?? '');
    else if (n.nodeName.toLowerCase() !== 'title') n.childNodes.forEach(andar);
  };
  if (el) andar(el);
  return partes
    .join(' ')
    .replace(/[\s\u00a0]+/g, ' ')
    .trim();
}
const dica = (el: Element) => (el.getAttribute('title') ?? '').replace(/\u00a0/g, ' ');

const AGORA = new Date(2026, 11, 14, 15, 30).getTime();
const hojeUnix = Math.floor(new Date(2026, 11, 14, 10).getTime() / 1000);
const ontemIso = new Date(2026, 11, 13, 10).toISOString();

const stripe = (moeda: string) =>
  JSON.stringify({
    has_more: false,
    data: [
      { id: 'txn_1', type: 'charge', amount: 5000, currency: moeda, created: hojeUnix },
      { id: 'txn_2', type: 'refund', amount: -1000, currency: moeda, created: hojeUnix },
      { id: 'txn_3', type: 'charge', amount: 2000, currency: moeda, created: hojeUnix - 86400 },
    ],
  });
const ptax = (valor: string) => JSON.stringify([{ data: '12/12/2026', valor }]);

type Respostas = Record<string, (url: string) => unknown>;
const servida = (corpo: string) => ({ corpo, obtidoEm: AGORA / 1000, antigo: false, erro: null });

/** widget_http answered by the first rule whose text the address holds; keys by service. */
// The back end's refusal of a key.
const recusada = new ErroDoComando('o servidor respondeu 401', 'credencial');

function backEnd(
  regras: Respostas,
  chaves: string[],
  extra: Record<string, (a: Record<string, unknown>) => unknown> = {},
) {
  return {
    segredo_existe: (a: Record<string, unknown>) => chaves.includes(String(a.widget)),
    widget_http: (a: Record<string, unknown>) => {
      const url = String(a.url);
      for (const [parte, f] of Object.entries(regras)) if (url.includes(parte)) return f(url);
      return Promise.reject(`sem resposta para ${url}`);
    },
    abrir_pagina: () => null,
    ...extra,
  };
}

const leituraVazia: Leitura = {
  dados: null,
  erro: null,
  atualizadoEm: null,
  antigo: false,
  carregando: false,
  tentarDeNovo: () => {},
};

async function vista(
  id: string,
  parte: 'Compacto' | 'Painel',
  comandos: ReturnType<typeof backEnd>,
  opcoesWidgets: Record<string, unknown> = {},
) {
  const config = { opcoesWidgets };
  const m = await montar(
    h(definicao(id)[parte]!, { leitura: leituraVazia, opcoes: {}, config: config as never }),
    config as never,
    comandos as never,
  );
  await assentar();
  return m;
}

const $ = (el: Element, s: string) => el.querySelector(s);

beforeEach(() => {
  vi.useFakeTimers({ now: AGORA, toFake: ['Date', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('revenue widget', () => {
  it('shows today and 30 days from Stripe’s recorded answer, in both languages', async () => {
    const b = backEnd({ 'api.stripe.com': () => servida(stripe('brl')) }, ['stripe']);
    const m = await vista('receita-stripe', 'Compacto', b);
    const l = $(m.el, '.ladrilho.receita')!;
    expect(texto($(l, '.ladrilho-rotulo'))).toBe('Hoje · Stripe');
    expect(texto($(l, '.receita-valor'))).toBe('R$ 40');
    expect(dica(l)).toBe('R$ 60 em 30 dias');
    expect($(l, 'svg.mini-grafico')!.getAttribute('width')).toBe('48');
    const pedido = m.ponte.chamadasDe('widget_http')[0];
    expect(pedido).toMatchObject({ widget: 'stripe', segredo: 'chave', validadeSeg: 900 });
    m.desmontar();

    idioma('en', 'en-US');
    const p = await vista(
      'receita-stripe',
      'Painel',
      backEnd({ 'api.stripe.com': () => servida(stripe('usd')) }, ['stripe']),
    );
    expect(texto($(p.el, '.receita-cartao'))).toBe('Today $40.00 $60.00 in 30 days');
    p.desmontar();
  });

  const agoraIso = new Date(AGORA - 3_600_000).toISOString();
  it.each([
    [
      'paddle',
      'https://api.paddle.com/transactions?',
      {
        data: [{ created_at: agoraIso, currency_code: 'BRL', details: { totals: { grand_total: '2500' } } }],
        meta: { pagination: { has_more: false } },
      },
    ],
    [
      'polar',
      'https://api.polar.sh/v1/orders/?limit=100&sorting=-created_at',
      { items: [{ created_at: agoraIso, status: 'paid', total_amount: 2500, currency: 'brl' }] },
    ],
    [
      'dodo',
      'https://live.dodopayments.com/payments?status=succeeded&page_size=100&created_at_gte=',
      { items: [{ created_at: agoraIso, total_amount: 2500, currency: 'BRL' }] },
    ],
    [
      'lemonsqueezy',
      'https://api.lemonsqueezy.com/v1/orders?page%5Bsize%5D=100&sort=-createdAt',
      { data: [{ attributes: { created_at: agoraIso, status: 'paid', total: 2500, currency: 'BRL' } }] },
    ],
  ])('%s: its recorded answer on the tile', async (id, endereco, resposta) => {
    const m = await vista(
      `receita-${id}`,
      'Compacto',
      backEnd({ [endereco]: () => servida(JSON.stringify(resposta)) }, [id]),
    );
    expect(texto($(m.el, '.receita-valor'))).toBe('R$ 25');
    expect(m.ponte.chamadasDe('widget_http').map((c) => [c.widget, c.segredo])).toEqual([[id, 'chave']]);
    m.desmontar();
  });

  it('Gumroad: the key goes into the address, placed by the back end', async () => {
    const hoje = `2026-12-14`;
    const b = backEnd(
      { 'api.gumroad.com': () => servida(JSON.stringify({ breakdown: [{ key: hoje, gross_cents: 2500 }] })) },
      ['gumroad'],
    );
    idioma('en', 'en-US');
    const m = await vista('receita-gumroad', 'Compacto', b);
    expect(texto($(m.el, '.receita-valor'))).toBe('$25');
    expect(m.ponte.chamadasDe('widget_http')[0].url).toBe(
      'https://api.gumroad.com/v2/sales/summary?group_by=day&access_token={segredo}',
    );
    m.desmontar();
  });

  it.each([
    ['no key: the connect tile, nothing read', [], null, 'Receita: Stripe Conectar'],
    ['a refused key', ['stripe'], recusada, 'Receita: Stripe Chave recusada'],
  ])('%s', async (_, chaves, falha, esperado) => {
    const b = backEnd({ 'api.stripe.com': () => (falha ? Promise.reject(falha) : servida(stripe('brl'))) }, chaves);
    const m = await vista('receita-stripe', 'Compacto', b);
    expect(texto(m.el)).toBe(esperado);
    if (chaves.length === 0) expect(m.ponte.chamadasDe('widget_http')).toEqual([]);
    m.desmontar();
  });

  it('Shopify: reads through the back end with the shop’s options, and refuses without a client id', async () => {
    const shopify_pedidos = vi.fn(() => [
      { quando: ontemIso, valor: 12.5, moeda: 'BRL' },
      { quando: new Date(AGORA - 3_600_000).toISOString(), valor: 30, moeda: 'BRL' },
    ]);
    const b = backEnd({}, ['shopify'], { shopify_pedidos });
    const m = await vista('receita-shopify', 'Compacto', b, { shopify: { loja: 'minha-loja', cliente: 'abc' } });
    expect(texto($(m.el, '.receita-valor'))).toBe('R$ 30');
    expect(shopify_pedidos).toHaveBeenCalledWith(
      {
        loja: 'minha-loja',
        cliente: 'abc',
        desde: new Date(new Date(2026, 10, 15).getTime()).toISOString().slice(0, 10),
      },
      expect.anything(),
    );
    m.desmontar();

    shopify_pedidos.mockClear();
    const sem = await vista('receita-shopify', 'Painel', backEnd({}, ['shopify'], { shopify_pedidos }), {
      shopify: { loja: 'minha-loja' },
    });
    expect(shopify_pedidos).not.toHaveBeenCalled();
    expect(texto($(sem.el, '.conexao-falha .conta-em-aviso'))).toBe(
      'A loja informada não foi encontrada. Confira o endereço da loja.',
    );
    sem.desmontar();
  });
});

describe('traffic widgets', () => {
  it('Plausible shows today’s visitors in compact form with the site as label', async () => {
    const b = backEnd(
      {
        'plausible.io': () => servida(JSON.stringify({ results: [{ metrics: [1234, 4000] }] })),
      },
      ['plausible'],
    );
    const m = await vista('plausible-visitas', 'Compacto', b, { plausible: { site: 'exemplo.com.br' } });
    expect(texto($(m.el, '.ladrilho-rotulo'))).toBe('exemplo.com.br');
    expect(texto($(m.el, '.receita-valor'))).toBe('1,2 mil visitantes');
    expect(m.ponte.chamadasDe('widget_http').map((c) => JSON.parse(String(c.corpo)).date_range)).toEqual(['day', '7d']);
    m.desmontar();
  });

  it('Dub shows the clicks of 24 hours', async () => {
    const b = backEnd(
      {
        'groupBy=count': () => servida('{"clicks":1}'),
        'groupBy=timeseries': () => servida('[{"clicks":0},{"clicks":1}]'),
      },
      ['dub'],
    );
    const m = await vista('dub-cliques', 'Compacto', b);
    expect(texto(m.el)).toBe('Cliques em 24 h 1');
    m.desmontar();
  });
});

describe('receita-total', () => {
  const shopify = { shopify: { loja: 'minha-loja', cliente: 'abc' } };
  const pedidosBrl = () => [{ quando: new Date(AGORA - 3_600_000).toISOString(), valor: 100, moeda: 'BRL' }];

  it('adds the reais at once and the euro part once its PTAX rate arrives', async () => {
    const euro = adiada<unknown>();
    const b = backEnd(
      {
        'api.stripe.com': () => servida(stripe('eur')),
        'bcdata.sgs.21619': () => euro.promessa,
        'bcdata.sgs.1/': () => servida(ptax('5.0')),
        'bcdata.sgs.21623': () => servida(ptax('7.0')),
      },
      ['stripe', 'shopify'],
      { shopify_pedidos: pedidosBrl },
    );
    const m = await vista('receita-total', 'Compacto', b, shopify);
    expect(texto($(m.el, '.receita-valor'))).toBe('R$ 100');
    expect(texto($(m.el, '.ladrilho-rotulo'))).toBe('Receita de hoje');
    await act(async () => euro.resolver(servida(ptax('6.0'))));
    await assentar();
    expect(texto($(m.el, '.receita-valor'))).toBe('R$ 340');
    expect(m.ponte.chamadasDe('widget_http').filter((c) => c.widget === 'conversor')).toHaveLength(3);
    m.desmontar();
  });

  it('reads no rate while every part is in reais', async () => {
    const b = backEnd({}, ['shopify'], { shopify_pedidos: pedidosBrl });
    const m = await vista('receita-total', 'Compacto', b, shopify);
    expect(texto($(m.el, '.receita-valor'))).toBe('R$ 100');
    expect(m.ponte.chamadasDe('widget_http')).toEqual([]);
    m.desmontar();
  });

  it('a failing service shows its error tile and its failure block above the total', async () => {
    const b = backEnd({ 'api.stripe.com': () => Promise.reject(recusada) }, ['stripe', 'shopify'], {
      shopify_pedidos: pedidosBrl,
    });
    const tile = await vista('receita-total', 'Compacto', b, shopify);
    expect(texto(tile.el)).toBe('Stripe Chave recusada');
    tile.desmontar();

    const p = await vista('receita-total', 'Painel', b, shopify);
    const blocos = [...p.el.querySelectorAll('.conexao-falha, .receita-cartao, .receita-partes')].map(
      (e) => e.className.split(' ')[0],
    );
    expect(blocos).toEqual(['conexao-falha', 'widget-cartao', 'receita-partes']);
    expect(texto($(p.el, '.receita-partes'))).toBe('Shopify R$ 100,00');
    p.desmontar();
  });

  it('with no service connected: the status tile, and a form that opens the chosen service', async () => {
    const b = backEnd({}, []);
    const tile = await vista('receita-total', 'Compacto', b);
    expect(texto(tile.el)).toContain('Conecte uma loja');
    tile.desmontar();

    const p = await vista('receita-total', 'Painel', b);
    const escolha = $(p.el, 'select') as HTMLSelectElement;
    expect([...escolha.options].map((o) => o.text)).toEqual([
      'Stripe',
      'Paddle',
      'Polar',
      'Dodo Payments',
      'Gumroad',
      'Lemon Squeezy',
      'Shopify',
    ]);
    await act(async () => {
      escolha.value = 'gumroad';
      escolha.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await act(async () => ($(p.el, '.receita-conectar button') as HTMLButtonElement).click());
    await assentar();
    expect(p.ponte.emitidos.filter((e) => e.evento === 'painel-do-menu-widget').map((e) => e.payload)).toEqual([
      { id: 'receita-total', painel: 'receita-gumroad' },
    ]);
    p.desmontar();
  });
});
