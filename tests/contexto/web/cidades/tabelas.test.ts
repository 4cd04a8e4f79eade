// The generated city tables and the generator's steps on small inputs.
import municipios from '../../../../web/src/dados/cidades-br';
import mundo from '../../../../web/src/dados/cidades-mundo';
import { buscarCidades, trocarFontesDeCidades } from '../../../../web/src/cidades/busca';
import { nomesEmPortugues } from '../../../../web/src/cidades/nomes-pt';
import {
  compararCodigo,
  lerCsv,
  montarCidadesMundo,
  montarMunicipios,
  moduloDaTabela,
  paraAscii,
} from '../../../../web/ferramentas/cidades-tabelas.mjs';

const ascii = /^[\x20-\x7e]*$/;
const coordenada = (x: unknown, max: number) =>
  typeof x === 'number' && Number.isFinite(x) && Math.abs(x) <= max && Math.round(x * 1e4) / 1e4 === x;

describe('municipality table', () => {
  it('has one well-formed row per (name, state), in code-point order with ties by state', () => {
    expect(municipios.length).toBeGreaterThan(5000);
    const ufs = new Set<string>();
    const pares = new Set<string>();
    const ruins: unknown[] = [];
    municipios.forEach((l, i) => {
      const [nome, uf, lat, lon] = l;
      const bem =
        l.length === 4 &&
        typeof nome === 'string' &&
        nome.trim() === nome &&
        nome !== '' &&
        /^[A-Z]{2}$/.test(uf) &&
        coordenada(lat, 90) &&
        coordenada(lon, 180);
      const [n0, u0] = i > 0 ? municipios[i - 1] : ['', ''];
      const ordem = i === 0 || compararCodigo(n0, nome) < 0 || (n0 === nome && compararCodigo(u0, uf) < 0);
      if (!bem || !ordem) ruins.push(l);
      ufs.add(uf);
      pares.add(`${nome}|${uf}`);
    });
    expect(ruins).toEqual([]);
    expect(ufs.size).toBe(27);
    expect(ufs.has('DF')).toBe(true);
    expect(pares.size).toBe(municipios.length);
  });

  it('holds the telling rows', () => {
    expect(municipios[0]).toEqual(['Abadia de Goiás', 'GO', -16.7573, -49.4412]);
    expect(municipios.find(([n, u]) => n === 'São Paulo' && u === 'SP')).toEqual([
      'São Paulo',
      'SP',
      -23.5329,
      -46.6395,
    ]);
    expect(municipios.filter(([n]) => n === 'Bom Jesus').map(([, u]) => u)).toEqual(['PB', 'PI', 'RN', 'RS', 'SC']);
    // Accented first letters sort after Z.
    expect(municipios[municipios.length - 1][0]).toBe('Óleo');
  });
});

describe('world table', () => {
  it('has well-formed rows, largest population first, with ASCII names', () => {
    expect(mundo.length).toBe(7488);
    const paises = new Set<string>();
    const ruins: unknown[] = [];
    mundo.forEach((l, i) => {
      const [nome, nomeAscii, pais, regiao, lat, lon, pop] = l;
      const bem =
        l.length === 7 &&
        nome !== '' &&
        typeof regiao === 'string' &&
        ascii.test(nomeAscii) &&
        /^[A-Z]{2}$/.test(pais) &&
        coordenada(lat, 90) &&
        coordenada(lon, 180) &&
        Number.isInteger(pop) &&
        pop > 0 &&
        (i === 0 || mundo[i - 1][6] >= pop) &&
        (pais !== 'BR' || /^[A-Z]{2}$/.test(regiao));
      if (!bem) ruins.push(l);
      paises.add(pais);
    });
    expect(ruins).toEqual([]);
    expect(paises.size).toBeGreaterThan(150);
    expect(mundo[0].slice(0, 4)).toEqual(['Shanghai', 'Shanghai', 'CN', 'Shanghai']);
    const sp = mundo.find((l) => l[0] === 'São Paulo');
    expect(sp?.slice(0, 4)).toEqual(['São Paulo', 'Sao Paulo', 'BR', 'SP']);
    expect(mundo.find((l) => l[0] === 'Brasília')?.slice(2, 4)).toEqual(['BR', 'DF']);
    // City-states and places GeoNames files under no first-level region keep an empty one.
    expect(mundo.some((l) => l[3] === '')).toBe(true);
  });

  // The real tables, as the picker searches them.
  it.each([
    ['zurich', 'en', 'Zürich'],
    ['zuerich', 'en', 'Zürich'],
    ['koeln', 'en', 'Köln'],
    ['krakow', 'en', 'Kraków'],
    ['urumqi', 'en', 'Ürümqi'],
    // Portuguese names, typed by a user who speaks it, in either interface language.
    ['lisboa', 'en', 'Lisbon'],
    ['londres', 'en', 'London'],
    ['tóquio', 'en', 'Tokyo'],
    ['colonia', 'en', 'Köln'],
  ] as const)('the text %s finds %s', async (texto, lingua, nome) => {
    trocarFontesDeCidades();
    const achadas = await buscarCidades(texto, lingua);
    expect(achadas[0]?.nome).toBe(nome);
  });

  // The name typed comes first, before towns that start with it or hold it.
  it.each([
    ['lisboa', 'Lisbon', 'PT'],
    ['roma', 'Rome', 'IT'],
    ['berna', 'Bern', 'CH'],
    ['nazaré', 'Nazaré', 'BR'],
    ['hamburgo', 'Hamburg', 'DE'],
    ['são paulo', 'São Paulo', 'BR'],
  ] as const)('in Portuguese, %s lists %s first', async (texto, nome, pais) => {
    trocarFontesDeCidades();
    const [primeira] = await buscarCidades(texto, 'pt-BR');
    expect([primeira?.nome, primeira?.pais]).toEqual([nome, pais]);
  });

  it.each([
    ['lisboa', 'Lisbon', 'PT'],
    ['nova york', 'New York City', 'US'],
    ['cidade do mexico', 'Mexico City', 'MX'],
  ] as const)('in Portuguese, %s also finds the world city %s', async (texto, nome, pais) => {
    trocarFontesDeCidades();
    const achadas = await buscarCidades(texto, 'pt-BR');
    expect(achadas.some((c) => c.nome === nome && c.pais === pais)).toBe(true);
  });

  it('each Portuguese name belongs to exactly one row, under another name', () => {
    const ruins = nomesEmPortugues.filter(
      ([nome, pais, nomes]) =>
        mundo.filter((l) => l[0] === nome && l[2] === pais).length !== 1 || nomes.length === 0 || nomes.includes(nome),
    );
    expect(ruins).toEqual([]);
  });
});

describe('generator steps', () => {
  const estados =
    '\uFEFFcodigo_uf,uf,nome,latitude,longitude,regiao\n35,SP,São Paulo,-22,-48,Sudeste\n53,DF,Distrito Federal,-15,-47,Centro-Oeste\n31,MG,Minas Gerais,-18,-44,Sudeste\n';

  it('maps state codes to letters, rounds to four decimals and orders by code point, then state', () => {
    const csv =
      'codigo_ibge,nome,latitude,longitude,capital,codigo_uf\n' +
      '1,Óleo,-22.94301,-49.3419,0,35\n2,Zacarias,-21.05,-50.05,0,35\n3,Bom Jesus,-1,-2,0,35\n4,Bom Jesus,-3,-4,0,31\n5,"Brasília",-15.7795,-47.9297,1,53\n';
    expect(montarMunicipios(csv, estados)).toEqual([
      ['Bom Jesus', 'MG', -3, -4],
      ['Bom Jesus', 'SP', -1, -2],
      ['Brasília', 'DF', -15.7795, -47.9297],
      ['Zacarias', 'SP', -21.05, -50.05],
      ['Óleo', 'SP', -22.943, -49.3419],
    ]);
  });

  it.each([
    [
      'an unknown state',
      'codigo_ibge,nome,latitude,longitude,capital,codigo_uf\n1,X,1,1,0,99\n',
      /estado desconhecido/,
    ],
    [
      'a repeated name in one state',
      'codigo_ibge,nome,latitude,longitude,capital,codigo_uf\n1,X,1,1,0,35\n2,X,2,2,0,35\n',
      /repetido/,
    ],
    ['a bad coordinate', 'codigo_ibge,nome,latitude,longitude,capital,codigo_uf\n1,X,abc,1,0,35\n', /inválida/],
  ])('refuses %s', (_, csv, erro) => {
    expect(() => montarMunicipios(csv, estados)).toThrow(erro);
  });

  it('keeps the most populous cities with region names, Brazilian states as letters', () => {
    const cidade = (cityId: number, name: string, country: string, adminCode: string, population: number) => ({
      cityId,
      name,
      country,
      adminCode,
      population,
      loc: { coordinates: [2.35222, 48.85661] as [number, number] },
    });
    const linhas = montarCidadesMundo(
      [
        cidade(1, 'Paris', 'FR', '11', 2_000_000),
        cidade(2, 'Zürich', 'CH', 'ZH', 400_000),
        cidade(3, 'Brasília', 'BR', '07', 2_500_000),
        cidade(4, 'Hong Kong', 'HK', '', 7_000_000),
        cidade(5, 'Vila', 'AD', '03', 100),
        cidade(6, 'Łódź', 'PL', '74', 400_000),
      ],
      [
        { code: 'FR.11', name: 'Île-de-France' },
        { code: 'CH.ZH', name: 'Zurich' },
        { code: 'BR.07', name: 'Federal District' },
        { code: 'PL.74', name: 'Łódź Voivodeship' },
      ],
      lerCsv(estados) as { uf: string; nome: string }[],
      5,
    );
    expect(linhas).toEqual([
      ['Hong Kong', 'Hong Kong', 'HK', '', 48.8566, 2.3522, 7_000_000],
      ['Brasília', 'Brasilia', 'BR', 'DF', 48.8566, 2.3522, 2_500_000],
      ['Paris', 'Paris', 'FR', 'Île-de-France', 48.8566, 2.3522, 2_000_000],
      ['Zürich', 'Zuerich', 'CH', 'Zurich', 48.8566, 2.3522, 400_000],
      ['Łódź', 'Lodz', 'PL', 'Łódź Voivodeship', 48.8566, 2.3522, 400_000],
    ]);
  });

  it.each([
    ['Kraków', 'Krakow'],
    ['Xi’an', "Xi'an"],
    ['Straße', 'Strasse'],
    ['Ðà Lạt', 'Da Lat'],
    ['Ålesund', 'Alesund'],
    ['Zürich', 'Zuerich', 'CH'],
    ['Köln', 'Koeln', 'DE'],
    ['Ürümqi', 'Urumqi', 'CN'],
  ])('spells %s in ASCII as %s', (nome, esperado, pais = '') => {
    expect(paraAscii(nome, pais)).toBe(esperado);
  });

  it('writes a module whose JSON text survives quotes and backslashes', () => {
    const linhas = [['Cox\'s \\ "Bazar"', 'X', 1, 2]];
    const modulo = moduloDaTabela('t', 'L', linhas)
      .replace(/^\/\/.*$/gm, '')
      .replace('const tabela: L[] =', 'return')
      .replace('export default tabela;', '');
    expect(new Function(modulo)()).toEqual(linhas);
  });
});
