// The back end's errors (the fixture its tests keep equal to the program's catalogue) read by
// their kinds, and what each kind shows and logs.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { aplicarIdioma } from '../../../web/src/idioma';
import {
  apresentarErro,
  erroParaLog,
  textoDoErroDeLogin,
  textosDeErro,
  tipoDoErro,
} from '../../../web/src/leitura/erros';
import { ErroDoComando, type TipoDeErro } from '../../../web/src/ponte';
import { tiposDeErro } from '../../../web/src/ponte/contrato';

interface Fixture {
  erros: { texto: string; origem: string; tipo: string }[];
  modelos: string[];
  motivos: string[];
}
const fixture = JSON.parse(
  readFileSync(join(process.cwd(), 'tests/servicos/erros-widget-http.json'), 'utf8'),
) as Fixture;

const pt = () => aplicarIdioma({ idioma: 'pt-BR', formato: 'pt-BR' } as never);
const en = () => aplicarIdioma({ idioma: 'en', formato: 'en-US' } as never);
beforeEach(pt);

/** A refusal of the back end: its kind and its text. */
const recusa = (tipo: TipoDeErro, texto: string) => new ErroDoComando(texto, tipo);

describe('kinds of the back end errors', () => {
  it('every kind the back end sends is one the contract declares', () => {
    for (const e of fixture.erros) expect(tiposDeErro, e.texto).toContain(e.tipo);
  });

  it.each(fixture.erros.map((e) => [e.texto, e.tipo]))('%s (%s) keeps its state when reworded', (texto, tipo) => {
    const k = tipo as TipoDeErro;
    const esperado = tipoDoErro(recusa(k, texto));
    expect(tipoDoErro(recusa(k, `outras palavras para ${texto}`))).toBe(esperado);
    expect(tipoDoErro(recusa(k, ''))).toBe(esperado);
    for (const servico of ['gmail', 'github', 'x', 'instagram']) {
      expect(apresentarErro(servico, 'S', recusa(k, 'reescrito'))).toEqual(
        apresentarErro(servico, 'S', recusa(k, texto)),
      );
    }
  });

  it.each([
    // The sign-in, the key and the service each come back as their own state, whatever the words.
    ['credencial', 'credencial'],
    ['permissao', 'permissao'],
    ['recurso', 'recurso'],
    ['limite', 'limite'],
    ['servico', 'servico'],
    ['rede', 'rede'],
    ['pagamento', 'consulta'],
    ['indisponivel', 'consulta'],
    ['falha', 'consulta'],
  ])('a refusal of kind %s is read as %s', (tipo, pagina) => {
    expect(tipoDoErro(recusa(tipo as TipoDeErro, 'qualquer texto'))).toBe(pagina);
  });

  it.each([
    [textosDeErro.chave, 'formato'],
    [textosDeErro.formatoPerfil, 'formatoPerfil'],
    [textosDeErro.brapi, 'brapi'],
    [textosDeErro.loja, 'recurso'],
    [textosDeErro.site, 'recurso'],
    [textosDeErro.canal, 'recurso'],
    [textosDeErro.perfil, 'recurso'],
    [textosDeErro.simbolo, 'recurso'],
    [textosDeErro.semPerfil, 'consulta'],
    ['Unexpected token < in JSON at position 0', 'consulta'],
    // A back-end wording that reaches the page without its kind is no longer read for meaning.
    ['o servidor respondeu 429', 'consulta'],
    ['sem conexão', 'consulta'],
  ])('the page text %s is %s', (texto, tipo) => {
    expect(tipoDoErro(texto)).toBe(tipo);
    expect(tipoDoErro(new Error(texto))).toBe(tipo);
  });

  it('takes any value, not only errors and texts', () => {
    expect(tipoDoErro(429)).toBe('consulta');
    expect(tipoDoErro(null)).toBe('consulta');
    expect(tipoDoErro({ toString: () => textosDeErro.loja })).toBe('recurso');
  });
});

describe('log form', () => {
  it.each([
    [recusa('credencial', 'o servidor respondeu 401 (chave inválida)'), 'o servidor respondeu 401 (chave inválida)'],
    [recusa('recurso', 'a Shopify respondeu 404'), 'a Shopify respondeu 404'],
    [recusa('credencial', 'recusado (400)'), 'recusado (400)'],
    [new Error(textosDeErro.semPerfil), textosDeErro.semPerfil],
    // A connection failure may quote the client's description of the address.
    [recusa('rede', 'sem conexão (curl: could not resolve api.exemplo.test?token=abc)'), 'rede'],
    // The page's own errors may quote an answer.
    [new Error('a conexão com a conta expirou; refresh_token=xyz'), 'consulta'],
    [new Error('Unexpected token s in JSON: "segredo=abc"'), 'consulta'],
    [new Error('o servidor respondeu 500: {"key":"k"}'), 'consulta'],
    [recusa('falha', 'o servidor respondeu 500: {"key":"k"}'), 'consulta'],
  ])('%s is logged as %s', (erro, log) => {
    expect(erroParaLog(erro)).toBe(log);
  });

  it('every back end error is logged whole or as its kind', () => {
    for (const e of fixture.erros) {
      const erro = recusa(e.tipo as TipoDeErro, e.texto);
      expect([e.texto, tipoDoErro(erro)]).toContain(erroParaLog(erro));
    }
  });
});

describe('what the user sees', () => {
  it.each([
    // service, error, short, action
    ['gmail', recusa('credencial', 'o servidor respondeu 401'), 'Entre de novo', 'login'],
    ['instagram', recusa('credencial', 'recusado (403)'), 'Sem permissão', 'ajustes'],
    ['github', recusa('credencial', 'o servidor respondeu 401'), 'Chave recusada', 'chave'],
    ['servico-sem-linha', recusa('credencial', 'conta não conectada'), 'Chave recusada', 'chave'],
    ['leetcode', recusa('permissao', 'o servidor respondeu 403'), 'Sem permissão', 'ajustes'],
    ['outlook', recusa('permissao', 'o servidor respondeu 403'), 'Sem permissão', 'login'],
    ['search-console', recusa('permissao', 'o servidor respondeu 403 (API desativada)'), 'Sem permissão', 'ajustes'],
    ['stripe', recusa('permissao', 'o servidor respondeu 403'), 'Sem permissão', 'ajustes'],
    ['stripe', new Error(textosDeErro.chave), 'Formato inválido', 'chave'],
    ['instagram', new Error(textosDeErro.formatoPerfil), 'Formato inválido', 'ajustes'],
    ['acoes', new Error(textosDeErro.brapi), 'Precisa de chave', 'chave'],
    ['shopify', new Error(textosDeErro.loja), 'Não encontrado', 'ajustes'],
    ['youtube', recusa('limite', 'o servidor respondeu 403 (limite)'), 'Muitas consultas', 'tentar'],
    ['x', recusa('pagamento', 'o servidor respondeu 402'), 'Muitas consultas', 'tentar'],
    ['github', recusa('pagamento', 'o servidor respondeu 402'), 'Sem dados', 'ajustes'],
    ['stripe', recusa('servico', 'o servidor respondeu 503'), 'Serviço fora do ar', 'tentar'],
    ['clima', recusa('rede', 'sem conexão (tempo esgotado)'), 'Sem conexão', 'tentar'],
    ['clima', new Error('previsão vazia'), 'Sem dados', 'ajustes'],
  ])('%s with %s: %s, action %s', (servico, erro, curto, acao) => {
    const a = apresentarErro(servico, 'Serviço', erro);
    expect(a.curto).toBe(curto);
    expect(a.acao).toBe(acao);
    expect(a.texto).not.toBe('');
  });

  it('the long text names the service and picks the service-specific wording', () => {
    expect(apresentarErro('stripe', 'Stripe', recusa('servico', 'o servidor respondeu 503')).texto).toContain('Stripe');
    const recursos = new Set(
      ['shopify', 'plausible', 'youtube', 'acoes', 'outlook', 'github'].map(
        (s) => apresentarErro(s, 'N', recusa('recurso', 'o servidor respondeu 404')).texto,
      ),
    );
    expect(recursos.size).toBe(6);
    expect(apresentarErro('acoes-eua', 'N', 'símbolo não encontrado').texto).toBe(
      apresentarErro('acoes', 'N', recusa('recurso', 'o servidor respondeu 404')).texto,
    );
    const limites = new Set(
      ['youtube', 'x', 'github'].map((s) => apresentarErro(s, 'N', recusa('limite', 'o servidor respondeu 429')).texto),
    );
    expect(limites.size).toBe(3);
    expect(apresentarErro('x', 'X', recusa('pagamento', 'o servidor respondeu 402')).texto).not.toBe(
      apresentarErro('x', 'X', recusa('limite', 'o servidor respondeu 429')).texto,
    );
  });

  it('speaks English', () => {
    en();
    expect(apresentarErro('gmail', 'Gmail', recusa('credencial', 'conta não conectada'))).toMatchObject({
      curto: 'Sign in again',
      acao: 'login',
    });
    expect(apresentarErro('clima', 'Weather', recusa('rede', 'sem conexão')).texto).toContain('Weather');
  });

  it.each([
    ['outlook', recusa('provedor', 'AADSTS50020 conta de outro diretório'), 'AADSTS50020 conta de outro diretório'],
    ['x', recusa('prazo', 'o login não foi concluído a tempo'), 'O login não foi concluído a tempo. Tente de novo.'],
    ['x', recusa('prazo', 'outras palavras'), 'O login não foi concluído a tempo. Tente de novo.'],
    ['gmail', recusa('prazo', 'o login não foi concluído a tempo'), 'Não foi possível conectar agora. Tente de novo.'],
    ['gmail', recusa('provedor', 'algo'), 'Não foi possível conectar agora. Tente de novo.'],
    [
      'gmail',
      recusa('indisponivel', 'a conexão de contas ainda não está disponível nesta versão'),
      'A conexão de contas ainda não está disponível nesta versão.',
    ],
    // The keyring that could not keep the tokens, in the page's words whatever the keyring said.
    [
      'gmail',
      recusa('chaveiro', 'o chaveiro do sistema não está disponível'),
      'O chaveiro do sistema está trancado ou ausente. Desbloqueie-o (ou instale um) e tente de novo.',
    ],
    [
      'outlook',
      recusa('chaveiro', 'Cannot create an item in a locked collection'),
      'O chaveiro do sistema está trancado ou ausente. Desbloqueie-o (ou instale um) e tente de novo.',
    ],
    ['gmail', recusa('credencial', 'recusado (401)'), apresentarErroTexto('gmail', recusa('credencial', 'x'))],
  ])('sign-in failure of %s with %s', (servico, erro, texto) => {
    expect(textoDoErroDeLogin(servico, 'Serviço', erro)).toBe(texto);
  });
});

function apresentarErroTexto(servico: string, erro: unknown): string {
  pt();
  return apresentarErro(servico, 'Serviço', erro).texto;
}
