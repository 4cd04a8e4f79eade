// The account widgets' reads over recorded answers served by a fake widget_http: what each asks
// (address, credential, cache period), how answers map to data, the paging of today's sales and
// receipts, and the widgets' own errors raised before any request.
import type { Configuracao } from '../../../../web/src/config/tipos';
import { lerWidget } from '../../../../web/src/leitura/leitura';
import { tipoDoErro } from '../../../../web/src/leitura/erros';
import type { ContextoBusca } from '../../../../web/src/leitura/tipos';
import { ErroDoComando, reiniciarPonte } from '../../../../web/src/ponte';
import { instalarPonteFalsa, type PonteFalsa } from '../../../../web/src/ponte/falsa';
import {
  extrairPerfil,
  lerSearchConsole,
  lerYoutube,
  perfilInstagram,
  periodoSearchConsole,
} from '../../../../web/src/widgets/contas-usuario/logica';
import { lerMercadoLivre, lerMercadoPago } from '../../../../web/src/widgets/contas-usuario/logica-mercado';
import { definicao, idioma } from './ajuda';

const AGORA = Date.parse('2026-12-14T15:00:00Z'); // 12:00 in São Paulo
const config = {} as Configuracao;
let ponte: PonteFalsa;

type Resposta = unknown | ((a: Record<string, unknown>) => unknown);
/** Serves each address's answer (JSON, or text for a string); anything else is a 404. */
function instalar(respostas: Record<string, Resposta>, conectada = true) {
  reiniciarPonte();
  ponte = instalarPonteFalsa({
    comandos: {
      segredo_existe: () => conectada,
      widget_log: () => null,
      widget_http: (a) => {
        const url = a.url as string;
        if (!(url in respostas)) throw new ErroDoComando('o servidor respondeu 404', 'recurso');
        const r = respostas[url];
        const v = typeof r === 'function' ? (r as (a: Record<string, unknown>) => unknown)(a) : r;
        return {
          corpo: typeof v === 'string' ? v : JSON.stringify(v),
          obtidoEm: AGORA / 1000,
          antigo: false,
          erro: null,
        };
      },
    },
  });
}
const pedidos = () => ponte.chamadasDe('widget_http');
const ler = async (id: string, opcoes: Record<string, unknown> = {}) =>
  (await lerWidget(definicao(id), config, opcoes)).dados;
const leitor = (id: string, buscar: (ctx: ContextoBusca) => Promise<unknown>) => ({ id, opcoesPadrao: {}, buscar });

beforeEach(() => {
  vi.useFakeTimers({ now: AGORA, toFake: ['Date'] });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('mail and followers', () => {
  it('reads nothing while the account is not connected', async () => {
    instalar({}, false);
    for (const id of ['gmail', 'outlook', 'x', 'search-console'])
      expect(await ler(id, { site: 'sc-domain:a.com' })).toEqual({ conectada: false });
    expect(pedidos()).toEqual([]);
  });

  it.each([
    [
      'gmail',
      'https://gmail.googleapis.com/gmail/v1/users/me/labels/INBOX',
      { messagesUnread: 7, messagesTotal: 90 },
      7,
    ],
    ['gmail', 'https://gmail.googleapis.com/gmail/v1/users/me/labels/INBOX', { id: 'INBOX' }, 0],
    ['outlook', 'https://graph.microsoft.com/v1.0/me/mailFolders/inbox', { unreadItemCount: 12 }, 12],
  ])('%s at %s', async (id, url, resposta, n) => {
    instalar({ [url]: resposta });
    expect(await ler(id)).toEqual({ conectada: true, naoLidos: n });
    expect(pedidos()).toEqual([expect.objectContaining({ widget: id, url, segredo: 'oauth', validadeSeg: 300 })]);
  });

  it('X: handle and public metrics', async () => {
    instalar({
      'https://api.x.com/2/users/me?user.fields=public_metrics': {
        data: {
          id: '1',
          username: 'velunor',
          public_metrics: { followers_count: 1520, following_count: 80, tweet_count: 312 },
        },
      },
    });
    expect(await ler('x')).toEqual({ conectada: true, usuario: 'velunor', seguidores: 1520, seguindo: 80, posts: 312 });
    expect(pedidos()[0]).toMatchObject({ segredo: 'oauth', validadeSeg: 3600 });
  });
});

describe('Search Console', () => {
  it('without a property fails before any request, as a resource error', async () => {
    instalar({});
    const e = await ler('search-console').catch((x: unknown) => x);
    expect(String(e)).toContain('propriedade não informada');
    expect(tipoDoErro(e)).toBe('recurso');
    expect(pedidos()).toEqual([]);
  });

  it('posts the 28 days that end two days ago and sums the rows', async () => {
    const url = 'https://www.googleapis.com/webmasters/v3/sites/sc-domain%3Aexemplo.com/searchAnalytics/query';
    instalar({
      [url]: {
        rows: [
          { keys: ['2026-11-14'], clicks: 3, impressions: 40 },
          { keys: ['2026-11-15'], clicks: 5, impressions: 60 },
        ],
      },
    });
    expect(periodoSearchConsole(AGORA)).toEqual({ startDate: '2026-11-15', endDate: '2026-12-12' });
    const d = await lerWidget(
      leitor('search-console', (ctx) => lerSearchConsole(ctx, AGORA)),
      config,
      { site: ' sc-domain:exemplo.com ' },
    );
    expect(d.dados).toEqual({ cliques: 8, impressoes: 100, serie: [3, 5] });
    expect(JSON.parse(pedidos()[0].corpo as string)).toEqual({
      startDate: '2026-11-15',
      endDate: '2026-12-12',
      dimensions: ['date'],
    });
    expect(pedidos()[0]).toMatchObject({ segredo: 'oauth', validadeSeg: 3600 });
  });
});

describe('Mercado Livre paging', () => {
  const base =
    'https://api.mercadolibre.com/orders/search?seller=123&order.status=paid&order.date_created.from=2026-12-14T00%3A00%3A00.000-03%3A00&sort=date_desc&limit=50&offset=';
  const pedido = (i: number) => ({
    id: i,
    total_amount: 10,
    date_created: '2026-12-14T09:00:00.000-03:00',
    order_items: [{ item: { title: `Item ${i}` }, quantity: 2 }],
  });
  const paginas = (total: number) => {
    const r: Record<string, unknown> = {};
    for (let p = 0; p * 50 < Math.max(total, 1) && p < 6; p++)
      r[`${base}${p * 50}`] = {
        results: Array.from({ length: Math.min(50, total - p * 50) }, (_, i) => pedido(p * 50 + i)),
        paging: { total },
      };
    return r;
  };
  const lerMl = () =>
    lerWidget(
      leitor('mercado-livre', (ctx) => lerMercadoLivre(ctx, AGORA)),
      config,
      { usuario: '123' },
    ).then((l) => l.dados as Record<string, unknown>);

  it.each([
    [3, 1, 3, false],
    [50, 1, 50, false],
    [200, 4, 200, false],
    [250, 4, 200, true],
  ])('%i paid orders today: %i pages, %i counted, partial %s', async (total, nPaginas, quantidade, parcial) => {
    instalar(paginas(total));
    const d = await lerMl();
    expect(pedidos()).toHaveLength(nPaginas);
    expect(d).toMatchObject({ conectada: true, quantidade, total: quantidade * 10, parcial });
    expect((d.ultimas as unknown[]).length).toBe(Math.min(8, quantidade));
  });

  it('maps an order: first item’s title, items summed (1 for an item without a quantity)', async () => {
    instalar({
      [`${base}0`]: {
        results: [
          {
            id: 9,
            total_amount: 99.9,
            date_created: '2026-12-14T10:30:00.000-03:00',
            order_items: [{ item: { title: 'Caneca' }, quantity: 2 }, { item: {} }],
          },
          { id: 10 },
        ],
        paging: { total: 2 },
      },
    });
    const d = await lerMl();
    expect(d.ultimas).toEqual([
      { id: 9, valor: 99.9, quando: Date.parse('2026-12-14T13:30:00Z'), titulo: 'Caneca', itens: 3 },
      { id: 10, valor: 0, quando: NaN, titulo: '', itens: 0 },
    ]);
    expect(pedidos()[0]).toMatchObject({ widget: 'mercado-livre', segredo: 'oauth', validadeSeg: 600 });
  });

  it('without the seller id or the account: the not-connected record, no request', async () => {
    instalar({}, true);
    expect(await ler('mercado-livre')).toEqual({
      conectada: false,
      total: 0,
      quantidade: 0,
      parcial: false,
      ultimas: [],
    });
    instalar({}, false);
    expect(await ler('mercado-livre', { usuario: '123' })).toMatchObject({ conectada: false });
    expect(pedidos()).toEqual([]);
  });
});

describe('Mercado Pago paging', () => {
  const base =
    'https://api.mercadopago.com/v1/payments/search?status=approved&range=date_approved&begin_date=NOW-1DAYS&end_date=NOW&sort=date_approved&criteria=desc&limit=50&offset=';
  const pagamento = (i: number, quando: string, extra = {}) => ({
    id: i,
    transaction_amount: 10,
    transaction_details: { net_received_amount: 9 },
    payment_method_id: 'pix',
    date_approved: quando,
    ...extra,
  });
  const lerMp = () =>
    lerWidget(
      leitor('mercado-pago', (ctx) => lerMercadoPago(ctx, AGORA, 'America/Sao_Paulo')),
      config,
      {},
    ).then((l) => l.dados as Record<string, unknown>);

  it('a page whose last payment is from yesterday ends the paging; only today’s count', async () => {
    const hoje = Array.from({ length: 49 }, (_, i) => pagamento(i, '2026-12-14T08:00:00.000-03:00'));
    instalar({
      [`${base}0`]: { results: [...hoje, pagamento(99, '2026-12-13T23:00:00.000-03:00')], paging: { total: 120 } },
    });
    const d = await lerMp();
    expect(pedidos()).toHaveLength(1);
    expect(d).toMatchObject({ conectada: true, quantidade: 49, total: 490, liquido: 441, parcial: false });
  });

  it('net falls back to the gross amount; the method and the description as given', async () => {
    instalar({
      [`${base}0`]: {
        results: [
          pagamento(1, '2026-12-14T09:15:00.000-03:00', {
            transaction_details: {},
            payment_method_id: undefined,
            description: 'Curso',
          }),
        ],
        paging: { total: 1 },
      },
    });
    const d = await lerMp();
    expect(d.ultimos).toEqual([
      { id: 1, valor: 10, liquido: 10, metodo: '—', quando: Date.parse('2026-12-14T12:15:00Z'), descricao: 'Curso' },
    ]);
    expect(pedidos()[0]).toMatchObject({ segredo: 'oauth', validadeSeg: 300 });
  });
});

describe('YouTube channel', () => {
  const lerYt = (canal: string) => lerWidget(leitor('youtube', lerYoutube), config, { canal }).then((l) => l.dados);
  const canal = (estatisticas: Record<string, unknown>) => ({
    items: [{ snippet: { title: 'Canal' }, statistics: estatisticas }],
  });
  const API = 'https://www.googleapis.com/youtube/v3/channels?part=snippet,statistics&';

  it.each([
    [
      '@meucanal',
      `${API}forHandle=%40meucanal&key={segredo}`,
      { subscriberCount: '1520', viewCount: '90000', videoCount: '31' },
      1520,
    ],
    [
      ' UCabc123 ',
      `${API}id=UCabc123&key={segredo}`,
      { hiddenSubscriberCount: true, viewCount: '5', videoCount: '1' },
      null,
    ],
  ])('%j reads %s', async (dado, url, estatisticas, inscritos) => {
    instalar({ [url]: canal(estatisticas) });
    expect(await lerYt(dado)).toMatchObject({ nome: 'Canal', inscritos });
    expect(pedidos()[0]).toMatchObject({ widget: 'youtube', segredo: 'chave', validadeSeg: 3600 });
  });

  it('an empty channel or an answer without items: “canal não encontrado”', async () => {
    instalar({ [`${API}forHandle=%40x&key={segredo}`]: { items: [] } });
    await expect(lerYt('  ')).rejects.toThrow('canal não encontrado');
    expect(pedidos()).toEqual([]);
    await expect(lerYt('@x')).rejects.toThrow('canal não encontrado');
  });
});

describe('Instagram profile', () => {
  it.each([
    ['@velunor', 'velunor'],
    [' a.b_c ', 'a.b_c'],
    ['com espaço', null],
    ['a'.repeat(31), null],
    ['', null],
    [7, null],
  ])('name %j is %j', (dado, nome) => {
    expect(perfilInstagram(dado)).toBe(nome);
  });

  it.each([
    [
      '<meta property="og:description" content="1,234 Followers, 56 Following, 78 Posts - See Instagram photos" />',
      { seguidores: '1,234', posts: '78' },
    ],
    ['<meta property="og:description" content="12,5 mil seguidores, 3 seguindo, 1 publicação" />', null],
    [
      '<meta property="og:description" content="1.2M Followers, 10 Following - Velunor&#039;s profile &amp; more" />',
      { seguidores: '1.2M', posts: '' },
    ],
    ['<meta property="og:description" content="3 seguidores, 4 publicações" />', { seguidores: '3', posts: '4' }],
    ['<meta property="og:description" content="3 Followersx, 4 Posts" />', null],
    ['<html>no description</html>', null],
  ])('page %#', (html, perfil) => {
    expect(extrairPerfil(html)).toEqual(perfil);
  });

  it('reads the public page without any credential; a page without figures is “perfil não encontrado”', async () => {
    instalar({
      'https://www.instagram.com/velunor/':
        '<meta property="og:description" content="842 Followers, 10 Following, 36 Posts" />',
    });
    expect(await ler('instagram', { usuario: '@velunor' })).toEqual({
      usuario: 'velunor',
      seguidores: '842',
      posts: '36',
    });
    expect(pedidos()[0]).toMatchObject({ segredo: null, validadeSeg: 3600 });
    instalar({ 'https://www.instagram.com/velunor/': '<html></html>' });
    await expect(ler('instagram', { usuario: 'velunor' })).rejects.toThrow('perfil não encontrado');
    instalar({});
    await expect(ler('instagram', { usuario: 'com espaço' })).rejects.toThrow('perfil não informado');
    expect(pedidos()).toEqual([]);
  });
});
