// What a failed read means to the user: the back end's error texts (widget_http, the account
// tokens) and the widgets' own fixed texts sorted into kinds, each with a short text for the tile,
// a long one for the panel and the action that fixes it. The texts are an interface with the back
// end: they are matched by a pattern and by equality, never by loose words.
import { mensagemDe } from '../log';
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

/** Group 1: the status of "respondeu"; 2: its reason; 3: the status of a refused token request. */
export const padraoErroHttp =
  /^(?:(?:o servidor|a Shopify) respondeu (\d{3})(?: \((limite|chave inválida|API desativada)\))?|recusado \((\d{3})\))$/;

const padraoCredencial = /^(?:a conexão com a conta expirou(?:;.*)?|conta não conectada)$/;
const padraoRede = /^sem conexão(?:$|[ (;])/;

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

/** The message of an error object, or any value as text. */
export const textoDoErro = (erro: unknown): string => mensagemDe(erro);

export function tipoDoErro(erro: unknown): TipoErro {
  const texto = textoDoErro(erro);
  const m = padraoErroHttp.exec(texto);
  const s = m ? Number(m[1] ?? m[3]) : null;
  const r = m?.[3] !== undefined ? Number(m[3]) : null;
  const motivo = m?.[2];
  if (s === 429 || motivo === 'limite') return 'limite';
  if (s !== null && s >= 500 && s <= 599) return 'servico';
  if (s === 401 || r === 400 || r === 403 || motivo === 'chave inválida' || padraoCredencial.test(texto))
    return 'credencial';
  if (s === 403 || motivo === 'API desativada') return 'permissao';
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
  if (s === 404 || recursos.includes(texto)) return 'recurso';
  if (padraoRede.test(texto)) return 'rede';
  return 'consulta';
}

/** Only texts whose whole wording is known reach the log; anything else (which may quote an
 *  answer or a secret) is logged as its kind. */
export function erroParaLog(erro: unknown): string {
  const texto = textoDoErro(erro);
  if (padraoErroHttp.test(texto) || textosFixos.has(texto)) return texto;
  return tipoDoErro(texto);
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
  const texto = textoDoErro(erro);
  if (servico === 'x' && texto === 'o servidor respondeu 402')
    return com('erroConta.limiteCurto', 'erroConta.creditosX', 'tentar');
  switch (tipoDoErro(texto)) {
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

/** The text shown when connecting an account fails. */
export function textoDoErroDeLogin(servico: string, nome: string, erro: unknown): string {
  const texto = textoDoErro(erro);
  if (servico === 'outlook' || servico === 'x') {
    if (texto.startsWith('oauth: ')) return texto.slice(7);
    if (texto === 'o login não foi concluído a tempo') return t('oauth.prazoLogin');
  }
  if (texto.includes('não está disponível')) return t('oauth.indisponivel');
  if (tipoDoErro(texto) === 'consulta') return t('oauth.tentarDeNovo');
  return apresentarErro(servico, nome, texto).texto;
}
