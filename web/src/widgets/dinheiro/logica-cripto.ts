// Crypto prices in reais from the exchange's public market data: the 24-hour tickers of the
// chosen coins and, for each, its hourly closes of the last day.
import type { ContextoBusca } from '../base';
import { formatarPrecoCripto, hostCripto } from './logica';

export const moedasCripto = [
  { sigla: 'BTC', nome: 'Bitcoin' },
  { sigla: 'ETH', nome: 'Ethereum' },
  { sigla: 'USDT', nome: 'Tether' },
  { sigla: 'XRP', nome: 'XRP' },
  { sigla: 'BNB', nome: 'BNB' },
  { sigla: 'SOL', nome: 'Solana' },
  { sigla: 'USDC', nome: 'USD Coin' },
  { sigla: 'DOGE', nome: 'Dogecoin' },
  { sigla: 'ADA', nome: 'Cardano' },
  { sigla: 'LINK', nome: 'Chainlink' },
  { sigla: 'AVAX', nome: 'Avalanche' },
  { sigla: 'SUI', nome: 'Sui' },
  { sigla: 'LTC', nome: 'Litecoin' },
  { sigla: 'SHIB', nome: 'Shiba Inu' },
  { sigla: 'NEAR', nome: 'NEAR' },
  { sigla: 'PEPE', nome: 'Pepe' },
  { sigla: 'POL', nome: 'Polygon' },
  { sigla: 'RENDER', nome: 'Render' },
] as const;

export const MAX_MOEDAS = 4;
export const moedasPadrao = ['BTC', 'ETH'];

export interface CotacaoCripto {
  sigla: string;
  preco: number;
  variacao: number;
  maxima: number;
  minima: number;
  historico: number[];
}
export interface LeituraCripto {
  moedas: CotacaoCripto[];
  historico: number[];
}

const conhecida = (s: unknown): s is string => typeof s === 'string' && moedasCripto.some((m) => m.sigla === s);

/** The stored coins that exist, in the table's order, at most four. */
export function emOrdem(siglas: readonly string[]): string[] {
  return moedasCripto
    .map((m) => m.sigla as string)
    .filter((s) => siglas.includes(s))
    .slice(0, MAX_MOEDAS);
}

/** The coins a read asks for: the stored ones that exist, the first four; BTC when none. */
export function moedasEscolhidas(v: unknown): string[] {
  const lista = Array.isArray(v) ? v.filter(conhecida) : [];
  const unicas = [...new Set(lista)].slice(0, MAX_MOEDAS);
  return unicas.length ? unicas : ['BTC'];
}

/** A chip's switch: never below one coin, never above four; the result in the table's order. */
export function alternarMoeda(atuais: readonly string[], sigla: string): string[] | null {
  if (atuais.includes(sigla)) {
    if (atuais.length <= 1) return null;
    return emOrdem(atuais.filter((s) => s !== sigla));
  }
  if (atuais.length >= MAX_MOEDAS) return null;
  return emOrdem([...atuais, sigla]);
}

const numero = (v: unknown): number =>
  typeof v === 'string' && v.trim() !== '' ? Number(v) : typeof v === 'number' ? v : NaN;

interface Ticker {
  symbol?: unknown;
  lastPrice?: unknown;
  highPrice?: unknown;
  lowPrice?: unknown;
  priceChangePercent?: unknown;
}

export async function lerCripto(ctx: ContextoBusca): Promise<LeituraCripto> {
  const escolhidas = moedasEscolhidas(ctx.opcoes.moedas);
  const pares = escolhidas.map((s) => `${s}BRL`);
  const base = `https://${hostCripto}/api/v3`;
  const tickers = ctx.json<Ticker[]>(`${base}/ticker/24hr?symbols=${encodeURIComponent(JSON.stringify(pares))}`, {
    validadeSeg: 300,
  });
  // A chart that fails only empties that coin's chart.
  const velas = escolhidas.map((s) =>
    ctx.json<unknown>(`${base}/klines?symbol=${s}BRL&interval=1h&limit=24`, { validadeSeg: 900 }).then(
      (r) =>
        Array.isArray(r) ? r.map((k) => numero(Array.isArray(k) ? k[4] : undefined)).filter(Number.isFinite) : [],
      (e: unknown) => {
        ctx.log('aviso', `gráfico de ${s} falhou: ${e instanceof Error ? e.message : String(e)}`);
        return [] as number[];
      },
    ),
  );
  const [lista, historicos] = await Promise.all([tickers, Promise.all(velas)]);
  const porPar = new Map<string, Ticker>();
  for (const tk of Array.isArray(lista) ? lista : []) if (typeof tk?.symbol === 'string') porPar.set(tk.symbol, tk);
  const moedas = escolhidas.map((sigla, i): CotacaoCripto => {
    const tk = porPar.get(`${sigla}BRL`);
    const variacao = numero(tk?.priceChangePercent);
    return {
      sigla,
      preco: numero(tk?.lastPrice),
      maxima: numero(tk?.highPrice),
      minima: numero(tk?.lowPrice),
      variacao: Number.isFinite(variacao) ? variacao : 0,
      historico: historicos[i],
    };
  });
  return { moedas, historico: moedas[0]?.historico ?? [] };
}

export const copiaDeCripto = (d: LeituraCripto): string | null => {
  const linhas = d.moedas
    .filter((m) => Number.isFinite(m.preco))
    .map((m) => `${m.sigla} 1 = ${formatarPrecoCripto(m.preco)}`);
  return linhas.length ? linhas.join('\n') : null;
};

export const nomeDaCripto = (sigla: string): string => moedasCripto.find((m) => m.sigla === sigla)?.nome ?? sigla;

/** The chart's two paths in a 280 × 72 box; null with fewer than two values. */
export function caminhosDoGrafico(valores: readonly number[]): { linha: string; area: string } | null {
  if (valores.length < 2) return null;
  const min = Math.min(...valores);
  const max = Math.max(...valores);
  const faixa = max - min || 1;
  const pontos = valores.map(
    (v, i) => `${((i * 280) / (valores.length - 1)).toFixed(1)},${(70 - ((v - min) / faixa) * 66).toFixed(1)}`,
  );
  const linha = `M${pontos[0]} ${pontos
    .slice(1)
    .map((p) => `L${p}`)
    .join(' ')}`;
  return { linha, area: `${linha} L280,72 L0,72 Z` };
}
