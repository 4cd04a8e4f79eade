// Stock quotes: B3 stocks from brapi (a few tickers are free without a key) and US stocks from
// Finnhub (a key is required), each read under its service id so that the key stored for the
// service goes with it.
import { formatoAtual, type ContextoBusca } from '../base';

export const hostBrapi = 'brapi.dev';
export const hostFinnhub = 'finnhub.io';

export interface CotacaoAcao {
  sigla: string;
  preco: number;
  variacao: number;
  moeda: string;
  historico: number[];
}
export interface LeituraAcoes {
  acoes: CotacaoAcao[];
}

/** Tickers typed by the user: split at blanks, "," and ";", upper-cased, only valid ones, eight at most. */
export function listaDeAcoes(texto: unknown, padrao: string): string[] {
  const fonte = typeof texto === 'string' && texto.trim() !== '' ? texto : padrao;
  return fonte
    .split(/[\s,;]+/)
    .map((s) => s.trim().toUpperCase())
    .filter((s) => /^[A-Z0-9.^-]{1,12}$/.test(s))
    .slice(0, 8);
}

export const gratisSemChave: readonly string[] = ['PETR4', 'VALE3', 'ITUB4', 'MGLU3'];

/** The fixed texts the page sorts as error kinds. */
export const erroSemChave = 'chave necessária para esta cotação';
export const erroSimbolo = 'símbolo não encontrado';

const numero = (v: unknown): number =>
  typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;

interface ResultadoBrapi {
  symbol?: unknown;
  regularMarketPrice?: unknown;
  regularMarketChangePercent?: unknown;
  currency?: unknown;
  historicalDataPrice?: { close?: unknown }[];
}

export async function lerAcoesB3(ctx: ContextoBusca, temChave: boolean): Promise<LeituraAcoes> {
  let siglas = listaDeAcoes(ctx.opcoes.lista, 'PETR4,VALE3,ITUB4');
  if (!temChave) siglas = siglas.filter((s) => gratisSemChave.includes(s));
  if (siglas.length === 0) throw new Error(erroSemChave);
  const endereco = (s: string[]) =>
    `https://${hostBrapi}/api/quote/${s.map(encodeURIComponent).join(',')}?range=1mo&interval=1d`;
  const respostas: unknown[] = [];
  if (temChave) {
    // With a key the service answers one ticker per request.
    for (const s of siglas) respostas.push(await ctx.json(endereco([s]), { validadeSeg: 900, segredo: 'chave' }));
  } else {
    respostas.push(await ctx.json(endereco(siglas), { validadeSeg: 900 }));
  }
  const resultados = respostas.flatMap((r) => {
    const lista = (r as { results?: unknown } | null)?.results;
    return Array.isArray(lista) ? (lista as ResultadoBrapi[]) : [];
  });
  if (resultados.length === 0) throw new Error(erroSimbolo);
  return {
    acoes: resultados.map((r) => ({
      sigla: typeof r.symbol === 'string' ? r.symbol : '',
      preco: numero(r.regularMarketPrice),
      variacao: numero(r.regularMarketChangePercent),
      moeda: typeof r.currency === 'string' && r.currency !== '' ? r.currency : 'BRL',
      historico: Array.isArray(r.historicalDataPrice)
        ? r.historicalDataPrice.map((p) => numero(p?.close)).filter(Number.isFinite)
        : [],
    })),
  };
}

export async function lerAcoesEua(ctx: ContextoBusca): Promise<LeituraAcoes> {
  const siglas = listaDeAcoes(ctx.opcoes.lista, 'AAPL,MSFT,NVDA').slice(0, 5);
  const respostas = await Promise.all(
    siglas.map((s) =>
      ctx.json<{ c?: unknown; dp?: unknown } | null>(
        `https://${hostFinnhub}/api/v1/quote?symbol=${encodeURIComponent(s)}`,
        {
          validadeSeg: 600,
          segredo: 'chave',
        },
      ),
    ),
  );
  // The service answers an unknown ticker with zeros rather than an error.
  if (!respostas.some((r) => numero(r?.c) !== 0 && Number.isFinite(numero(r?.c)))) throw new Error(erroSimbolo);
  return {
    acoes: respostas.map((r, i) => {
      const dp = numero(r?.dp);
      return {
        sigla: siglas[i],
        preco: numero(r?.c),
        variacao: Number.isFinite(dp) ? dp : 0,
        moeda: 'USD',
        historico: [],
      };
    }),
  };
}

export function formatarPrecoAcao(c: Pick<CotacaoAcao, 'preco' | 'moeda'>): string {
  if (!Number.isFinite(c.preco)) return '—';
  try {
    return new Intl.NumberFormat(c.moeda === 'BRL' ? 'pt-BR' : formatoAtual(), {
      style: 'currency',
      currency: c.moeda,
    }).format(c.preco);
  } catch (e) {
    // A currency code the formatter does not know: the number and the code as given.
    if (!(e instanceof RangeError)) throw e;
    return `${new Intl.NumberFormat(formatoAtual(), { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format(c.preco)} ${c.moeda}`;
  }
}

export function linhasDePreco(acoes: readonly CotacaoAcao[]): string | null {
  const linhas = acoes.filter((a) => Number.isFinite(a.preco)).map((a) => `${a.sigla}: ${formatarPrecoAcao(a)}`);
  return linhas.length ? linhas.join('\n') : null;
}
