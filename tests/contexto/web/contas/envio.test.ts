// What the key and sign-in forms accept on a send, and which field they send the user back to.
import { mudancasDe, prepararEnvio, type CampoExtra } from '../../../../web/src/contas/chave';
import { campoRecusado } from '../../../../web/src/contas/vistas-oauth';

const campos: CampoExtra[] = [
  { chave: 'loja', rotulo: 'Loja' },
  { chave: 'nota', rotulo: 'Nota', opcional: true },
];
const valor = (v: Record<string, string>) => (c: CampoExtra) => v[c.chave] ?? '';

describe('prepararEnvio', () => {
  it.each([
    { caso: 'a pasted key is trimmed', id: 'x', digitada: '  sk-1  ', loja: 'a', chave: 'sk-1', campo: undefined },
    { caso: 'no key typed keeps the stored one', id: 'x', digitada: '  ', loja: 'a', chave: null, campo: undefined },
    { caso: 'a key with a non-ASCII letter', id: 'x', digitada: 'chavé', loja: 'a', chave: undefined, campo: 'chave' },
    { caso: 'a key with a space inside', id: 'x', digitada: 'a b', loja: 'a', chave: undefined, campo: 'chave' },
    {
      caso: 'a shop name is lower-cased',
      id: 'shopify',
      digitada: '',
      loja: ' Minha-Loja ',
      chave: null,
      campo: undefined,
    },
    {
      caso: 'a shop name with a space',
      id: 'shopify',
      digitada: '',
      loja: 'minha loja',
      chave: undefined,
      campo: 'loja',
    },
    {
      caso: 'a wrong key wins over a wrong shop',
      id: 'shopify',
      digitada: 'é',
      loja: 'a b',
      chave: undefined,
      campo: 'chave',
    },
  ])('$caso', ({ id, digitada, loja, chave, campo }) => {
    const r = prepararEnvio({ id, campos }, { antiga: 1 }, valor({ loja, nota: ' n ' }), digitada, 1700000000123);
    if (campo !== undefined) {
      expect('erro' in r && r.erro.campo).toBe(campo);
      return;
    }
    expect(r).toEqual({
      chave,
      novas: {
        antiga: 1,
        loja: id === 'shopify' ? loja.trim().toLowerCase() : loja,
        nota: 'n',
        conectadoEm: '1700000000123',
      },
    });
  });
});

describe('mudancasDe', () => {
  it('keeps only the options whose value differs, compared by value', () => {
    expect(
      mudancasDe({ a: 1, b: 'x', c: [1, 2], d: { e: 1 }, novo: true }, { a: 1, b: 'y', c: [1, 2], d: { e: 2 } }),
    ).toEqual({ b: 'x', d: { e: 1 }, novo: true });
  });
});

describe('campoRecusado', () => {
  it.each([
    { caso: 'no site asked, no own client', pedeSite: false, site: '', cliente: null, campo: null },
    { caso: 'a domain property', pedeSite: true, site: 'sc-domain:exemplo.com', cliente: null, campo: null },
    { caso: 'a site without its scheme', pedeSite: true, site: 'exemplo.com', cliente: null, campo: 'site' },
    { caso: 'a site not asked for is not checked', pedeSite: false, site: 'exemplo.com', cliente: null, campo: null },
    { caso: 'an own client id', pedeSite: false, site: '', cliente: 'abc-123.apps', campo: null },
    { caso: 'an own client id with a space', pedeSite: false, site: '', cliente: 'abc 123', campo: 'cliente' },
    { caso: 'a wrong site wins over a wrong client', pedeSite: true, site: 'x', cliente: 'é', campo: 'site' },
  ])('$caso', ({ pedeSite, site, cliente, campo }) => {
    expect(campoRecusado(pedeSite, site, cliente)?.campo ?? null).toBe(campo);
  });
});
