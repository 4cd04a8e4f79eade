// The page's side of the guarded HTTP command that every online widget reads through: the
// wrapper of widget_http, the JSON rule and the read context handed to a widget's `buscar`.
import type { Configuracao } from '../config/tipos';
import { registrarLog as registrarNoLog, type NivelLog } from '../log';
import { ErroDoComando, invoke } from '../ponte';
import { tipoValido } from '../ponte/erro';
import type { ContextoBusca, OpcoesRede, RespostaWidget } from './tipos';

/** Services a user connects with a key, a sign-in or a public profile. */
export const contasComAjuda: ReadonlySet<string> = new Set([
  'github',
  'linear',
  'resend',
  'supabase',
  'deepseek',
  'stripe',
  'paddle',
  'polar',
  'dodo',
  'gumroad',
  'lemonsqueezy',
  'shopify',
  'plausible',
  'dub',
  'youtube',
  'acoes',
  'acoes-eua',
  'unsplash',
  'gmail',
  'outlook',
  'x',
  'search-console',
  'mercado-pago',
  'mercado-livre',
  'instagram',
  'leetcode',
]);

export type Endereco = { url: string } | { urlSegredo: string };

/** One read through widget_http; a refusal rejects with the back end's text unchanged. */
export async function lerWidgetHttp(
  widget: string,
  endereco: Endereco,
  opcoes: OpcoesRede,
  corpo?: unknown,
): Promise<RespostaWidget> {
  const r = (await invoke('widget_http', {
    corpo: corpo === undefined ? null : JSON.stringify(corpo),
    widget,
    url: 'url' in endereco ? endereco.url : null,
    urlSegredo: 'urlSegredo' in endereco ? endereco.urlSegredo : null,
    validadeSeg: opcoes.validadeSeg,
    revalidarDesde: opcoes.revalidarDesde ?? null,
    segredo: opcoes.segredo ?? null,
    validar: opcoes.validar ?? false,
  })) as { corpo?: unknown; obtidoEm?: unknown; antigo?: unknown; erro?: unknown; tipoDoErro?: unknown } | null;
  return {
    dados: typeof r?.corpo === 'string' ? r.corpo : '',
    obtidoEm: typeof r?.obtidoEm === 'number' ? r.obtidoEm * 1000 : Date.now(),
    antigo: r?.antigo === true,
    erro: typeof r?.erro === 'string' ? new ErroDoComando(r.erro, tipoValido(r.tipoDoErro)) : null,
  };
}

/** Parses a body; with `anonimo` (a credential went with the read) no part of the answer may
 *  reach the error, so the parser's message is replaced. */
export function lerJsonDaResposta<T = unknown>(texto: string, anonimo: boolean): T {
  try {
    return JSON.parse(texto) as T;
  } catch (e) {
    // eslint-disable-next-line preserve-caught-error -- with a secret the parser's error (and any cause) may quote the answer
    if (anonimo) throw new Error('resposta inválida do servidor');
    throw e;
  }
}

export type ResultadoJson<T> = Omit<RespostaWidget, 'dados'> & { dados: T };

export async function lerJson<T = unknown>(widget: string, url: string, opcoes: OpcoesRede): Promise<ResultadoJson<T>> {
  const r = await lerWidgetHttp(widget, { url }, opcoes);
  return { ...r, dados: lerJsonDaResposta<T>(r.dados, !!opcoes.segredo) };
}

export const lerTexto = (widget: string, url: string, opcoes: OpcoesRede): Promise<RespostaWidget> =>
  lerWidgetHttp(widget, { url }, opcoes);

export async function postarJson<T = unknown>(
  widget: string,
  url: string,
  corpo: unknown,
  opcoes: OpcoesRede,
): Promise<ResultadoJson<T>> {
  const r = await lerWidgetHttp(widget, { url }, opcoes, corpo);
  return { ...r, dados: lerJsonDaResposta<T>(r.dados, !!opcoes.segredo) };
}

export const lerTextoDoSegredo = (widget: string, nome: string, opcoes: OpcoesRede): Promise<RespostaWidget> =>
  lerWidgetHttp(widget, { urlSegredo: nome }, opcoes);

/** A widget's log line; a failure to write it is reported by the log itself and goes no further. */
export function registrarLog(widget: string, nivel: NivelLog, msg: string): void {
  registrarNoLog(widget, nivel, msg);
}

/** Sees every read of a context: gets the read's promise and gives back what the read resolves
 *  with (the reader keeps times and staleness this way; validation passes it through). */
export type Coletor = <T extends RespostaWidget | ResultadoJson<unknown>>(leitura: Promise<T>) => Promise<T>;

export const coletorIdentidade: Coletor = (leitura) => leitura;

export function criarContextoBusca(
  widget: string,
  config: Configuracao,
  opcoes: Record<string, unknown>,
  coletor: Coletor,
  extras: Partial<OpcoesRede> = {},
): ContextoBusca {
  const com = (o: OpcoesRede): OpcoesRede => ({ ...o, ...extras });
  return {
    config,
    opcoes,
    json: async <T>(url: string, o: OpcoesRede) => (await coletor(lerJson<T>(widget, url, com(o)))).dados,
    post: async <T>(url: string, corpo: unknown, o: OpcoesRede) =>
      (await coletor(postarJson<T>(widget, url, corpo, com(o)))).dados,
    texto: async (url, o) => (await coletor(lerTexto(widget, url, com(o)))).dados,
    textoDoSegredo: (nome, o) => coletor(lerTextoDoSegredo(widget, nome, com(o))),
    log: (nivel, msg) => registrarLog(widget, nivel, msg),
  };
}
