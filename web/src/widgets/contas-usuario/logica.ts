// Figures from the user's own accounts: unread mail, followers, Search Console clicks, YouTube
// subscribers and a public Instagram profile (today's Mercado Livre sales and Mercado Pago
// receipts are in logica-mercado.ts). Every read goes through widget_http, which adds the stored
// credential.
import type { ContextoBusca } from '../base';

/** The service hosts (the back end allows only these for each widget). */
export const hosts = {
  gmail: 'gmail.googleapis.com',
  graph: 'graph.microsoft.com',
  x: 'api.x.com',
  google: 'www.googleapis.com',
  mercadoLivre: 'api.mercadolibre.com',
  mercadoPago: 'api.mercadopago.com',
  instagram: 'www.instagram.com',
} as const;

/** The services' own pages, opened from the tile menu and the panels. */
export const paginas = {
  gmail: 'https://mail.google.com/',
  outlook: 'https://outlook.live.com/mail/',
  x: 'https://x.com/',
  searchConsole: 'https://search.google.com/search-console',
  mercadoPago: 'https://www.mercadopago.com.br/',
  youtubeStudio: 'https://studio.youtube.com/',
  chavesGoogle: 'https://console.cloud.google.com/apis/credentials',
  instagram: 'https://www.instagram.com/',
} as const;

/** The widgets' own error texts, sorted into kinds by the page. */
export const erros = {
  site: 'propriedade não informada',
  canal: 'canal não encontrado',
  semPerfil: 'perfil não informado',
  perfil: 'perfil não encontrado',
} as const;

export const numero = (v: unknown): number =>
  typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
export const ou0 = (v: unknown): number => {
  const n = numero(v);
  return Number.isFinite(n) ? n : 0;
};
export const oauth = (validadeSeg: number) => ({ validadeSeg, segredo: 'oauth' });

export interface NaoLidos {
  naoLidos: number;
}
export async function lerGmail(ctx: ContextoBusca): Promise<NaoLidos> {
  const r = await ctx.json<{ messagesUnread?: unknown } | null>(
    `https://${hosts.gmail}/gmail/v1/users/me/labels/INBOX`,
    oauth(300),
  );
  return { naoLidos: ou0(r?.messagesUnread) };
}
export async function lerOutlook(ctx: ContextoBusca): Promise<NaoLidos> {
  const r = await ctx.json<{ unreadItemCount?: unknown } | null>(
    `https://${hosts.graph}/v1.0/me/mailFolders/inbox`,
    oauth(300),
  );
  return { naoLidos: ou0(r?.unreadItemCount) };
}

export interface PerfilX {
  usuario: string;
  seguidores: number;
  seguindo: number;
  posts: number;
}
export async function lerX(ctx: ContextoBusca): Promise<PerfilX> {
  const r = await ctx.json<{ data?: { username?: unknown; public_metrics?: Record<string, unknown> } } | null>(
    `https://${hosts.x}/2/users/me?user.fields=public_metrics`,
    oauth(3600),
  );
  const m = r?.data?.public_metrics ?? {};
  return {
    usuario: typeof r?.data?.username === 'string' ? r.data.username : '',
    seguidores: ou0(m.followers_count),
    seguindo: ou0(m.following_count),
    posts: ou0(m.tweet_count),
  };
}

export interface Cliques {
  cliques: number;
  impressoes: number;
  serie: number[];
}
const diaUtc = (ms: number) => new Date(ms).toISOString().slice(0, 10);

/** The 28 days that end two days ago (the service's data lags about that much). */
export function periodoSearchConsole(agora: number): { startDate: string; endDate: string } {
  const fim = agora - 172_800_000;
  return { startDate: diaUtc(fim - 2_332_800_000), endDate: diaUtc(fim) };
}

export async function lerSearchConsole(ctx: ContextoBusca, agora = Date.now()): Promise<Cliques> {
  const site = typeof ctx.opcoes.site === 'string' ? ctx.opcoes.site.trim() : '';
  if (!site) throw new Error(erros.site);
  const r = await ctx.post<{ rows?: unknown } | null>(
    `https://${hosts.google}/webmasters/v3/sites/${encodeURIComponent(site)}/searchAnalytics/query`,
    { ...periodoSearchConsole(agora), dimensions: ['date'] },
    oauth(3600),
  );
  const linhas = Array.isArray(r?.rows) ? (r.rows as { clicks?: unknown; impressions?: unknown }[]) : [];
  const serie = linhas.map((l) => ou0(l?.clicks));
  return {
    cliques: serie.reduce((a, b) => a + b, 0),
    impressoes: linhas.reduce((a, l) => a + ou0(l?.impressions), 0),
    serie,
  };
}

// ---- YouTube (API key) and Instagram (public profile)

export interface CanalYoutube {
  nome: string;
  inscritos: number | null;
  visualizacoes: number;
  videos: number;
}

export async function lerYoutube(ctx: ContextoBusca): Promise<CanalYoutube> {
  const canal = typeof ctx.opcoes.canal === 'string' ? ctx.opcoes.canal.trim() : '';
  if (!canal) throw new Error(erros.canal);
  const qual = canal.startsWith('UC') ? `id=${encodeURIComponent(canal)}` : `forHandle=${encodeURIComponent(canal)}`;
  // The back end puts the stored key in place of {segredo}.
  const r = await ctx.json<{
    items?: { snippet?: { title?: unknown }; statistics?: Record<string, unknown> }[];
  } | null>(`https://${hosts.google}/youtube/v3/channels?part=snippet,statistics&${qual}&key={segredo}`, {
    validadeSeg: 3600,
    segredo: 'chave',
  });
  const item = Array.isArray(r?.items) ? r.items[0] : undefined;
  if (!item) throw new Error(erros.canal);
  const s = item.statistics ?? {};
  return {
    nome: typeof item.snippet?.title === 'string' ? item.snippet.title : '',
    inscritos: s.hiddenSubscriberCount === true ? null : ou0(s.subscriberCount),
    visualizacoes: ou0(s.viewCount),
    videos: ou0(s.videoCount),
  };
}

/** The profile name typed by the user without one leading "@"; null when it is not a valid name. */
export function perfilInstagram(usuario: unknown): string | null {
  if (typeof usuario !== 'string') return null;
  const nome = usuario.trim().replace(/^@/, '');
  return /^[A-Za-z0-9._]{1,30}$/.test(nome) ? nome : null;
}
export const perfilValido = (usuario: unknown): boolean => perfilInstagram(usuario) !== null;

export interface PerfilInstagram {
  usuario: string;
  seguidores: string;
  posts: string;
}

const NUMERO = String.raw`(\d[\d.,]*(?: ?[KMBkmb])?)`;

/** Followers and posts from the profile page's description meta tag; null when absent. */
export function extrairPerfil(html: string): { seguidores: string; posts: string } | null {
  const marca = 'og:description" content="';
  const i = html.indexOf(marca);
  if (i < 0) return null;
  const fim = html.indexOf('"', i + marca.length);
  if (fim < 0) return null;
  const desc = html
    .slice(i + marca.length, fim)
    .replace(/&#0?39;/g, "'")
    .replace(/&amp;/g, '&');
  const seguidores = new RegExp(
    `${NUMERO}\\s+(?:Followers|Follower|seguidores|seguidor)(?![\\p{L}\\p{N}_])`,
    'iu',
  ).exec(desc);
  if (!seguidores) return null;
  const posts = new RegExp(`${NUMERO}\\s+(?:Posts|Post|publicações|publicação)(?![\\p{L}\\p{N}_])`, 'iu').exec(desc);
  return { seguidores: seguidores[1], posts: posts ? posts[1] : '' };
}

export async function lerInstagram(ctx: ContextoBusca): Promise<PerfilInstagram> {
  const nome = perfilInstagram(ctx.opcoes.usuario);
  if (nome === null) throw new Error(erros.semPerfil);
  const html = await ctx.texto(`https://${hosts.instagram}/${nome}/`, { validadeSeg: 3600 });
  const p = extrairPerfil(html);
  if (!p) throw new Error(erros.perfil);
  return { usuario: nome, ...p };
}
