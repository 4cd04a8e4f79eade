// Revenue of the connected shops and payment services: the 30-day window, the daily summary of a
// list of sales, the money format, each service's answer turned into sales, and the total in reais.
import { formatoAtual, type Registro } from '../base';

export interface ItemDeReceita {
  /** Instant, in milliseconds. */
  quando: number;
  /** In the currency's main unit. */
  valor: number;
  /** Upper-case currency code. */
  moeda: string;
}

export interface ResumoDeReceita {
  moeda: string;
  hoje: number;
  periodo: number;
  /** 30 daily sums, oldest first, today last. */
  serie: number[];
}

export const diasDaJanela = 30;
const diaMs = 86_400_000;

const meiaNoite = (t: number): Date => {
  const d = new Date(t);
  d.setHours(0, 0, 0, 0);
  return d;
};

/** Local midnight 29 days before today's local midnight, in ms. */
export function inicioDaJanela(agora: number = Date.now()): number {
  const d = meiaNoite(agora);
  d.setDate(d.getDate() - (diasDaJanela - 1));
  return d.getTime();
}

/** Only the currency met most often counts (the first met on a tie; "USD" with no sales). */
export function resumoDeReceita(itens: readonly ItemDeReceita[], agora: number = Date.now()): ResumoDeReceita {
  const contagem = new Map<string, number>();
  for (const i of itens) contagem.set(i.moeda, (contagem.get(i.moeda) ?? 0) + 1);
  let moeda = 'USD';
  let maior = 0;
  for (const [m, n] of contagem) {
    if (n > maior) {
      moeda = m;
      maior = n;
    }
  }
  const hoje = meiaNoite(agora).getTime();
  const serie = new Array<number>(diasDaJanela).fill(0);
  for (const i of itens) {
    if (i.moeda !== moeda || !Number.isFinite(i.valor) || !Number.isFinite(i.quando)) continue;
    // Rounded: a day across a daylight-saving change is 23 or 25 hours long.
    const dias = Math.round((hoje - meiaNoite(i.quando).getTime()) / diaMs);
    const slot = diasDaJanela - 1 - dias;
    if (slot >= 0 && slot < diasDaJanela) serie[slot] += i.valor;
  }
  return { moeda, hoje: serie[diasDaJanela - 1], periodo: serie.reduce((a, b) => a + b, 0), serie };
}

/** Currency style: the pt-BR locale for reais, the interface's format locale otherwise. */
export function formatoDeMoeda(valor: number, moeda: string, casas = 0): string {
  const locale = moeda === 'BRL' ? 'pt-BR' : formatoAtual();
  try {
    return new Intl.NumberFormat(locale, {
      style: 'currency',
      currency: moeda,
      minimumFractionDigits: casas,
      maximumFractionDigits: casas,
    }).format(valor);
  } catch {
    // A code Intl doesn't know (a service's own token): the number and the code.
    return `${new Intl.NumberFormat(locale, { minimumFractionDigits: casas, maximumFractionDigits: casas }).format(valor)} ${moeda}`;
  }
}

/** Compact notation of the interface's format locale, at most one fraction digit. */
export const numeroCompactoDaInterface = (n: number): string =>
  new Intl.NumberFormat(formatoAtual(), { notation: 'compact', maximumFractionDigits: 1 }).format(n);

// ---- each service's answer as sales

type Obj = Record<string, unknown>;
const obj = (v: unknown): Obj => (v !== null && typeof v === 'object' && !Array.isArray(v) ? (v as Obj) : {});
const lista = (v: unknown): unknown[] => (Array.isArray(v) ? v : []);
const numero = (v: unknown): number =>
  typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
const codigo = (v: unknown): string => (typeof v === 'string' ? v.toUpperCase() : '');
const instante = (v: unknown): number => (typeof v === 'string' ? Date.parse(v) : NaN);

const sinaisStripe: Readonly<Record<string, number>> = { charge: 1, payment: 1, refund: -1, payment_refund: -1 };

export function itensStripe(pagina: unknown): ItemDeReceita[] {
  const r: ItemDeReceita[] = [];
  for (const e of lista(obj(pagina).data)) {
    const o = obj(e);
    const sinal = typeof o.type === 'string' ? sinaisStripe[o.type] : undefined;
    if (sinal === undefined) continue;
    r.push({
      quando: numero(o.created) * 1000,
      valor: (sinal * Math.abs(numero(o.amount))) / 100,
      moeda: codigo(o.currency),
    });
  }
  return r;
}

export function itensPaddle(pagina: unknown): ItemDeReceita[] {
  return lista(obj(pagina).data).map((e) => {
    const o = obj(e);
    return {
      quando: instante(o.created_at),
      valor: numero(obj(obj(o.details).totals).grand_total) / 100,
      moeda: codigo(o.currency_code),
    };
  });
}

export function itensPolar(resposta: unknown, inicio: number): ItemDeReceita[] {
  const r: ItemDeReceita[] = [];
  for (const e of lista(obj(resposta).items)) {
    const o = obj(e);
    const quando = instante(o.created_at);
    if (!(quando >= inicio) || (o.status !== 'paid' && o.status !== 'partially_refunded')) continue;
    const devolvido = Number.isFinite(numero(o.refunded_amount)) ? numero(o.refunded_amount) : 0;
    r.push({ quando, valor: (numero(o.total_amount) - devolvido) / 100, moeda: codigo(o.currency) });
  }
  return r;
}

export function itensDodo(resposta: unknown): ItemDeReceita[] {
  return lista(obj(resposta).items).map((e) => {
    const o = obj(e);
    return { quando: instante(o.created_at), valor: numero(o.total_amount) / 100, moeda: codigo(o.currency) };
  });
}

/** Each day's entry counts at local noon of its date. */
export function itensGumroad(resposta: unknown): ItemDeReceita[] {
  const o = obj(resposta);
  const dias = Array.isArray(o.breakdown) ? o.breakdown : lista(obj(o.summary).breakdown);
  const r: ItemDeReceita[] = [];
  for (const e of dias) {
    const d = obj(e);
    const m = typeof d.key === 'string' ? /^(\d{4})-(\d{2})-(\d{2})/.exec(d.key) : null;
    if (!m) continue;
    const quando = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), 12).getTime();
    const centavos = (v: unknown) => (Number.isFinite(numero(v)) ? numero(v) : 0);
    r.push({ quando, valor: (centavos(d.gross_cents) - centavos(d.refunded_cents)) / 100, moeda: 'USD' });
  }
  return r;
}

export function itensLemon(resposta: unknown, inicio: number): ItemDeReceita[] {
  const r: ItemDeReceita[] = [];
  for (const e of lista(obj(resposta).data)) {
    const a = obj(obj(e).attributes);
    const quando = instante(a.created_at);
    if (a.status !== 'paid' || !(quando >= inicio)) continue;
    r.push({ quando, valor: numero(a.total) / 100, moeda: codigo(a.currency) });
  }
  return r;
}

export type PedidoShopify = Registro<'PedidoShopify'>;

export const itensShopify = (pedidos: readonly PedidoShopify[]): ItemDeReceita[] =>
  pedidos.map((p) => ({ quando: Date.parse(p.quando), valor: p.valor ?? Number.NaN, moeda: p.moeda }));

// ---- traffic

export interface Visitas {
  hoje: number;
  paginas: number;
  serie: number[];
}

export function visitasPlausible(dia: unknown, semana: unknown): Visitas {
  const metricas = (r: unknown): unknown[] => lista(obj(r).metrics);
  const primeiro = metricas(lista(obj(dia).results)[0]);
  const ou0 = (v: unknown) => (Number.isFinite(numero(v)) ? numero(v) : 0);
  return {
    hoje: ou0(primeiro[0]),
    paginas: ou0(primeiro[1]),
    serie: lista(obj(semana).results).map((r) => ou0(metricas(r)[0])),
  };
}

export interface Cliques {
  total: number;
  serie: number[];
}

export function cliquesDub(contagem: unknown, serie: unknown): Cliques {
  const ou0 = (v: unknown) => (Number.isFinite(numero(v)) ? numero(v) : 0);
  return { total: ou0(obj(contagem).clicks), serie: lista(serie).map((e) => ou0(obj(e).clicks)) };
}

// ---- the total in reais

export interface CotacoesPtax {
  dolar: number;
  euro: number;
  libra: number;
}

/** Reais per unit of the currency; none for a currency without a rate (or while it is missing). */
export function fatorEmReais(moeda: string, ptax: CotacoesPtax | null): number | null {
  if (moeda === 'BRL') return 1;
  const taxa = moeda === 'USD' ? ptax?.dolar : moeda === 'EUR' ? ptax?.euro : moeda === 'GBP' ? ptax?.libra : undefined;
  return taxa !== undefined && Number.isFinite(taxa) && taxa > 0 ? taxa : null;
}

export const precisaDePtax = (moedas: readonly string[]): boolean =>
  moedas.some((m) => m === 'USD' || m === 'EUR' || m === 'GBP');

export interface ParteDoTotal {
  id: string;
  resumo: ResumoDeReceita;
}

/** The sum of the parts that can be converted; null when none can. */
export function somarEmReais(partes: readonly ParteDoTotal[], ptax: CotacoesPtax | null): ResumoDeReceita | null {
  let soma: ResumoDeReceita | null = null;
  for (const p of partes) {
    const f = fatorEmReais(p.resumo.moeda, ptax);
    if (f === null) continue;
    soma ??= { moeda: 'BRL', hoje: 0, periodo: 0, serie: new Array<number>(diasDaJanela).fill(0) };
    soma.hoje += p.resumo.hoje * f;
    soma.periodo += p.resumo.periodo * f;
    p.resumo.serie.forEach((v, i) => {
      if (i < diasDaJanela) soma!.serie[i] += v * f;
    });
  }
  return soma;
}
