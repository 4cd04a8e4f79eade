// The error kinds against the back end's own texts (the fixture its tests check against the
// program's catalogue), and what each kind shows and logs.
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

describe('kinds of the back end texts', () => {
  it.each(fixture.erros.map((e) => [e.texto, e.tipo, e.origem]))('%s is %s', (texto, tipo) => {
    expect(tipoDoErro(texto)).toBe(tipo);
    expect(tipoDoErro(new Error(texto))).toBe(tipo);
  });

  it('every status and reason the back end can fill into its templates has a kind', () => {
    const kinds = new Map<string, string>();
    for (const status of [400, 401, 402, 403, 404, 429, 500, 502, 599]) {
      kinds.set(`o servidor respondeu ${status}`, tipoDoErro(fixture.modelos[0].replace('{status}', String(status))));
      for (const motivo of fixture.motivos)
        kinds.set(
          `${status} ${motivo}`,
          tipoDoErro(fixture.modelos[1].replace('{status}', String(status)).replace('{motivo}', motivo)),
        );
    }
    expect(kinds.get('o servidor respondeu 402')).toBe('consulta');
    expect(kinds.get('o servidor respondeu 599')).toBe('servico');
    // A reason outranks the status it comes with, except a server failure.
    expect(kinds.get('401 limite')).toBe('limite');
    expect(kinds.get('404 chave inválida')).toBe('credencial');
    expect(kinds.get('502 chave inválida')).toBe('servico');
    expect(kinds.get('404 API desativada')).toBe('permissao');
    expect(tipoDoErro(fixture.modelos[3].replace('{erro}', 'Could not resolve host'))).toBe('rede');
  });

  it.each([
    ['o servidor respondeu 429', 'limite'],
    ['o servidor respondeu 503', 'servico'],
    ['o servidor respondeu 403', 'permissao'],
    ['recusado (403)', 'credencial'],
    ['recusado (404)', 'recurso'],
    ['recusado (500)', 'servico'],
    ['o servidor respondeu 403 (limite)', 'limite'],
    ['o servidor respondeu 400 (API desativada)', 'permissao'],
    ['a Shopify respondeu 401', 'credencial'],
    ['a Shopify respondeu 404', 'recurso'],
    ['a conexão com a conta expirou; entre de novo', 'credencial'],
    ['a conexão com a conta expirou.', 'consulta'],
    ['conta não conectada', 'credencial'],
    ['sem conexão', 'rede'],
    ['sem conexão (tempo esgotado)', 'rede'],
    ['sem conexão; tente depois', 'rede'],
    ['sem conexões', 'consulta'],
    ['sem conexão,', 'consulta'],
    ['o servidor respondeu 42', 'consulta'],
    ['o servidor respondeu 4290', 'consulta'],
    ['o servidor respondeu 429 ', 'consulta'],
    ['O servidor respondeu 429', 'consulta'],
    ['o servidor respondeu 429 (cota)', 'consulta'],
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
  ])('%s is %s', (texto, tipo) => {
    expect(tipoDoErro(texto)).toBe(tipo);
  });

  it('takes any value, not only errors and texts', () => {
    expect(tipoDoErro(429)).toBe('consulta');
    expect(tipoDoErro(null)).toBe('consulta');
    expect(tipoDoErro({ toString: () => 'sem conexão' })).toBe('rede');
  });
});

describe('log form', () => {
  it.each([
    ['o servidor respondeu 401 (chave inválida)', 'o servidor respondeu 401 (chave inválida)'],
    ['a Shopify respondeu 404', 'a Shopify respondeu 404'],
    ['recusado (400)', 'recusado (400)'],
    [textosDeErro.semPerfil, textosDeErro.semPerfil],
    ['sem conexão (curl: could not resolve api.exemplo.test?token=abc)', 'rede'],
    ['a conexão com a conta expirou; refresh_token=xyz', 'credencial'],
    ['Unexpected token s in JSON: "segredo=abc"', 'consulta'],
    ['o servidor respondeu 500: {"key":"k"}', 'consulta'],
  ])('%s is logged as %s', (texto, log) => {
    expect(erroParaLog(new Error(texto))).toBe(log);
  });

  it('every back end text outside the templates is logged as its kind only', () => {
    for (const e of fixture.erros) {
      const log = erroParaLog(e.texto);
      expect([e.texto, e.tipo]).toContain(log);
      if (!/^(?:o servidor respondeu|recusado)/.test(e.texto)) expect(log).toBe(e.tipo);
    }
  });
});

describe('what the user sees', () => {
  it.each([
    // service, error, short, action
    ['gmail', 'o servidor respondeu 401', 'Entre de novo', 'login'],
    ['instagram', 'recusado (403)', 'Sem permissão', 'ajustes'],
    ['github', 'o servidor respondeu 401', 'Chave recusada', 'chave'],
    ['servico-sem-linha', 'conta não conectada', 'Chave recusada', 'chave'],
    ['leetcode', 'o servidor respondeu 403', 'Sem permissão', 'ajustes'],
    ['outlook', 'o servidor respondeu 403', 'Sem permissão', 'login'],
    ['search-console', 'o servidor respondeu 403 (API desativada)', 'Sem permissão', 'ajustes'],
    ['stripe', 'o servidor respondeu 403', 'Sem permissão', 'ajustes'],
    ['stripe', textosDeErro.chave, 'Formato inválido', 'chave'],
    ['instagram', textosDeErro.formatoPerfil, 'Formato inválido', 'ajustes'],
    ['acoes', textosDeErro.brapi, 'Precisa de chave', 'chave'],
    ['shopify', textosDeErro.loja, 'Não encontrado', 'ajustes'],
    ['youtube', 'o servidor respondeu 403 (limite)', 'Muitas consultas', 'tentar'],
    ['x', 'o servidor respondeu 402', 'Muitas consultas', 'tentar'],
    ['github', 'o servidor respondeu 402', 'Sem dados', 'ajustes'],
    ['stripe', 'o servidor respondeu 503', 'Serviço fora do ar', 'tentar'],
    ['clima', 'sem conexão (tempo esgotado)', 'Sem conexão', 'tentar'],
    ['clima', 'previsão vazia', 'Sem dados', 'ajustes'],
  ])('%s with %s: %s, action %s', (servico, erro, curto, acao) => {
    const a = apresentarErro(servico, 'Serviço', new Error(erro));
    expect(a.curto).toBe(curto);
    expect(a.acao).toBe(acao);
    expect(a.texto).not.toBe('');
  });

  it('the long text names the service and picks the service-specific wording', () => {
    expect(apresentarErro('stripe', 'Stripe', 'o servidor respondeu 503').texto).toContain('Stripe');
    const recursos = new Set(
      ['shopify', 'plausible', 'youtube', 'acoes', 'outlook', 'github'].map(
        (s) => apresentarErro(s, 'N', 'o servidor respondeu 404').texto,
      ),
    );
    expect(recursos.size).toBe(6);
    expect(apresentarErro('acoes-eua', 'N', 'símbolo não encontrado').texto).toBe(
      apresentarErro('acoes', 'N', 'o servidor respondeu 404').texto,
    );
    const limites = new Set(
      ['youtube', 'x', 'github'].map((s) => apresentarErro(s, 'N', 'o servidor respondeu 429').texto),
    );
    expect(limites.size).toBe(3);
    expect(apresentarErro('x', 'X', 'o servidor respondeu 402').texto).not.toBe(
      apresentarErro('x', 'X', 'o servidor respondeu 429').texto,
    );
  });

  it('speaks English', () => {
    en();
    expect(apresentarErro('gmail', 'Gmail', 'conta não conectada')).toMatchObject({
      curto: 'Sign in again',
      acao: 'login',
    });
    expect(apresentarErro('clima', 'Weather', 'sem conexão').texto).toContain('Weather');
  });

  it.each([
    ['outlook', 'oauth: AADSTS50020 conta de outro diretório', 'AADSTS50020 conta de outro diretório'],
    ['x', 'o login não foi concluído a tempo', 'O login não foi concluído a tempo. Tente de novo.'],
    ['gmail', 'o login não foi concluído a tempo', 'Não foi possível conectar agora. Tente de novo.'],
    ['gmail', 'oauth: algo', 'Não foi possível conectar agora. Tente de novo.'],
    [
      'gmail',
      'a conexão de contas ainda não está disponível nesta versão',
      'A conexão de contas ainda não está disponível nesta versão.',
    ],
    ['gmail', 'recusado (401)', apresentarErroTexto('gmail', 'recusado (401)')],
  ])('sign-in failure of %s with %s', (servico, erro, texto) => {
    expect(textoDoErroDeLogin(servico, 'Serviço', erro)).toBe(texto);
  });
});

function apresentarErroTexto(servico: string, erro: string): string {
  pt();
  return apresentarErro(servico, 'Serviço', erro).texto;
}
