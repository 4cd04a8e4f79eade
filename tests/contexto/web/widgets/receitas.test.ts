// The revenue rules: the 30-day summary, each service's answer as sales (with the paging limits and
// the refusal of a foreign next-page address), the traffic reads and the total in reais.
import type { ContextoBusca } from '../../../../web/src/leitura/tipos';
import {
  cliquesDub,
  inicioDaJanela,
  itensGumroad,
  itensLemon,
  itensPolar,
  itensStripe,
  resumoDeReceita,
  somarEmReais,
  visitasPlausible,
  type ItemDeReceita,
} from '../../../../web/src/widgets/receitas/logica';
import { lerPaddle, lerStripe, servicoPlausible } from '../../../../web/src/widgets/receitas/logica-servicos';

const AGORA = new Date(2026, 11, 14, 15, 30).getTime(); // local time
const dia = (diasAtras: number, hora = 10) => new Date(2026, 11, 14 - diasAtras, hora).getTime();
const item = (diasAtras: number, valor: number, moeda = 'USD'): ItemDeReceita => ({
  quando: dia(diasAtras),
  valor,
  moeda,
});

/** A read context answering each address from a table, and recording the addresses asked. */
function contexto(respostas: (url: string, corpo?: unknown) => unknown, opcoes: Record<string, unknown> = {}) {
  const pedidos: { url: string; corpo?: unknown; segredo?: string | null }[] = [];
  const log = vi.fn();
  const ctx = {
    config: {},
    opcoes,
    json: async (url: string, o: { segredo?: string | null }) => {
      pedidos.push({ url, segredo: o.segredo });
      return respostas(url);
    },
    post: async (url: string, corpo: unknown, o: { segredo?: string | null }) => {
      pedidos.push({ url, corpo, segredo: o.segredo });
      return respostas(url, corpo);
    },
    texto: async () => '',
    textoDoSegredo: async () => ({ dados: '', obtidoEm: 0, antigo: false, erro: null }),
    log,
  } as unknown as ContextoBusca;
  return { ctx, pedidos, log };
}

describe('summary of 30 days', () => {
  it('starts at local midnight 29 days before today', () => {
    expect(inicioDaJanela(AGORA)).toBe(new Date(2026, 10, 15).getTime());
  });

  it.each([
    [
      'the most frequent currency only',
      [item(0, 1), item(0, 2), item(1, 4), item(0, 100, 'BRL'), item(0, 200, 'BRL')],
      'USD',
      3,
      7,
    ],
    ['a tie goes to the first met', [item(0, 5, 'EUR'), item(0, 7, 'BRL')], 'EUR', 5, 5],
    ['no sales: zero in dollars', [], 'USD', 0, 0],
    ['30 days ago is outside, 29 days ago is the first day', [item(30, 50), item(29, 3), item(0, 1)], 'USD', 1, 4],
    ['a refund lowers the day', [item(0, 20), item(0, -10)], 'USD', 10, 10],
  ])('%s', (_, itens, moeda, hoje, periodo) => {
    const r = resumoDeReceita(itens, AGORA);
    expect(r).toMatchObject({ moeda, hoje, periodo });
    expect(r.serie).toHaveLength(30);
  });

  it('puts each sale in its local day slot, today last', () => {
    const r = resumoDeReceita(
      [item(29, 3, 'BRL'), item(0, 1, 'BRL'), { quando: dia(1, 23), valor: 2, moeda: 'BRL' }],
      AGORA,
    );
    expect(r.serie[0]).toBe(3);
    expect(r.serie[28]).toBe(2);
    expect(r.serie[29]).toBe(1);
  });
});

describe('service answers as sales', () => {
  it('Stripe: charges add, refunds subtract, other entries are ignored', () => {
    const t = Math.floor(dia(0) / 1000);
    const itens = itensStripe({
      data: [
        { type: 'charge', amount: 5000, currency: 'brl', created: t },
        { type: 'refund', amount: -1000, currency: 'brl', created: t },
        { type: 'payout', amount: -3000, currency: 'brl', created: t },
        { type: 'stripe_fee', amount: -50, currency: 'brl', created: t },
      ],
    });
    expect(itens).toEqual([
      { quando: t * 1000, valor: 50, moeda: 'BRL' },
      { quando: t * 1000, valor: -10, moeda: 'BRL' },
    ]);
    expect(resumoDeReceita(itens, AGORA).hoje).toBe(40);
  });

  it('Stripe: at most three pages, each after the last id of the one before', async () => {
    let n = 0;
    const { ctx, pedidos } = contexto(() => {
      n++;
      return {
        has_more: true,
        data: Array.from({ length: 100 }, (_, i) => ({
          id: `txn_${n}_${i}`,
          type: 'charge',
          amount: 100,
          currency: 'usd',
          created: 1,
        })),
      };
    });
    const itens = await lerStripe(ctx, inicioDaJanela(AGORA));
    expect(itens).toHaveLength(300);
    const inicio = Math.floor(inicioDaJanela(AGORA) / 1000);
    expect(pedidos.map((p) => p.url)).toEqual([
      `https://api.stripe.com/v1/balance_transactions?limit=100&created%5Bgte%5D=${inicio}`,
      `https://api.stripe.com/v1/balance_transactions?limit=100&created%5Bgte%5D=${inicio}&starting_after=txn_1_99`,
      `https://api.stripe.com/v1/balance_transactions?limit=100&created%5Bgte%5D=${inicio}&starting_after=txn_2_99`,
    ]);
    expect(pedidos.every((p) => p.segredo === 'chave')).toBe(true);
  });

  it('Paddle: follows its own next pages and refuses an address elsewhere', async () => {
    const pagina = (next: string, has_more = true) => ({
      data: [
        { created_at: '2026-12-14T12:00:00Z', currency_code: 'USD', details: { totals: { grand_total: '1250' } } },
      ],
      meta: { pagination: { next, has_more } },
    });
    const { ctx, pedidos, log } = contexto((url) =>
      url.includes('after=1')
        ? pagina('https://evil.test/transactions?after=2')
        : pagina('https://api.paddle.com/transactions?after=1'),
    );
    const itens = await lerPaddle(ctx, inicioDaJanela(AGORA));
    expect(pedidos.map((p) => p.url)).toEqual([
      'https://api.paddle.com/transactions?status=completed&per_page=30&created_at%5BGTE%5D=' +
        new Date(inicioDaJanela(AGORA)).toISOString().replace('.000Z', 'Z'),
      'https://api.paddle.com/transactions?after=1',
    ]);
    expect(itens).toEqual([
      { quando: Date.parse('2026-12-14T12:00:00Z'), valor: 12.5, moeda: 'USD' },
      { quando: Date.parse('2026-12-14T12:00:00Z'), valor: 12.5, moeda: 'USD' },
    ]);
    expect(log).toHaveBeenCalledWith('aviso', expect.stringContaining('paginação recusada'));

    // A look-alike host that only starts with the base's text is no base.
    const parecido = contexto((url) =>
      url.includes('after') ? pagina('x', false) : pagina('https://api.paddle.com.evil.test/t'),
    );
    await lerPaddle(parecido.ctx, inicioDaJanela(AGORA));
    expect(parecido.pedidos).toHaveLength(1);
  });

  it('Polar and Lemon Squeezy: only paid orders inside the window', () => {
    const inicio = inicioDaJanela(AGORA);
    const dentro = new Date(dia(1)).toISOString();
    const fora = new Date(dia(31)).toISOString();
    expect(
      itensPolar(
        {
          items: [
            { created_at: dentro, status: 'paid', total_amount: 1000, currency: 'usd' },
            {
              created_at: dentro,
              status: 'partially_refunded',
              total_amount: 1000,
              refunded_amount: 400,
              currency: 'usd',
            },
            { created_at: dentro, status: 'pending', total_amount: 1000, currency: 'usd' },
            { created_at: fora, status: 'paid', total_amount: 1000, currency: 'usd' },
          ],
        },
        inicio,
      ).map((i) => i.valor),
    ).toEqual([10, 6]);
    expect(
      itensLemon(
        {
          data: [
            { attributes: { created_at: dentro, status: 'paid', total: 990, currency: 'eur' } },
            { attributes: { created_at: dentro, status: 'refunded', total: 990, currency: 'eur' } },
            { attributes: { created_at: fora, status: 'paid', total: 990, currency: 'eur' } },
          ],
        },
        inicio,
      ),
    ).toEqual([{ quando: Date.parse(dentro), valor: 9.9, moeda: 'EUR' }]);
  });

  it('Gumroad: each day at local noon, from the top list or the summary’s', () => {
    const esperado = [{ quando: new Date(2026, 11, 13, 12).getTime(), valor: 7, moeda: 'USD' }];
    expect(itensGumroad({ breakdown: [{ key: '2026-12-13', gross_cents: 1000, refunded_cents: 300 }] })).toEqual(
      esperado,
    );
    expect(itensGumroad({ summary: { breakdown: [{ key: '2026-12-13', gross_cents: 700 }] } })).toEqual(esperado);
    expect(itensGumroad({})).toEqual([]);
  });
});

describe('traffic', () => {
  it('Plausible: no site fails without a request; no results is 0 visitors', async () => {
    const sem = contexto(() => ({}), { site: '  ' });
    await expect(servicoPlausible.buscar(sem.ctx, true)).rejects.toThrow('propriedade não informada');
    expect(sem.pedidos).toEqual([]);

    const vazio = contexto(() => ({ results: [] }), { site: 'exemplo.com.br' });
    expect(await servicoPlausible.buscar(vazio.ctx, true)).toEqual({ hoje: 0, paginas: 0, serie: [] });
    expect(vazio.pedidos.map((p) => p.corpo)).toEqual([
      { site_id: 'exemplo.com.br', metrics: ['visitors', 'pageviews'], date_range: 'day' },
      { site_id: 'exemplo.com.br', metrics: ['visitors'], date_range: '7d', dimensions: ['time:day'] },
    ]);
    expect(
      visitasPlausible({ results: [{ metrics: [12, 40] }] }, { results: [{ metrics: [3] }, { metrics: [5] }] }),
    ).toEqual({
      hoje: 12,
      paginas: 40,
      serie: [3, 5],
    });
  });

  it('Dub: the count and the series of clicks', () => {
    expect(cliquesDub({ clicks: 1234 }, [{ clicks: 1 }, { clicks: 'x' }, { clicks: 4 }])).toEqual({
      total: 1234,
      serie: [1, 0, 4],
    });
  });
});

describe('total in reais', () => {
  const resumo = (moeda: string, hoje: number) => ({
    moeda,
    hoje,
    periodo: hoje * 2,
    serie: [...new Array<number>(29).fill(0), hoje],
  });
  const partes = [
    { id: 'stripe', resumo: resumo('EUR', 10) },
    { id: 'shopify', resumo: resumo('BRL', 100) },
    { id: 'polar', resumo: resumo('JPY', 1000) },
  ];

  it.each([
    ['without rates only reais count', null, 100],
    ['the euro rate converts the euro part; yen never counts', { dolar: 5, euro: 6, libra: 7 }, 160],
    ['a rate that is not a number is missing', { dolar: 5, euro: NaN, libra: 7 }, 100],
  ])('%s', (_, ptax, hoje) => {
    const s = somarEmReais(partes, ptax);
    expect(s?.moeda).toBe('BRL');
    expect(s?.hoje).toBe(hoje);
    expect(s?.periodo).toBe(hoje * 2);
    expect(s?.serie[29]).toBe(hoje);
  });

  it('is nothing when no part can be converted', () => {
    expect(somarEmReais([{ id: 'polar', resumo: resumo('USD', 5) }], null)).toBeNull();
    expect(somarEmReais([], { dolar: 5, euro: 6, libra: 7 })).toBeNull();
  });
});
