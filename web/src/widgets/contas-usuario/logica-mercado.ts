// Today's Mercado Livre sales and Mercado Pago receipts, read through widget_http with the
// account's stored credential.
import type { ContextoBusca } from '../base';
import { hosts, numero, oauth, ou0 } from './logica';

const PAGINA = 50;
const PAGINAS = 4;

/** The calendar day of an instant in a zone, as YYYY-MM-DD. */
export function diaNoFuso(ms: number, fuso: string | undefined): string {
  const p = new Intl.DateTimeFormat('en-CA', {
    timeZone: fuso,
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
  }).formatToParts(ms);
  const v = (t: string) => p.find((x) => x.type === t)?.value ?? '';
  return `${v('year')}-${v('month')}-${v('day')}`;
}

export interface VendaMl {
  id: unknown;
  valor: number;
  quando: number;
  titulo: string;
  itens: number;
}
export interface VendasMl {
  conectada: boolean;
  total: number;
  quantidade: number;
  parcial: boolean;
  ultimas: VendaMl[];
}
export const semVendasMl: VendasMl = { conectada: false, total: 0, quantidade: 0, parcial: false, ultimas: [] };

interface PedidoMl {
  id?: unknown;
  total_amount?: unknown;
  date_created?: unknown;
  order_items?: { item?: { title?: unknown }; quantity?: unknown }[];
}

export async function lerMercadoLivre(ctx: ContextoBusca, agora = Date.now()): Promise<VendasMl> {
  const usuario = typeof ctx.opcoes.usuario === 'string' ? ctx.opcoes.usuario : '';
  if (!usuario) return semVendasMl;
  const desde = `${diaNoFuso(agora, 'America/Sao_Paulo')}T00:00:00.000-03:00`;
  const vendas: VendaMl[] = [];
  let parcial = false;
  for (let pagina = 0; pagina < PAGINAS; pagina++) {
    const r = await ctx.json<{ results?: unknown; paging?: { total?: unknown } } | null>(
      `https://${hosts.mercadoLivre}/orders/search?seller=${encodeURIComponent(usuario)}&order.status=paid` +
        `&order.date_created.from=${encodeURIComponent(desde)}&sort=date_desc&limit=${PAGINA}&offset=${pagina * PAGINA}`,
      oauth(600),
    );
    const resultados = Array.isArray(r?.results) ? (r.results as PedidoMl[]) : [];
    for (const p of resultados) {
      const itens = Array.isArray(p.order_items) ? p.order_items : [];
      vendas.push({
        id: p.id,
        valor: ou0(p.total_amount),
        quando: typeof p.date_created === 'string' ? Date.parse(p.date_created) : NaN,
        titulo: typeof itens[0]?.item?.title === 'string' ? itens[0].item.title : '',
        itens: itens.reduce((a, i) => a + (i?.quantity === undefined ? 1 : ou0(i.quantity)), 0),
      });
    }
    if (resultados.length < PAGINA || vendas.length >= ou0(r?.paging?.total)) break;
    if (pagina === PAGINAS - 1) parcial = true;
  }
  return {
    conectada: true,
    total: vendas.reduce((a, v) => a + v.valor, 0),
    quantidade: vendas.length,
    parcial,
    ultimas: vendas.slice(0, 8),
  };
}

export interface PagamentoMp {
  id: unknown;
  valor: number;
  liquido: number;
  metodo: string;
  quando: number;
  descricao: string;
}
export interface RecebidosMp {
  conectada: boolean;
  total: number;
  liquido: number;
  quantidade: number;
  parcial: boolean;
  ultimos: PagamentoMp[];
}
export const semRecebidosMp: RecebidosMp = {
  conectada: false,
  total: 0,
  liquido: 0,
  quantidade: 0,
  parcial: false,
  ultimos: [],
};

interface PagamentoBruto {
  id?: unknown;
  transaction_amount?: unknown;
  transaction_details?: { net_received_amount?: unknown };
  payment_method_id?: unknown;
  date_approved?: unknown;
  description?: unknown;
}

/** `fuso`: the interface's zone (none: the system's). */
export async function lerMercadoPago(ctx: ContextoBusca, agora = Date.now(), fuso?: string): Promise<RecebidosMp> {
  const hoje = diaNoFuso(agora, fuso);
  const pagos: PagamentoMp[] = [];
  let parcial = false;
  for (let pagina = 0; pagina < PAGINAS; pagina++) {
    const r = await ctx.json<{ results?: unknown; paging?: { total?: unknown } } | null>(
      `https://${hosts.mercadoPago}/v1/payments/search?status=approved&range=date_approved&begin_date=NOW-1DAYS&end_date=NOW` +
        `&sort=date_approved&criteria=desc&limit=${PAGINA}&offset=${pagina * PAGINA}`,
      oauth(300),
    );
    const resultados = Array.isArray(r?.results) ? (r.results as PagamentoBruto[]) : [];
    const quando = (p: PagamentoBruto | undefined) =>
      typeof p?.date_approved === 'string' ? Date.parse(p.date_approved) : NaN;
    for (const p of resultados) {
      const q = quando(p);
      if (!Number.isFinite(q) || diaNoFuso(q, fuso) !== hoje) continue;
      const bruto = numero(p.transaction_amount);
      const liquido = numero(p.transaction_details?.net_received_amount);
      pagos.push({
        id: p.id,
        valor: Number.isFinite(bruto) ? bruto : 0,
        liquido: Number.isFinite(liquido) ? liquido : Number.isFinite(bruto) ? bruto : 0,
        metodo: typeof p.payment_method_id === 'string' && p.payment_method_id ? p.payment_method_id : '—',
        quando: q,
        descricao: typeof p.description === 'string' ? p.description : '',
      });
    }
    const ultimo = quando(resultados[resultados.length - 1]);
    // Newest first: a page that ends on another day ends the paging.
    const outroDia = resultados.length > 0 && (!Number.isFinite(ultimo) || diaNoFuso(ultimo, fuso) !== hoje);
    if (resultados.length < PAGINA || pagina * PAGINA + resultados.length >= ou0(r?.paging?.total) || outroDia) break;
    if (pagina === PAGINAS - 1) parcial = true;
  }
  return {
    conectada: true,
    total: pagos.reduce((a, p) => a + p.valor, 0),
    liquido: pagos.reduce((a, p) => a + p.liquido, 0),
    quantidade: pagos.length,
    parcial,
    ultimos: pagos.slice(0, 8),
  };
}
