// The page's side of the guarded HTTP command that every online widget reads through.
import { invoke } from '../ponte';
import type { OpcoesRede, RespostaWidget } from './tipos';

/** Services a user connects with a key, a sign-in or a public profile. */
export const contasComAjuda: ReadonlySet<string> = new Set([
  'github', 'linear', 'resend', 'supabase', 'deepseek', 'stripe', 'paddle', 'polar', 'dodo', 'gumroad',
  'lemonsqueezy', 'shopify', 'plausible', 'dub', 'youtube', 'acoes', 'acoes-eua', 'unsplash', 'gmail',
  'outlook', 'x', 'search-console', 'mercado-pago', 'mercado-livre', 'instagram', 'leetcode',
]);

export type Endereco = { url: string } | { urlSegredo: string };

export async function chamarWidgetHttp(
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
  })) as { corpo?: unknown; obtidoEm?: unknown; antigo?: unknown; erro?: unknown };
  return {
    dados: typeof r?.corpo === 'string' ? r.corpo : '',
    obtidoEm: typeof r?.obtidoEm === 'number' ? r.obtidoEm * 1000 : Date.now(),
    antigo: r?.antigo === true,
    erro: typeof r?.erro === 'string' ? r.erro : null,
  };
}

/** Parses a body; no part of a secret-bearing answer may reach an error message. */
export function lerCorpoJson<T>(texto: string, comSegredo: boolean): T {
  try {
    return JSON.parse(texto) as T;
  } catch (e) {
    throw new Error(comSegredo ? 'resposta inválida do servidor' : e instanceof Error ? e.message : String(e));
  }
}

const textosDeServico = new Set([
  'formato da chave', 'loja inválida', 'propriedade não informada', 'canal não encontrado', 'perfil não encontrado',
  'formato do perfil', 'perfil não informado', 'símbolo não encontrado', 'chave necessária para esta cotação',
]);
const textoDeStatus =
  /^(?:(?:o servidor respondeu|a Shopify respondeu) \d{3}(?: \((?:limite|chave inválida|API desativada)\))?|recusado \(\d{3}\))$/;

/** For account services only the kind of a failure reaches the log, never a response's text. */
export function textoDeErroParaLog(falha: string): string {
  if (textoDeStatus.test(falha) || textosDeServico.has(falha)) return falha;
  const t = falha.toLowerCase();
  if (t.startsWith('sem conexão')) return 'rede';
  if (/\b429\b|limite/.test(t)) return 'limite';
  if (/\b5\d\d\b/.test(t)) return 'servico';
  if (/\b403\b|permiss/.test(t)) return 'permissao';
  if (/\b401\b|credencia|chave|token|não conectad|segredo/.test(t)) return 'credencial';
  if (/brapi/.test(t)) return 'brapi';
  if (/perfil/.test(t)) return 'formatoPerfil';
  if (/\b404\b|não encontrad/.test(t)) return 'recurso';
  if (/formato|json|inválid|unexpected|syntax/.test(t)) return 'formato';
  return 'consulta';
}
