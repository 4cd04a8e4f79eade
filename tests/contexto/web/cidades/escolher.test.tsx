// City search and picker on small fixture tables.
import { act } from 'preact/test-utils';
import {
  EscolherCidade,
  buscarCidades,
  carregarCidadesMundo,
  descreverCidade,
  normalizarBusca,
  trocarFontesDeCidades,
  type CidadeEscolhida,
} from '../../../../web/src/cidades';
import type { LinhaMundo, LinhaMunicipio } from '../../../../web/src/dados/tipos';
import { aplicarIdioma } from '../../../../web/src/idioma';
import { adiada, esperar, limparMontados, montar, prepararPonte } from '../ajuda';

const municipios: LinhaMunicipio[] = [
  ['Brasília', 'DF', -15.78, -47.93],
  ['Brasília de Minas', 'MG', -16.21, -44.43],
  ['Felisburgo', 'MG', -16.63, -40.76],
  ['João Lisboa', 'MA', -5.06, -47.4],
  ['Mata Roma', 'MA', -3.62, -43.11],
  ['Romaria', 'MG', -18.88, -47.58],
  ['Santo Antônio de Lisboa', 'PI', -6.98, -41.23],
  ['São Patrício', 'GO', -15.35, -49.82],
  ['São Paulo', 'SP', -23.5329, -46.6395],
  ['São Paulo das Missões', 'RS', -28.02, -54.94],
  ['São Paulo de Olivença', 'AM', -3.47, -68.87],
  ['São Paulo do Potengi', 'RN', -5.9, -35.76],
  ['São Pedro', 'RN', -5.91, -35.63],
  ['São Pedro', 'SP', -22.55, -47.91],
  ['São Pedro da Aldeia', 'RJ', -22.84, -42.1],
  ['São Pedro do Sul', 'RS', -29.62, -54.18],
];
const mundo: LinhaMundo[] = [
  ['São Paulo', 'Sao Paulo', 'BR', 'SP', -23.5475, -46.6361, 12400232],
  ['Brasília', 'Brasilia', 'BR', 'DF', -15.7797, -47.9297, 2207718],
  ['Lisbon', 'Lisbon', 'PT', 'Lisbon', 38.7167, -9.1333, 517802],
  ['Zürich', 'Zuerich', 'CH', 'Zurich', 47.3667, 8.55, 341730],
  ['Neuzürich', 'Neuzuerich', 'CH', 'Zurich', 47.4, 8.6, 90000],
  ['Curitiba', 'Curitiba', 'BR', 'PR', -25.42, -49.27, 1900000],
  ['New York City', 'New York City', 'US', 'New York', 40.7143, -74.006, 8175133],
  ['Rome', 'Rome', 'IT', 'Latium', 41.8919, 12.5113, 2318895],
];

beforeEach(() => {
  trocarFontesDeCidades({ municipios: async () => municipios, mundo: async () => mundo });
  prepararPonte();
});
afterEach(() => {
  limparMontados();
  vi.useRealTimers();
  trocarFontesDeCidades();
});

const nomes = (l: CidadeEscolhida[]) =>
  l.map((c) => `${c.nome}${c.uf ? ` (${c.uf})` : ''}${c.pais === 'BR' ? '' : ` [${c.pais}]`}`);

describe('city search', () => {
  it.each([
    [' São  Paulo ', 'sao  paulo'],
    ['sã', 'sa'],
    ['ZÜRICH', 'zurich'],
  ])('compares %j as %j', (texto, esperado) => {
    expect(normalizarBusca(texto)).toBe(esperado);
  });

  it.each<[string, 'pt-BR' | 'en', string[]]>([
    ['s', 'pt-BR', []],
    ['  s ', 'pt-BR', []],
    [
      'sao p',
      'pt-BR',
      [
        'São Patrício (GO)',
        'São Paulo (SP)',
        'São Paulo das Missões (RS)',
        'São Paulo de Olivença (AM)',
        'São Paulo do Potengi (RN)',
        'São Pedro (RN)',
        'São Pedro (SP)',
        'São Pedro da Aldeia (RJ)',
      ],
    ],
    ['brasilia', 'pt-BR', ['Brasília (DF)', 'Brasília de Minas (MG)']],
    ['brasilia', 'en', ['Brasília (DF)']],
    ['sao paulo das', 'en', []],
    // Names that start with the text before names that hold it, from either table.
    ['lisb', 'pt-BR', ['Lisbon [PT]', 'Felisburgo (MG)', 'João Lisboa (MA)', 'Santo Antônio de Lisboa (PI)']],
    ['lisb', 'en', ['Lisbon [PT]']],
    ['zurich', 'en', ['Zürich [CH]', 'Neuzürich [CH]']],
    ['zuerich', 'en', ['Zürich [CH]', 'Neuzürich [CH]']],
    ['curi', 'pt-BR', ['Curitiba (PR)']],
    // A world city also by its Portuguese name, before the municipalities that merely hold it.
    ['lisboa', 'pt-BR', ['Lisbon [PT]', 'João Lisboa (MA)', 'Santo Antônio de Lisboa (PI)']],
    // The name itself before names that start with it.
    ['roma', 'pt-BR', ['Rome [IT]', 'Romaria (MG)', 'Mata Roma (MA)']],
    ['sao pedro', 'pt-BR', ['São Pedro (RN)', 'São Pedro (SP)', 'São Pedro da Aldeia (RJ)', 'São Pedro do Sul (RS)']],
    ['lisboa', 'en', ['Lisbon [PT]']],
    ['nova york', 'pt-BR', ['New York City [US]']],
    ['iorque', 'pt-BR', ['New York City [US]']],
    ['zurique', 'pt-BR', ['Zürich [CH]']],
  ])('%j in %s finds %j', async (texto, idioma, esperado) => {
    expect(nomes(await buscarCidades(texto, idioma))).toEqual(esperado);
  });

  it('hands on the record shapes the configuration keeps', async () => {
    expect(await buscarCidades('brasilia', 'en')).toEqual([
      { nome: 'Brasília', pais: 'BR', regiao: 'DF', uf: 'DF', latitude: -15.7797, longitude: -47.9297 },
    ]);
    expect((await buscarCidades('brasilia', 'pt-BR'))[0]).toEqual({
      nome: 'Brasília',
      pais: 'BR',
      uf: 'DF',
      latitude: -15.78,
      longitude: -47.93,
    });
    expect((await buscarCidades('lisbon', 'pt-BR'))[0]).toEqual({
      nome: 'Lisbon',
      pais: 'PT',
      regiao: 'Lisbon',
      latitude: 38.7167,
      longitude: -9.1333,
    });
  });

  it('loads each table once, even for an empty text, and a failed load stays failed', async () => {
    let cargas = 0;
    trocarFontesDeCidades({
      municipios: async () => municipios,
      mundo: async () => {
        cargas++;
        throw new Error('sem rede');
      },
    });
    await expect(buscarCidades('', 'en')).rejects.toThrow('sem rede');
    await expect(buscarCidades('zurich', 'en')).rejects.toThrow('sem rede');
    expect(carregarCidadesMundo()).toBe(carregarCidadesMundo());
    await carregarCidadesMundo().catch(() => {});
    expect(cargas).toBe(1);
  });

  it.each<[Partial<CidadeEscolhida>, string, string]>([
    [{ nome: 'São Paulo', uf: 'SP', latitude: 0, longitude: 0 }, 'pt-BR', 'São Paulo, SP, Brasil'],
    [{ nome: 'São Paulo', pais: 'BR', uf: 'SP', latitude: 0, longitude: 0 }, 'en', 'São Paulo, SP, Brazil'],
    [{ nome: 'Zürich', pais: 'CH', regiao: 'Zurich', latitude: 0, longitude: 0 }, 'pt-BR', 'Zurique, Zurich, Suíça'],
    [{ nome: 'Hong Kong', pais: 'HK', regiao: '', latitude: 0, longitude: 0 }, 'en', 'Hong Kong, Hong Kong SAR China'],
    [{ nome: 'Lugar', pais: 'xx1', latitude: 0, longitude: 0 }, 'en', 'Lugar, xx1'],
    // A world city by its Portuguese name in Portuguese; the record keeps the table's name.
    [{ nome: 'Lisbon', pais: 'PT', regiao: 'Lisbon', latitude: 0, longitude: 0 }, 'pt-BR', 'Lisboa, Lisbon, Portugal'],
    [{ nome: 'Lisbon', pais: 'PT', regiao: 'Lisbon', latitude: 0, longitude: 0 }, 'en', 'Lisbon, Lisbon, Portugal'],
    [
      { nome: 'New York City', pais: 'US', regiao: 'New York', latitude: 0, longitude: 0 },
      'pt-BR',
      'Nova York, New York, Estados Unidos',
    ],
    // Only that country's city: a Lisbon elsewhere keeps its name.
    [
      { nome: 'Lisbon', pais: 'US', regiao: 'Maine', latitude: 0, longitude: 0 },
      'pt-BR',
      'Lisbon, Maine, Estados Unidos',
    ],
  ])('describes %j in %s', (c, idioma, esperado) => {
    expect(descreverCidade(c, idioma)).toBe(esperado);
  });
});

describe('city picker', () => {
  const campo = (el: HTMLElement) => el.querySelector('input') as HTMLInputElement;
  async function digitar(el: HTMLElement, texto: string) {
    await act(async () => {
      const c = campo(el);
      c.value = texto;
      c.dispatchEvent(new Event('input', { bubbles: true }));
    });
  }
  const nota = (el: HTMLElement) => el.querySelector('.nota')?.textContent ?? null;
  const botoes = (el: HTMLElement) => [...el.querySelectorAll('.resultados button')].map((b) => b.textContent);

  it('shows results, then a choice hands the record on and clears the text', async () => {
    const escolhas: CidadeEscolhida[] = [];
    const { el } = montar(
      <EscolherCidade
        cidade={{ nome: 'São Paulo', uf: 'SP', latitude: 0, longitude: 0 }}
        mudar={(c) => escolhas.push(c)}
      />,
    );
    expect(el.querySelector('.cidade-atual')?.textContent).toBe('São Paulo, SP, Brasil');
    expect(campo(el).placeholder).toBe('Trocar de cidade');
    await digitar(el, 'bras');
    expect(nota(el)).toBe('Carregando…');
    await esperar();
    expect(botoes(el)).toEqual(['Brasília, DF, Brasil', 'Brasília de Minas, MG, Brasil']);
    await act(async () => (el.querySelector('.resultados button') as HTMLButtonElement).click());
    expect(escolhas).toEqual([{ nome: 'Brasília', pais: 'BR', uf: 'DF', latitude: -15.78, longitude: -47.93 }]);
    expect(campo(el).value).toBe('');
    expect(el.querySelector('.resultados')).toBeNull();
  });

  it.each<['pt-BR' | 'en', string]>([
    ['pt-BR', 'Lisboa, Lisbon, Portugal'],
    ['en', 'Lisbon, Lisbon, Portugal'],
  ])(
    'in %s a world city found by its Portuguese name shows as %j and is handed on as the table has it',
    async (idioma, visto) => {
      aplicarIdioma({ idioma, formato: idioma, segundos: false });
      const escolhas: CidadeEscolhida[] = [];
      const { el } = montar(<EscolherCidade cidade={null} mudar={(c) => escolhas.push(c)} />);
      await digitar(el, 'lisboa');
      await esperar();
      expect(botoes(el)[0]).toBe(visto);
      await act(async () => (el.querySelector('.resultados button') as HTMLButtonElement).click());
      expect(escolhas).toEqual([
        { nome: 'Lisbon', pais: 'PT', regiao: 'Lisbon', latitude: 38.7167, longitude: -9.1333 },
      ]);
      const { el: atual } = montar(<EscolherCidade cidade={escolhas[0]} mudar={() => {}} />);
      expect(atual.querySelector('.cidade-atual')?.textContent).toBe(visto);
    },
  );

  it.each([
    ['x', null],
    ['xyz', 'Nenhuma cidade encontrada.'],
  ])('after %j the note reads %j', async (texto, esperado) => {
    const { el } = montar(<EscolherCidade cidade={null} mudar={() => {}} />);
    await digitar(el, texto);
    await esperar();
    expect(nota(el)).toBe(esperado);
  });

  it('shows a failed table load for every text of two letters or more', async () => {
    trocarFontesDeCidades({ municipios: async () => municipios, mundo: () => Promise.reject(new Error('x')) });
    const { el } = montar(<EscolherCidade cidade={null} mudar={() => {}} />);
    await digitar(el, 'sa');
    await esperar();
    expect(nota(el)).toBe('Não foi possível carregar a lista de cidades.');
    await digitar(el, 'a');
    await esperar();
    expect(nota(el)).toBeNull();
  });

  it('drops a slow answer for an older text', async () => {
    const lenta = adiada<LinhaMundo[]>();
    trocarFontesDeCidades({ municipios: async () => municipios, mundo: () => lenta.promessa });
    const { el } = montar(<EscolherCidade cidade={null} mudar={() => {}} />);
    await digitar(el, 'cur');
    await digitar(el, 'curi');
    await digitar(el, 'curitibaz');
    lenta.resolver(mundo);
    await esperar();
    expect(nota(el)).toBe('Nenhuma cidade encontrada.');
    expect(botoes(el)).toEqual([]);
  });

  it('searches again in the other language when the interface changes', async () => {
    const { el, desmontar } = montar(
      <EscolherCidade
        cidade={{ nome: 'Lisbon', pais: 'PT', regiao: 'Lisbon', latitude: 0, longitude: 0 }}
        mudar={() => {}}
      />,
    );
    await digitar(el, 'lisb');
    await esperar();
    expect(botoes(el)).toEqual([
      'Lisboa, Lisbon, Portugal',
      'Felisburgo, MG, Brasil',
      'João Lisboa, MA, Brasil',
      'Santo Antônio de Lisboa, PI, Brasil',
    ]);
    desmontar();
    aplicarIdioma({ idioma: 'en', formato: 'en-US', segundos: false });
    const outro = montar(
      <EscolherCidade
        cidade={{ nome: 'Lisbon', pais: 'PT', regiao: 'Lisbon', latitude: 0, longitude: 0 }}
        mudar={() => {}}
      />,
    );
    await digitar(outro.el, 'lisb');
    await esperar();
    expect(botoes(outro.el)).toEqual(['Lisbon, Lisbon, Portugal']);
    expect(outro.el.querySelector('.cidade-atual')?.textContent).toBe('Lisbon, Lisbon, Portugal');
  });
});
