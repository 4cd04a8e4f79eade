// The date layers that come from outside: the IPCA release calendar of the statistics institute,
// the money Mercado Pago will release day by day, and the AI assistants' weekly resets.
import { apresentarErro, erroParaLog, invoke, type ContextoBusca } from '../base';
import { diaDaData, ipcaEmbutido } from './logica-datas';
import { diaDoInstante, meiaNoiteDoDia } from './logica-zonas';
import type { EntradaAgenda } from './logica';
import { t } from './textos';

// ---- IPCA

export const enderecoIpca = 'https://servicodados.ibge.gov.br/api/v3/calendario/9256?qtd=100';
export const falhaFormatoIpca = 'Formato inválido para o calendário do IPCA.';
export const falhaBuscaIpca = 'Falha ao buscar o calendário do IPCA.';

const inteiro = (v: unknown, min: number, max = Number.MAX_SAFE_INTEGER): v is number =>
  Number.isInteger(v) && (v as number) >= min && (v as number) <= max;

/** "dd/mm/aaaa" at the start of the text (then white space or nothing), when it is a real date. */
function diaDaDivulgacao(v: unknown): number | null {
  const m = typeof v === 'string' ? /^(\d{2})\/(\d{2})\/(\d{4})(?:\s|$)/.exec(v) : null;
  if (!m) return null;
  const [d, mes, ano] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const dia = diaDaData(ano, mes, d);
  const volta = new Date(dia * 86_400_000);
  return volta.getUTCFullYear() === ano && volta.getUTCMonth() === mes - 1 && volta.getUTCDate() === d ? dia : null;
}

/** The built-in release days with the fetched ones put over them, by reference month. */
export function diasDoIpcaDaResposta(resposta: unknown): Map<number, number> {
  const itens = Array.isArray(resposta)
    ? resposta
    : resposta && typeof resposta === 'object' && Array.isArray((resposta as { items?: unknown }).items)
      ? (resposta as { items: unknown[] }).items
      : null;
  if (!itens) throw new Error(falhaFormatoIpca);
  const dias = ipcaEmbutido();
  for (const x of itens) {
    if (!x || typeof x !== 'object') continue;
    const i = x as Record<string, unknown>;
    if (i.produto_id !== 9256 || i.tipo_id !== 1) continue;
    if (!inteiro(i.ano_referencia_inicio, 1) || !inteiro(i.mes_referencia_inicio, 1, 12)) continue;
    const dia = diaDaDivulgacao(i.data_divulgacao);
    if (dia !== null) dias.set(i.ano_referencia_inicio * 12 + i.mes_referencia_inicio - 1, dia);
  }
  return dias;
}

/** The release days, sorted; a failed fetch is logged with its own line and rejects, so the
 *  reading keeps the days it had. */
export async function buscarIpca(ctx: ContextoBusca): Promise<number[]> {
  try {
    const r = await ctx.json(enderecoIpca, { validadeSeg: 86_400 });
    return [...diasDoIpcaDaResposta(r).values()].sort((a, b) => a - b);
  } catch (e) {
    ctx.log('aviso', falhaBuscaIpca);
    throw e;
  }
}

// ---- Mercado Pago releases

export const falhaPaginacao = 'paginação inválida na busca de liberações';
export const falhaLimitePaginacao = 'limite de paginação na busca de liberações';
const LIMITE_PAGINA = 50;
const OFFSET_MAXIMO = 10_000;

export interface Liberacoes {
  /** Day number → centavos to be released that day; null when the search failed. */
  porDia: Record<number, number> | null;
  /** The sign-in text to show under the panel when the failure asks for a new sign-in. */
  avisoLogin: string | null;
}

export function enderecoLiberacoes(de: number, ate: number, offset: number): string {
  const q = new URLSearchParams([
    ['status', 'approved'],
    ['range', 'money_release_date'],
    ['begin_date', new Date(de).toISOString()],
    ['end_date', new Date(ate).toISOString()],
    ['sort', 'money_release_date'],
    ['criteria', 'asc'],
    ['limit', String(LIMITE_PAGINA)],
    ['offset', String(offset)],
  ]);
  return `https://api.mercadopago.com/v1/payments/search?${q.toString()}`;
}

interface Pagina {
  total: number;
  limit: number;
  results: unknown[];
}

/** A page is used only when its paging agrees with what was asked and with its own results. */
export function conferirPagina(p: unknown, offset: number): Pagina {
  const o = (p && typeof p === 'object' ? p : {}) as Record<string, unknown>;
  const g = (o.paging && typeof o.paging === 'object' ? o.paging : {}) as Record<string, unknown>;
  const r = o.results;
  if (!inteiro(g.total, 0) || g.offset !== offset || !inteiro(g.limit, 1, LIMITE_PAGINA) || !Array.isArray(r))
    throw new Error(falhaPaginacao);
  if (r.length !== Math.min(g.limit, Math.max(g.total - offset, 0))) throw new Error(falhaPaginacao);
  return { total: g.total, limit: g.limit, results: r };
}

/** Centavos of one result still to be released in [de, ate), with its id, or null. */
export function liberacaoDoResultado(
  x: unknown,
  de: number,
  ate: number,
  agora: number,
): { id: string; quando: number; centavos: number } | null {
  if (!x || typeof x !== 'object') return null;
  const r = x as Record<string, unknown>;
  if (r.status !== 'approved' || r.currency_id !== 'BRL') return null;
  if (typeof r.id !== 'number' && typeof r.id !== 'string') return null;
  const quando = typeof r.money_release_date === 'string' ? Date.parse(r.money_release_date) : NaN;
  if (!Number.isFinite(quando) || quando < de || quando >= ate) return null;
  const estado = r.money_release_status;
  const pendente = estado === 'pending' || ((estado === undefined || estado === null) && quando > agora);
  if (!pendente) return null;
  const td = (
    r.transaction_details && typeof r.transaction_details === 'object' ? r.transaction_details : {}
  ) as Record<string, unknown>;
  const v = td.net_received_amount;
  const valor = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  const centavos = Math.round(valor * 100);
  if (!Number.isSafeInteger(centavos) || centavos <= 0) return null;
  return { id: String(r.id), quando, centavos };
}

/** Every page of the approved payments released from today on for 60 days, summed per day. */
export async function somarLiberacoes(ctx: ContextoBusca, agora: number): Promise<Record<number, number>> {
  const hoje = diaDoInstante(agora);
  const de = meiaNoiteDoDia(hoje);
  const ate = meiaNoiteDoDia(hoje + 60);
  const vistos = new Set<string>();
  const porDia: Record<number, number> = {};
  let offset = 0;
  for (;;) {
    if (offset > OFFSET_MAXIMO) throw new Error(falhaLimitePaginacao);
    const p = conferirPagina(
      await ctx.json(enderecoLiberacoes(de, ate, offset), { validadeSeg: 1800, segredo: 'oauth' }),
      offset,
    );
    for (const x of p.results) {
      const l = liberacaoDoResultado(x, de, ate, agora);
      if (!l || vistos.has(l.id)) continue;
      vistos.add(l.id);
      const dia = diaDoInstante(l.quando);
      porDia[dia] = (porDia[dia] ?? 0) + l.centavos;
    }
    offset += p.limit;
    if (offset >= p.total) return porDia;
  }
}

/** The layer's reading: nothing without a Mercado Pago sign-in; a failure is logged and becomes
 *  a layer without amounts (with the sign-in text when signing in again is the way out). */
export async function buscarLiberacoes(ctx: ContextoBusca, agora = Date.now()): Promise<Liberacoes | null> {
  if ((await invoke('segredo_existe', { widget: 'mercado-pago', nome: 'oauth' })) !== true) return null;
  try {
    return { porDia: await somarLiberacoes(ctx, agora), avisoLogin: null };
  } catch (e) {
    ctx.log('aviso', `busca de liberações falhou: ${erroParaLog(e)}`);
    // The service's own name (a brand, the same in both languages), not the widget's.
    const a = apresentarErro('mercado-pago', 'Mercado Pago', e);
    return { porDia: null, avisoLogin: a.acao === 'login' ? a.texto : null };
  }
}

export const formatarReais = (centavos: number): string =>
  new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL' }).format(centavos / 100);

// ---- AI weekly resets

export interface Reinicios {
  claude: number | null;
  codex: number | null;
}

/** Each positive reset time as a zero-length entry at that instant. */
export function reiniciosComoEntradas(r: Reinicios): EntradaAgenda[] {
  const saida: EntradaAgenda[] = [];
  for (const [servico, s] of [
    ['Claude', r.claude],
    ['Codex', r.codex],
  ] as const) {
    if (typeof s === 'number' && s > 0) {
      saida.push({
        inicio: s * 1000,
        fim: s * 1000,
        diaInteiro: false,
        titulo: t('calendario.reinicioSemanalIa', { servico }),
        local: '',
        origem: 'limites-ia',
        cor: 'var(--cor-ia)',
        icone: 'ia',
      });
    }
  }
  return saida;
}
