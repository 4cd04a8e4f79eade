// How each sales and traffic service is connected and read. Every read but Shopify's goes through
// the guarded HTTP command with the service's key; Shopify's through the back end's own command,
// which keeps the app's secret and the shop's token away from the page.
import { invoke, type ContextoBusca, type ServicoComChave } from '../base';
import {
  cliquesDub,
  inicioDaJanela,
  itensDodo,
  itensGumroad,
  itensLemon,
  itensPaddle,
  itensPolar,
  itensShopify,
  itensStripe,
  resumoDeReceita,
  visitasPlausible,
  type Cliques,
  type ItemDeReceita,
  type ResumoDeReceita,
  type Visitas,
} from './logica';
import { t } from './textos';

/** API bases; the hosts are the back end's allowed hosts of each service. */
export const apis = {
  stripe: 'https://api.stripe.com',
  paddle: 'https://api.paddle.com',
  polar: 'https://api.polar.sh',
  dodo: 'https://live.dodopayments.com',
  gumroad: 'https://api.gumroad.com',
  lemonsqueezy: 'https://api.lemonsqueezy.com',
  plausible: 'https://plausible.io',
  dub: 'https://api.dub.co',
} as const;

export const dominioShopify = 'myshopify.com';

const validade = { validadeSeg: 900, segredo: 'chave' } as const;

const isoSemMs = (t: number) => new Date(t).toISOString().replace(/\.\d{3}Z$/, 'Z');

type Obj = Record<string, unknown>;
const obj = (v: unknown): Obj => (v !== null && typeof v === 'object' && !Array.isArray(v) ? (v as Obj) : {});

export async function lerStripe(ctx: ContextoBusca, inicio: number): Promise<ItemDeReceita[]> {
  const itens: ItemDeReceita[] = [];
  let depois: string | null = null;
  for (let pagina = 0; pagina < 3; pagina++) {
    const url =
      `${apis.stripe}/v1/balance_transactions?limit=100&created%5Bgte%5D=${Math.floor(inicio / 1000)}` +
      (depois === null ? '' : `&starting_after=${encodeURIComponent(depois)}`);
    const r = obj(await ctx.json(url, validade));
    const dados = Array.isArray(r.data) ? r.data : [];
    itens.push(...itensStripe(r));
    const ultimo = obj(dados[dados.length - 1]).id;
    if (r.has_more !== true || dados.length === 0 || typeof ultimo !== 'string') break;
    depois = ultimo;
  }
  return itens;
}

/** Paddle's `next` is followed only on Paddle's own API: the key goes with every page. */
export async function lerPaddle(ctx: ContextoBusca, inicio: number): Promise<ItemDeReceita[]> {
  const itens: ItemDeReceita[] = [];
  let url: string | null =
    `${apis.paddle}/transactions?status=completed&per_page=30&created_at%5BGTE%5D=${isoSemMs(inicio)}`;
  for (let pagina = 0; pagina < 5 && url !== null; pagina++) {
    const r = obj(await ctx.json(url, validade));
    itens.push(...itensPaddle(r));
    const p = obj(obj(r.meta).pagination);
    url = null;
    if (p.has_more === true && typeof p.next === 'string') {
      if (p.next.startsWith(`${apis.paddle}/`)) url = p.next;
      else ctx.log('aviso', 'paginação recusada: o próximo endereço não é da API do Paddle');
    }
  }
  return itens;
}

export async function lerShopify(ctx: ContextoBusca, inicio: number): Promise<ItemDeReceita[]> {
  const { loja, cliente } = ctx.opcoes;
  if (typeof loja !== 'string' || loja.trim() === '' || typeof cliente !== 'string' || cliente.trim() === '') {
    throw new Error('loja inválida');
  }
  const desde = new Date(inicio).toISOString().slice(0, 10);
  return itensShopify(await invoke('shopify_pedidos', { loja, cliente, desde }));
}

type Leitor = (ctx: ContextoBusca, inicio: number) => Promise<ItemDeReceita[]>;

const leitores: Readonly<Record<IdReceita, Leitor>> = {
  stripe: lerStripe,
  paddle: lerPaddle,
  polar: async (ctx, inicio) =>
    itensPolar(await ctx.json(`${apis.polar}/v1/orders/?limit=100&sorting=-created_at`, validade), inicio),
  dodo: async (ctx, inicio) =>
    itensDodo(
      await ctx.json(
        `${apis.dodo}/payments?status=succeeded&page_size=100&created_at_gte=${encodeURIComponent(isoSemMs(inicio))}`,
        validade,
      ),
    ),
  // widget_http puts the percent-encoded key where {segredo} stands.
  gumroad: async (ctx) =>
    itensGumroad(await ctx.json(`${apis.gumroad}/v2/sales/summary?group_by=day&access_token={segredo}`, validade)),
  lemonsqueezy: async (ctx, inicio) =>
    itensLemon(await ctx.json(`${apis.lemonsqueezy}/v1/orders?page%5Bsize%5D=100&sort=-createdAt`, validade), inicio),
  shopify: lerShopify,
};

export type IdReceita = 'stripe' | 'paddle' | 'polar' | 'dodo' | 'gumroad' | 'lemonsqueezy' | 'shopify';
export const idsReceita: readonly IdReceita[] = [
  'stripe',
  'paddle',
  'polar',
  'dodo',
  'gumroad',
  'lemonsqueezy',
  'shopify',
];

export async function lerReceita(
  id: IdReceita,
  ctx: ContextoBusca,
  agora: number = Date.now(),
): Promise<ResumoDeReceita> {
  return resumoDeReceita(await leitores[id](ctx, inicioDaJanela(agora)), agora);
}

interface Linha {
  nome: string;
  icone: ServicoComChave['icone'];
  ajuda: Parameters<typeof t>[0];
  pagina: string;
  formatoChave?: string;
}

const linhas: Readonly<Record<IdReceita, Linha>> = {
  stripe: {
    nome: 'Stripe',
    icone: 'carteira',
    ajuda: 'negocios.stripeAjuda',
    pagina: 'https://dashboard.stripe.com/apikeys',
    formatoChave: 'rk_live_…',
  },
  paddle: {
    nome: 'Paddle',
    icone: 'carteira',
    ajuda: 'negocios.paddleAjuda',
    pagina: 'https://vendors.paddle.com/authentication-v2',
  },
  polar: { nome: 'Polar', icone: 'cartaoCredito', ajuda: 'negocios.polarAjuda', pagina: 'https://polar.sh/dashboard' },
  dodo: {
    nome: 'Dodo Payments',
    icone: 'cartaoCredito',
    ajuda: 'negocios.dodoAjuda',
    pagina: 'https://app.dodopayments.com/developer/api-keys',
    formatoChave: 'live_…',
  },
  gumroad: {
    nome: 'Gumroad',
    icone: 'carteira',
    ajuda: 'negocios.gumroadAjuda',
    pagina: 'https://app.gumroad.com/settings/advanced',
  },
  lemonsqueezy: {
    nome: 'Lemon Squeezy',
    icone: 'carteira',
    ajuda: 'negocios.lemonAjuda',
    pagina: 'https://app.lemonsqueezy.com/settings/api',
  },
  shopify: {
    nome: 'Shopify',
    icone: 'sacola',
    ajuda: 'negocios.shopifyAjuda',
    pagina: 'https://partners.shopify.com/',
    formatoChave: 'shpss_…',
  },
};

export function servicoDeReceita(id: IdReceita): ServicoComChave<ResumoDeReceita> {
  const l = linhas[id];
  return {
    id,
    nome: l.nome,
    icone: l.icone,
    get ajuda() {
      return t(l.ajuda);
    },
    pagina: l.pagina,
    formatoChave: l.formatoChave,
    opcoesPadrao: {},
    intervaloSeg: 900,
    get campos() {
      return id === 'shopify'
        ? [
            { chave: 'loja', rotulo: t('negocios.loja'), dica: `minha-loja.${dominioShopify}` },
            { chave: 'cliente', rotulo: t('negocios.clientId') },
          ]
        : undefined;
    },
    get aviso() {
      return id === 'lemonsqueezy' ? t('negocios.lemonAviso') : undefined;
    },
    buscar: (ctx) => lerReceita(id, ctx),
  };
}

export const servicoPlausible: ServicoComChave<Visitas> = {
  id: 'plausible',
  nome: 'Plausible',
  icone: 'tendencia',
  get ajuda() {
    return t('negocios.plausibleAjuda');
  },
  pagina: 'https://plausible.io/settings/api-keys',
  get campos() {
    return [{ chave: 'site', rotulo: t('negocios.site'), dica: 'exemplo.com.br' }];
  },
  opcoesPadrao: {},
  intervaloSeg: 600,
  buscar: async (ctx) => {
    const site = typeof ctx.opcoes.site === 'string' ? ctx.opcoes.site.trim() : '';
    if (site === '') throw new Error('propriedade não informada');
    const o = { validadeSeg: 600, segredo: 'chave' };
    const url = `${apis.plausible}/api/v2/query`;
    const [dia, semana] = await Promise.all([
      ctx.post(url, { site_id: site, metrics: ['visitors', 'pageviews'], date_range: 'day' }, o),
      ctx.post(url, { site_id: site, metrics: ['visitors'], date_range: '7d', dimensions: ['time:day'] }, o),
    ]);
    return visitasPlausible(dia, semana);
  },
};

export const servicoDub: ServicoComChave<Cliques> = {
  id: 'dub',
  nome: 'Dub',
  icone: 'elo',
  get ajuda() {
    return t('negocios.dubAjuda');
  },
  pagina: 'https://app.dub.co/settings/tokens',
  formatoChave: 'dub_…',
  opcoesPadrao: {},
  intervaloSeg: 900,
  buscar: async (ctx) => {
    const o = { validadeSeg: 900, segredo: 'chave' };
    const [contagem, serie] = await Promise.all([
      ctx.json(`${apis.dub}/analytics?event=clicks&groupBy=count&interval=24h`, o),
      ctx.json(`${apis.dub}/analytics?event=clicks&groupBy=timeseries&interval=7d`, o),
    ]);
    return cliquesDub(contagem, serie);
  },
};
