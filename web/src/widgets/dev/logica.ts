// Developer services: GitHub notifications, review requests and contributions, Linear issues,
// today's Resend e-mails, Supabase projects, the DeepSeek balance and LeetCode's solved problems.
// Each read turns a service's answer into what the tiles and panels show.
import { ErroDoComando, tipoDoComando, type ContextoBusca } from '../base';

export const apis = {
  github: 'https://api.github.com',
  linear: 'https://api.linear.app',
  resend: 'https://api.resend.com',
  supabase: 'https://api.supabase.com',
  deepseek: 'https://api.deepseek.com',
  leetcode: 'https://leetcode.com',
} as const;

type Obj = Record<string, unknown>;
const obj = (v: unknown): Obj => (v !== null && typeof v === 'object' && !Array.isArray(v) ? (v as Obj) : {});
const lista = (v: unknown): unknown[] => (Array.isArray(v) ? v : []);
const texto = (v: unknown): string => (typeof v === 'string' ? v : '');
const numero = (v: unknown): number =>
  typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
const ou0 = (v: unknown): number => (Number.isFinite(numero(v)) ? numero(v) : 0);

const invalida = () => new Error('resposta inválida do servidor');
const chave = (validadeSeg: number) => ({ validadeSeg, segredo: 'chave' });

// ---- GitHub

export interface LeituraGithub {
  avisos: { titulo: string; repo: string; tipo: string }[];
  revisoes: { total: number; itens: { titulo: string; url: string; repo: string }[] };
  dias: [string, number][];
  totalAno: number;
}

export const consultaContribuicoes =
  '{ viewer { contributionsCollection { contributionCalendar { totalContributions weeks { contributionDays { date contributionCount } } } } } }';

/** "acme/site" from ".../repos/acme/site". */
export const repoDaUrl = (url: string): string => url.split('/').filter(Boolean).slice(-2).join('/');

export function github(notificacoes: unknown, busca: unknown, grafo: unknown): LeituraGithub {
  const calendario = obj(obj(obj(obj(grafo).data).viewer).contributionsCollection).contributionCalendar;
  if (calendario === undefined || calendario === null || typeof calendario !== 'object') throw invalida();
  const b = obj(busca);
  return {
    avisos: lista(notificacoes).map((n) => {
      const o = obj(n);
      return {
        titulo: texto(obj(o.subject).title),
        repo: texto(obj(o.repository).full_name),
        tipo: texto(obj(o.subject).type),
      };
    }),
    revisoes: {
      total: ou0(b.total_count),
      itens: lista(b.items).map((i) => {
        const o = obj(i);
        return { titulo: texto(o.title), url: texto(o.html_url), repo: repoDaUrl(texto(o.repository_url)) };
      }),
    },
    dias: lista(obj(calendario).weeks).flatMap((s) =>
      lista(obj(s).contributionDays).map((d): [string, number] => [texto(obj(d).date), ou0(obj(d).contributionCount)]),
    ),
    totalAno: ou0(obj(calendario).totalContributions),
  };
}

/** One failed request fails the read; a refused key wins, so the key prompt shows. */
export async function lerGithub(ctx: ContextoBusca): Promise<LeituraGithub> {
  const r = await Promise.allSettled([
    ctx.json(`${apis.github}/notifications?per_page=50`, chave(300)),
    ctx.json(
      `${apis.github}/search/issues?q=is%3Apr%20is%3Aopen%20review-requested%3A%40me%20archived%3Afalse&per_page=20`,
      chave(300),
    ),
    ctx.post(`${apis.github}/graphql`, { query: consultaContribuicoes }, chave(1800)),
  ]);
  const falhas = r.flatMap((x) => (x.status === 'rejected' ? [x.reason as unknown] : []));
  if (falhas.length > 0) throw falhas.find((e) => tipoDoComando(e) === 'credencial') ?? falhas[0];
  const [a, b, c] = r.map((x) => (x as PromiseFulfilledResult<unknown>).value);
  return github(a, b, c);
}

export interface CelulaGrade {
  data: string;
  contagem: number;
  /** Opacity of a cell with contributions, none for an empty one. */
  opacidade: number | null;
  dica: string;
}

/** The last `semanas` × 7 days, in columns of seven. */
export function gradeDeContribuicoes(
  dias: readonly [string, number][],
  semanas: number,
): { colunas: number; celulas: CelulaGrade[] } {
  const ultimos = dias.slice(-semanas * 7);
  const maior = Math.max(1, ...ultimos.map(([, n]) => n));
  return {
    colunas: Math.ceil(ultimos.length / 7),
    celulas: ultimos.map(([data, n]) => ({
      data,
      contagem: n,
      opacidade: n > 0 ? 0.35 + (0.65 * n) / maior : null,
      dica: `${data}: ${n}`,
    })),
  };
}

export const somaDaSemana = (dias: readonly [string, number][]): number =>
  dias.slice(-7).reduce((a, [, n]) => a + n, 0);

// ---- Linear

export interface LeituraLinear {
  tarefas: { id: string; titulo: string; url: string; estado: string }[];
}

export const consultaLinear =
  '{ viewer { assignedIssues(first: 30, filter: { state: { type: { nin: ["completed", "canceled"] } } }) { nodes { identifier title url state { name } } } } }';

export function linear(r: unknown): LeituraLinear {
  const o = obj(r);
  // Linear reports its rate limit inside a success: the same failure as a service's 429.
  if (lista(o.errors).some((e) => obj(obj(e).extensions).code === 'RATELIMITED'))
    throw new ErroDoComando('o servidor respondeu 429', 'limite');
  const viewer = obj(o.data).viewer;
  if (viewer === undefined || viewer === null || typeof viewer !== 'object') throw invalida();
  return {
    tarefas: lista(obj(obj(viewer).assignedIssues).nodes).map((n) => {
      const t = obj(n);
      return { id: texto(t.identifier), titulo: texto(t.title), url: texto(t.url), estado: texto(obj(t.state).name) };
    }),
  };
}

export const lerLinear = async (ctx: ContextoBusca): Promise<LeituraLinear> =>
  linear(await ctx.post(`${apis.linear}/graphql`, { query: consultaLinear }, chave(300)));

// ---- Resend

export interface LeituraResend {
  hoje: number;
  entregues: number;
  problemas: number;
  ultimos: { assunto: string; para: string; evento: string }[];
}

const entregue = new Set(['delivered', 'opened', 'clicked']);
export const eventosComProblema: ReadonlySet<string> = new Set(['bounced', 'complained', 'failed']);

/** Resend writes "2026-12-14 09:30:00.123+00": made ISO before parsing. */
export const instanteResend = (t: string): number => Date.parse(t.replace(' ', 'T').replace(/([+-]\d{2})$/, '$1:00'));

export function resend(r: unknown, agora: number = Date.now()): LeituraResend {
  const meiaNoite = new Date(agora);
  meiaNoite.setHours(0, 0, 0, 0);
  const emails = lista(obj(r).data).map(obj);
  const deHoje = emails.filter((e) => instanteResend(texto(e.created_at)) >= meiaNoite.getTime());
  return {
    hoje: deHoje.length,
    entregues: deHoje.filter((e) => entregue.has(texto(e.last_event))).length,
    problemas: deHoje.filter((e) => eventosComProblema.has(texto(e.last_event))).length,
    ultimos: emails
      .slice(0, 8)
      .map((e) => ({ assunto: texto(e.subject), para: texto(lista(e.to)[0]), evento: texto(e.last_event) })),
  };
}

export const lerResend = async (ctx: ContextoBusca): Promise<LeituraResend> =>
  resend(await ctx.json(`${apis.resend}/emails?limit=100`, chave(600)));

// ---- Supabase

export interface LeituraSupabase {
  projetos: { nome: string; estado: string; regiao: string }[];
}

export const saudavel = (estado: string): boolean => estado === 'ACTIVE_HEALTHY';
/** "COMING_UP" as "coming up". */
export const estadoLegivel = (estado: string): string => estado.replace(/_/g, ' ').toLowerCase();

export const supabase = (r: unknown): LeituraSupabase => ({
  projetos: lista(r).map((p) => {
    const o = obj(p);
    return { nome: texto(o.name), estado: texto(o.status), regiao: texto(o.region) };
  }),
});

export const lerSupabase = async (ctx: ContextoBusca): Promise<LeituraSupabase> =>
  supabase(await ctx.json(`${apis.supabase}/v1/projects`, chave(600)));

// ---- DeepSeek

export interface LeituraDeepseek {
  disponivel: boolean;
  saldos: { moeda: string; total: number }[];
}

export function deepseek(r: unknown): LeituraDeepseek {
  const o = obj(r);
  return {
    disponivel: o.is_available === true,
    saldos: lista(o.balance_infos).map((b) => ({ moeda: texto(obj(b).currency), total: numero(obj(b).total_balance) })),
  };
}

export const lerDeepseek = async (ctx: ContextoBusca): Promise<LeituraDeepseek> =>
  deepseek(await ctx.json(`${apis.deepseek}/user/balance`, chave(1800)));

// ---- LeetCode (a public profile: no key)

export interface LeituraLeetcode {
  usuario: string;
  total: number;
  facil: number;
  medio: number;
  dificil: number;
}

export const usuarioLeetcodeValido = (u: unknown): boolean =>
  typeof u === 'string' && /^[A-Za-z0-9_-]{1,40}$/.test(u.trim());

export const consultaLeetcode =
  'query($u: String!) { matchedUser(username: $u) { username submitStatsGlobal { acSubmissionNum { difficulty count } } } }';

export function leetcode(r: unknown): LeituraLeetcode {
  const u = obj(obj(r).data).matchedUser;
  if (u === undefined || u === null || typeof u !== 'object') throw new Error('perfil não encontrado');
  const contagem = (d: string) =>
    ou0(
      lista(obj(obj(u).submitStatsGlobal).acSubmissionNum)
        .map(obj)
        .find((e) => e.difficulty === d)?.count,
    );
  return {
    usuario: texto(obj(u).username),
    total: contagem('All'),
    facil: contagem('Easy'),
    medio: contagem('Medium'),
    dificil: contagem('Hard'),
  };
}

export async function lerLeetcode(ctx: ContextoBusca): Promise<LeituraLeetcode> {
  const u = ctx.opcoes.usuario;
  if (!usuarioLeetcodeValido(u)) throw new Error('perfil não informado');
  const nome = (u as string).trim();
  return leetcode(
    await ctx.post(
      `${apis.leetcode}/graphql`,
      { query: consultaLeetcode, variables: { u: nome } },
      { validadeSeg: 3600 },
    ),
  );
}
