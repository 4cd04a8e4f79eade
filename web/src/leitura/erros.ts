// What a failed read means to the user: the back end's errors (widget_http, the account tokens)
// sorted by the kind they carry, and the widgets' own fixed texts by equality, each with a short
// text for the tile, a long one for the panel and the action that fixes it. A back-end text is
// never read for its meaning: it may be reworded without changing any state here.
import { mensagemDe } from '../log';
import { tipoDoComando } from '../ponte';
import { ajudaDaConta, type TipoConta } from './ajuda-contas';
import { t, type ChaveErro } from './textos';

/** Texts the widgets themselves throw; recognised by equality. */
export const textosDeErro = {
  chave: 'formato da chave',
  loja: 'loja inválida',
  site: 'propriedade não informada',
  canal: 'canal não encontrado',
  perfil: 'perfil não encontrado',
  formatoPerfil: 'formato do perfil',
  semPerfil: 'perfil não informado',
  simbolo: 'símbolo não encontrado',
  brapi: 'chave necessária para esta cotação',
} as const;

const textosFixos: ReadonlySet<string> = new Set(Object.values(textosDeErro));

export type TipoErro =
  | 'limite'
  | 'servico'
  | 'credencial'
  | 'permissao'
  | 'formato'
  | 'formatoPerfil'
  | 'brapi'
  | 'recurso'
  | 'rede'
  | 'consulta';

export type AcaoErro = 'login' | 'chave' | 'ajustes' | 'tentar';

export interface ApresentacaoDoErro {
  curto: string;
  texto: string;
  acao: AcaoErro;
}

/** A reading's failure as it came, for apresentarErro and tipoDoErro (its text where that is all
 *  there is). */
export const falhaDaLeitura = (l: { erro: string | null; falha?: unknown }): unknown => l.falha ?? l.erro;

/** The message of an error object, or any value as text. */
export const textoDoErro = (erro: unknown): string => mensagemDe(erro);

export function tipoDoErro(erro: unknown): TipoErro {
  switch (tipoDoComando(erro)) {
    case 'limite':
      return 'limite';
    case 'servico':
      return 'servico';
    case 'credencial':
      return 'credencial';
    case 'permissao':
      return 'permissao';
    case 'recurso':
      return 'recurso';
    case 'rede':
      return 'rede';
    default:
      break;
  }
  const texto = textoDoErro(erro);
  if (texto === textosDeErro.chave) return 'formato';
  if (texto === textosDeErro.formatoPerfil) return 'formatoPerfil';
  if (texto === textosDeErro.brapi) return 'brapi';
  const recursos: readonly string[] = [
    textosDeErro.loja,
    textosDeErro.site,
    textosDeErro.canal,
    textosDeErro.perfil,
    textosDeErro.simbolo,
  ];
  if (recursos.includes(texto)) return 'recurso';
  return 'consulta';
}

/** The back end builds the texts of these kinds from a status and fixed words, and never puts a
 *  credential or an answer in them; they reach the log whole. */
const tiposComTextoSeguro: ReadonlySet<string> = new Set([
  'limite',
  'servico',
  'credencial',
  'permissao',
  'recurso',
  'pagamento',
]);

/** Only texts whose whole wording is known reach the log; anything else (which may quote an
 *  answer or a secret) is logged as its kind. */
export function erroParaLog(erro: unknown): string {
  const texto = textoDoErro(erro);
  if (tiposComTextoSeguro.has(tipoDoComando(erro)) || textosFixos.has(texto)) return texto;
  return tipoDoErro(erro);
}

const textoDeRecursoPorServico: Record<string, ChaveErro> = {
  shopify: 'erroConta.loja',
  plausible: 'erroConta.site',
  'search-console': 'erroConta.propriedade',
  youtube: 'erroConta.canal',
  acoes: 'erroConta.simbolo',
  'acoes-eua': 'erroConta.simbolo',
  instagram: 'contas.falhaPerfil',
  leetcode: 'contas.falhaPerfil',
  outlook: 'erroConta.caixa',
  'mercado-livre': 'erroConta.vendedor',
};

export function apresentarErro(servico: string, nome: string, erro: unknown): ApresentacaoDoErro {
  const conta = ajudaDaConta(servico);
  const tipo: TipoConta = conta?.tipo ?? 'chave';
  const p = { nome, permissao: conta ? t(conta.permissao as ChaveErro) : '' };
  const com = (curto: ChaveErro, texto: ChaveErro, acao: AcaoErro): ApresentacaoDoErro => ({
    curto: t(curto, p),
    texto: t(texto, p),
    acao,
  });
  if (servico === 'x' && tipoDoComando(erro) === 'pagamento')
    return com('erroConta.limiteCurto', 'erroConta.creditosX', 'tentar');
  switch (tipoDoErro(erro)) {
    case 'credencial':
      if (tipo === 'login') return com('erroConta.loginCurto', 'erroConta.login', 'login');
      if (tipo === 'perfil') return com('erroConta.permissaoCurto', 'contas.falhaPerfil', 'ajustes');
      return com('erroConta.chaveCurto', 'erroConta.chave', 'chave');
    case 'permissao':
      if (tipo === 'perfil') return com('erroConta.permissaoCurto', 'contas.falhaPerfil', 'ajustes');
      if (tipo === 'login')
        return com(
          'erroConta.permissaoCurto',
          'erroConta.permissaoLogin',
          servico === 'search-console' ? 'ajustes' : 'login',
        );
      return com('erroConta.permissaoCurto', 'erroConta.permissaoChave', 'ajustes');
    case 'formato':
      return com('erroConta.formatoCurto', 'contas.formatoChave', 'chave');
    case 'formatoPerfil':
      return com('erroConta.formatoCurto', 'contas.formatoPerfil', 'ajustes');
    case 'brapi':
      return com('erroConta.precisaChave', 'acoes.precisaToken', 'chave');
    case 'recurso':
      return com('erroConta.recursoCurto', textoDeRecursoPorServico[servico] ?? 'erroConta.recurso', 'ajustes');
    case 'limite':
      if (servico === 'youtube') return com('erroConta.limiteCurto', 'erroConta.cotaYouTube', 'tentar');
      if (servico === 'x') return com('erroConta.limiteCurto', 'erroConta.cotaX', 'tentar');
      return com('erroConta.limiteCurto', 'erroConta.limite', 'tentar');
    case 'servico':
      return com('erroConta.servicoCurto', 'erroConta.servico', 'tentar');
    case 'rede':
      return com('erroConta.redeCurto', 'contas.falhaRede', 'tentar');
    case 'consulta':
      return com('contas.erro', 'contas.falhaConsulta', 'ajustes');
  }
}

/** The system keyring's refusal (locked, missing, or it said no) in the page's own words and the
 *  user's language; null for any other failure. The keyring's own text, often in another
 *  language, is for the log only. */
export function textoDoChaveiro(erro: unknown): string | null {
  return tipoDoComando(erro) === 'chaveiro' ? t('erroConta.chaveiro') : null;
}

/** The text shown when connecting an account fails. */
export function textoDoErroDeLogin(servico: string, nome: string, erro: unknown): string {
  const tipo = tipoDoComando(erro);
  const chaveiro = textoDoChaveiro(erro);
  if (chaveiro !== null) return chaveiro;
  if (servico === 'outlook' || servico === 'x') {
    // The provider's refusal comes worded for the user, in the language the sign-in asked for.
    if (tipo === 'provedor') return textoDoErro(erro);
    if (tipo === 'prazo') return t('oauth.prazoLogin');
  }
  if (tipo === 'indisponivel') return t('oauth.indisponivel');
  if (tipoDoErro(erro) === 'consulta') return t('oauth.tentarDeNovo');
  return apresentarErro(servico, nome, erro).texto;
}
