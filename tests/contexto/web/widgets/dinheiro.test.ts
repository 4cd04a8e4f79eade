// The money widgets' reads over recorded answers of the central bank, the exchange, brapi and
// Finnhub (served by a fake widget_http), and the formats and rules their views rely on.
import type { Configuracao } from '../../../../web/src/config/tipos';
import type { ContextoBusca } from '../../../../web/src/leitura/tipos';
import { lerWidget } from '../../../../web/src/leitura/leitura';
import { tipoDoErro } from '../../../../web/src/leitura/erros';
import { ErroDoComando, reiniciarPonte } from '../../../../web/src/ponte';
import { instalarPonteFalsa, type PonteFalsa } from '../../../../web/src/ponte/falsa';
import {
  dataDaSerie,
  formatarPrecoCripto,
  formatarVariacao,
  valorDigitado,
  converter,
  type LeituraConversor,
} from '../../../../web/src/widgets/dinheiro/logica';
import { alternarMoeda, caminhosDoGrafico, moedasEscolhidas } from '../../../../web/src/widgets/dinheiro/logica-cripto';
import {
  formatarPrecoAcao,
  lerAcoesB3,
  lerAcoesEua,
  listaDeAcoes,
} from '../../../../web/src/widgets/dinheiro/logica-acoes';
import { opcoesCripto } from '../../../../web/src/widgets/dinheiro/opcoes';
import { definicao, idioma } from './ajuda';
import { gravadas, respostasGravadas, servidor, BCB, BINANCE } from './dinheiro-ajuda';

const config = {} as Configuracao;
let ponte: PonteFalsa;
function instalar(respostas: Record<string, unknown>) {
  reiniciarPonte();
  ponte = instalarPonteFalsa({
    comandos: { widget_http: servidor(respostas), widget_log: () => null, segredo_existe: () => true },
  });
}
const ler = (id: string, opcoes: Record<string, unknown> = {}) =>
  lerWidget(definicao(id), config, opcoes).then((l) => l.dados);
const pedidos = () => ponte.chamadasDe('widget_http').map((a) => [a.widget, a.url, a.validadeSeg, a.segredo]);

beforeEach(() => idioma('pt-BR'));

describe('central bank reads', () => {
  it('a currency keeps its 20 values, the last one and its date', async () => {
    instalar(respostasGravadas());
    const d = (await ler('dolar')) as { valor: number; data: string; historico: number[] };
    expect(d.valor).toBe(5.4123);
    expect(d.data).toBe('11/12/2026');
    expect(d.historico).toHaveLength(20);
    expect(d.historico[0]).toBe(5.5012);
    expect(pedidos()).toEqual([['dolar', `${BCB}1/dados/ultimos/20?formato=json`, 1800, null]]);
  });

  it.each([
    ['euro', 21619, 6.318],
    ['libra', 21623, 7.2011],
  ])('%s reads series %i', async (id, serie, valor) => {
    instalar({ [`${BCB}${serie}/dados/ultimos/20?formato=json`]: gravadas[`${id}1`] });
    expect(await ler(id)).toMatchObject({ valor, historico: [valor] });
  });

  it('skips empty values and fails only when none is left', async () => {
    instalar({
      [`${BCB}1/dados/ultimos/20?formato=json`]: [
        { data: '10/12/2026', valor: '5.1' },
        { data: '11/12/2026', valor: '' },
      ],
    });
    expect(await ler('dolar')).toEqual({ valor: 5.1, data: '11/12/2026', historico: [5.1] });
    instalar({
      [`${BCB}1/dados/ultimos/20?formato=json`]: [
        { data: '10/12/2026', valor: '' },
        { data: '11/12/2026', valor: '' },
      ],
    });
    await expect(ler('dolar')).rejects.toThrow('Sem cotação no momento.');
    instalar({ [`${BCB}432/dados/ultimos/1?formato=json`]: [] });
    await expect(ler('selic')).rejects.toThrow('Sem cotação no momento.');
  });

  it('Selic and IPCA read one value, kept six hours', async () => {
    instalar(respostasGravadas());
    expect(await ler('selic')).toEqual({ valor: 15, data: '12/12/2026' });
    expect(await ler('ipca')).toEqual({ valor: 4.68, data: '01/11/2026' });
    expect(pedidos().map((p) => p[2])).toEqual([21600, 21600]);
  });

  it('the converter reads the three rates; a missing one is not a number, not a failure', async () => {
    instalar(respostasGravadas());
    expect(await ler('conversor')).toEqual({ dolar: 5.4123, euro: 6.318, libra: 7.2011, data: '11/12/2026' });
    expect(pedidos().map((p) => p[2])).toEqual([3600, 3600, 3600]);
    instalar({ ...respostasGravadas(), [`${BCB}21623/dados/ultimos/1?formato=json`]: [] });
    const d = (await ler('conversor')) as LeituraConversor;
    expect(d.libra).toBeNaN();
    expect(d.euro).toBe(6.318);
  });

  it('a refused read fails with the back end’s text, which the page files by kind', async () => {
    instalar({ [`${BCB}1/dados/ultimos/20?formato=json`]: new ErroDoComando('o servidor respondeu 503', 'servico') });
    const e = await ler('dolar').catch((x: unknown) => x);
    expect(String(e)).toContain('o servidor respondeu 503');
    expect(tipoDoErro(e)).toBe('servico');
  });
});

describe('crypto read', () => {
  it('prices the chosen coins in their order, with the first coin’s hourly closes', async () => {
    instalar(respostasGravadas());
    const d = (await ler('cripto', { moedas: ['BTC', 'ETH'] })) as {
      moedas: Record<string, unknown>[];
      historico: number[];
    };
    expect(d.moedas.map((m) => [m.sigla, m.preco, m.variacao, m.maxima, m.minima])).toEqual([
      ['BTC', 655432.1, 1.254, 660000, 640100],
      ['ETH', 16802, -1.812, 17250, 16610],
    ]);
    expect(d.historico).toHaveLength(24);
    expect(d.historico[0]).toBe(640000);
    // ETH's chart answer is missing (404): only its chart is empty.
    expect(d.moedas[1].historico).toEqual([]);
    expect(pedidos().map((p) => p[2])).toEqual([300, 900, 900]);
  });

  it('fails as a whole when the prices fail', async () => {
    instalar({ [`${BINANCE}/klines?symbol=BTCBRL&interval=1h&limit=24`]: gravadas.klinesBTC });
    await expect(ler('cripto', { moedas: ['BTC', 'ETH'] })).rejects.toThrow('o servidor respondeu 404');
  });

  it.each([
    [['XYZ'], ['BTC']],
    [
      ['SOL', 'BTC'],
      ['SOL', 'BTC'],
    ],
    [
      ['BTC', 'ETH', 'SOL', 'XRP', 'ADA'],
      ['BTC', 'ETH', 'SOL', 'XRP'],
    ],
    ['BTC', ['BTC']],
  ])('coins %j are read as %j', (guardadas, lidas) => {
    expect(moedasEscolhidas(guardadas)).toEqual(lidas);
  });

  it.each([
    [['SOL', 'BTC'], 'ETH', ['BTC', 'ETH', 'SOL']],
    [['BTC', 'SOL'], 'SOL', ['BTC']],
    [['BTC'], 'BTC', null],
    [['BTC', 'ETH', 'SOL', 'XRP'], 'ADA', null],
  ])('switching in %j the coin %s gives %j', (atuais, sigla, novas) => {
    expect(alternarMoeda(atuais, sigla)).toEqual(novas);
  });

  it('options keep known coins in the table order', () => {
    expect(opcoesCripto.ler({ moedas: ['SOL', 'BTC', 'XYZ'] })).toEqual({ moedas: ['BTC', 'SOL'] });
    expect(opcoesCripto.ler({ moedas: 7 })).toEqual({ moedas: ['BTC'] });
  });

  it('chart paths fill a 280 × 72 box; a flat line sits at the bottom', () => {
    expect(caminhosDoGrafico([1])).toBeNull();
    expect(caminhosDoGrafico([10, 20, 15])).toEqual({
      linha: 'M0.0,70.0 L140.0,4.0 L280.0,37.0',
      area: 'M0.0,70.0 L140.0,4.0 L280.0,37.0 L280,72 L0,72 Z',
    });
    expect(caminhosDoGrafico([3, 3])!.linha).toBe('M0.0,70.0 L280.0,70.0');
  });
});

describe('stock reads', () => {
  const BRAPI = 'https://brapi.dev/api/quote/';

  it.each([
    ['petr4; vale3,,itub4  bbas3', ['PETR4', 'VALE3', 'ITUB4', 'BBAS3']],
    ['', ['PETR4', 'VALE3', 'ITUB4']],
    ['a b c d e f g h i j', ['A', 'B', 'C', 'D', 'E', 'F', 'G', 'H']],
    ['BRK.B ^BVSP x$y TOOLONGTICKER1', ['BRK.B', '^BVSP']],
  ])('tickers typed as %j are %j', (texto, siglas) => {
    expect(listaDeAcoes(texto, 'PETR4,VALE3,ITUB4')).toEqual(siglas);
  });

  async function lerB3(lista: string | undefined, temChave: boolean, respostas: Record<string, unknown>) {
    instalar(respostas);
    const w = { id: 'acoes', opcoesPadrao: {}, buscar: (ctx: ContextoBusca) => lerAcoesB3(ctx, temChave) };
    return (await lerWidget(w, config, lista === undefined ? {} : { lista })).dados;
  }

  it('without a key reads the free tickers together and drops the others', async () => {
    const d = await lerB3('petr4; vale3,,itub4  bbas3', false, {
      [`${BRAPI}PETR4,VALE3,ITUB4?range=1mo&interval=1d`]: gravadas.brapi,
    });
    expect(pedidos()).toEqual([['acoes', `${BRAPI}PETR4,VALE3,ITUB4?range=1mo&interval=1d`, 900, null]]);
    expect(d).toEqual({
      acoes: [
        { sigla: 'PETR4', preco: 38.12, variacao: 1.3, moeda: 'BRL', historico: [36.5, 37.1, 38.12] },
        { sigla: 'VALE3', preco: 61.05, variacao: -0.42, moeda: 'BRL', historico: [] },
      ],
    });
  });

  it('with a key reads one ticker at a time with the stored key', async () => {
    const um = (s: string) => ({ results: [{ symbol: s, regularMarketPrice: 10, regularMarketChangePercent: 0 }] });
    const d = (await lerB3('BBAS3, WEGE3', true, {
      [`${BRAPI}BBAS3?range=1mo&interval=1d`]: um('BBAS3'),
      [`${BRAPI}WEGE3?range=1mo&interval=1d`]: um('WEGE3'),
    })) as { acoes: { sigla: string }[] };
    expect(d.acoes.map((a) => a.sigla)).toEqual(['BBAS3', 'WEGE3']);
    expect(pedidos().map((p) => p[3])).toEqual(['chave', 'chave']);
  });

  it.each([
    ['only paid tickers without a key', 'BBAS3', false, {}, 'chave necessária para esta cotação', 'brapi'],
    [
      'no results',
      'PETR4',
      false,
      { [`${BRAPI}PETR4?range=1mo&interval=1d`]: { results: [] } },
      'símbolo não encontrado',
      'recurso',
    ],
  ])('%s', async (_caso, lista, chave, respostas, erro, tipo) => {
    const e = await lerB3(lista, chave, respostas).catch((x: unknown) => x);
    expect(String(e)).toContain(erro);
    expect(tipoDoErro(e)).toBe(tipo);
    if (erro.startsWith('chave')) expect(pedidos()).toEqual([]);
  });

  it('US stocks: five tickers at most, all with the key; all zeros is an unknown symbol', async () => {
    const F = 'https://finnhub.io/api/v1/quote?symbol=';
    const respostas: Record<string, unknown> = {};
    for (const s of ['AAPL', 'MSFT', 'NVDA', 'AMZN', 'META'])
      respostas[F + s] = s === 'AAPL' ? gravadas.finnhub : { c: 0, dp: null };
    instalar(respostas);
    const w = { id: 'acoes-eua', opcoesPadrao: {}, buscar: lerAcoesEua };
    const opcoes = { lista: 'aapl msft nvda amzn meta goog' };
    const d = (await lerWidget(w, config, opcoes)).dados as { acoes: Record<string, unknown>[] };
    expect(pedidos().map((p) => p[1])).toEqual(Object.keys(respostas));
    expect(pedidos().every((p) => p[3] === 'chave' && p[2] === 600)).toBe(true);
    expect(d.acoes[0]).toEqual({ sigla: 'AAPL', preco: 228.52, variacao: 0.9274, moeda: 'USD', historico: [] });
    expect(d.acoes[1]).toMatchObject({ sigla: 'MSFT', preco: 0, variacao: 0 });

    for (const s of Object.keys(respostas)) respostas[s] = { c: 0 };
    instalar(respostas);
    await expect(lerWidget(w, config, opcoes)).rejects.toThrow('símbolo não encontrado');
  });
});

describe('formats', () => {
  it.each([
    [0.000012, 'R$ 0,000012'],
    [0.5, 'R$ 0,5'],
    [5.5, 'R$ 5,50'],
    [65432.1, 'R$ 65.432'],
    [NaN, '—'],
  ])('crypto price %d is %s', (v, texto) => {
    expect(formatarPrecoCripto(v).replace(/\u00a0/g, ' ')).toBe(texto);
  });

  it.each([
    ['pt-BR', '11/12/2026', '11/12/2026'],
    ['en', '11/12/2026', '12/11/2026'],
    ['pt-BR', '31/02/2026', '—'],
    ['pt-BR', '2026-12-11', '—'],
    ['pt-BR', '', '—'],
  ] as const)('%s: series date %j shows as %j', (lingua, texto, data) => {
    idioma(lingua);
    expect(dataDaSerie(texto)).toBe(data);
  });

  it('changes carry their sign and one decimal; stock prices their own currency', () => {
    expect([formatarVariacao(0), formatarVariacao(1.26), formatarVariacao(-0.04)]).toEqual(['+0,0', '+1,3', '-0,0']);
    idioma('en');
    expect(formatarPrecoAcao({ preco: 228.52, moeda: 'USD' })).toBe('$228.52');
    expect(formatarPrecoAcao({ preco: 38.12, moeda: 'BRL' }).replace(/\u00a0/g, ' ')).toBe('R$ 38,12');
    expect(formatarPrecoAcao({ preco: 1, moeda: 'XX' })).toBe('1.00 XX');
  });

  it.each([
    ['1.234,5', 1234.5],
    ['100', 100],
    ['0,25', 0.25],
    ['abc', 0],
    ['', 0],
  ])('amount typed as %j is %d', (texto, v) => {
    expect(valorDigitado(texto)).toBe(v);
  });

  it('converts through reais; a missing rate gives no number', () => {
    const d = { dolar: 5, euro: 6, libra: NaN, data: '' };
    expect(converter(d, '1.234,5', 'USD')).toEqual([
      { moeda: 'BRL', valor: 6172.5 },
      { moeda: 'EUR', valor: 1028.75 },
      { moeda: 'GBP', valor: NaN },
    ]);
  });
});
