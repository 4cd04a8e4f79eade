// Rules of the metric widgets: formats, the compact form, the switches, the one-minute chart,
// friendly process names, the disk forecast, the battery status and the wheel step.
import { formatarGigabytes, formatarTaxa } from '../../../../web/src/idioma';
import {
  desenhoMinuto,
  ehCompacto,
  escalaMinuto,
  pisoDaRede,
  podeDesligar,
} from '../../../../web/src/widgets/desempenho/logica';
import { opcoesDesempenho } from '../../../../web/src/widgets/desempenho/opcoes';
import { nomeDoProcesso } from '../../../../web/src/widgets/processos/logica';
import { discoDoLadrilho, previsaoDoDisco, type Disco } from '../../../../web/src/widgets/discos/logica';
import { textoDaPrevisao } from '../../../../web/src/widgets/discos/painel';
import {
  bateriaFraca,
  larguraDoNivel,
  pontosAcesos,
  situacaoDaBateria,
  type Bateria,
} from '../../../../web/src/widgets/bateria/logica';
import { nivelDepoisDaRoda } from '../../../../web/src/widgets/brilho/logica';
import { idioma } from './ajuda';

const MiB = 1024 * 1024;
const GiB = 1024 * MiB;

describe('rates and sizes', () => {
  it.each([
    ['pt-BR', 1000, '1.000 B/s'],
    ['pt-BR', 1536, '1,5 KB/s'],
    ['en', 1536, '1.5 KB/s'],
    ['pt-BR', 10240, '10 KB/s'],
    ['pt-BR', 15 * MiB, '15 MB/s'],
    ['en', 0, '0.0 B/s'],
  ] as const)('%s %d bytes/s: %s', (l, b, texto) => {
    idioma(l);
    expect(formatarTaxa(b)).toBe(texto);
  });

  it.each([
    ['pt-BR', '2,5 GB'],
    ['en', '2.5 GB'],
  ] as const)('2.5 GiB in %s', (l, texto) => {
    idioma(l);
    expect(formatarGigabytes(2.5 * GiB)).toBe(texto);
  });
});

describe('performance tile', () => {
  it.each([
    ['automatico', 'pequena', true],
    ['automatico', 'media', false],
    ['compacto', 'grande', true],
    ['detalhado', 'pequena', false],
  ] as const)('%s at size %s compact: %s', (formato, tamanho, compacto) => {
    expect(ehCompacto(formato, tamanho)).toBe(compacto);
  });

  it('keeps the only switch on, and reads stored options into valid ones', () => {
    const so = opcoesDesempenho.ler({ cpu: false, memoria: false, rede: true });
    expect(podeDesligar(so, 'rede')).toBe(false);
    expect(podeDesligar(so, 'cpu')).toBe(true);
    expect(podeDesligar(opcoesDesempenho.ler({}), 'cpu')).toBe(true);
    expect(opcoesDesempenho.ler({ cpu: false, memoria: false, rede: false, formato: 'x' })).toEqual({
      cpu: true,
      memoria: false,
      rede: false,
      formato: 'automatico',
    });
  });
});

describe('one-minute chart', () => {
  const passo = 240 / 59;

  it('right-aligns a short series and fills to the bottom', () => {
    const d = desenhoMinuto([0, 50, 100], 100);
    const x0 = Math.round(57 * passo * 10) / 10;
    expect(d.linha).toBe(`M${x0} 47L${Math.round(58 * passo * 10) / 10} 24L240 1`);
    expect(d.area).toBe(`${d.linha}L240 47L${x0} 47Z`);
  });

  it('draws the last 60 values from the left edge, one value as a dot, none as nothing', () => {
    const v = Array.from({ length: 75 }, (_, i) => i);
    expect(desenhoMinuto(v, 100).linha!.startsWith('M0 ')).toBe(true);
    expect(desenhoMinuto(v, 100).linha!.split('L')).toHaveLength(60);
    expect(desenhoMinuto([30], 60)).toEqual({ ponto: { x: 240, y: 24 } });
    expect(desenhoMinuto([], 100)).toEqual({});
    // Values beyond the scale are held inside it.
    expect(desenhoMinuto([-5, 500], 100).linha).toBe(`M${Math.round(58 * passo * 10) / 10} 47L240 1`);
  });

  it('scales to the largest value of all series, at least its floor, unless given', () => {
    expect(escalaMinuto([{ valores: [3, 9] }, { valores: [12] }])).toBe(12);
    expect(escalaMinuto([{ valores: [0, 0.5] }])).toBe(1);
    expect(escalaMinuto([{ valores: [300] }], 100)).toBe(100);
    // An idle network's stray bytes against its floor, and real traffic above it.
    expect(escalaMinuto([{ valores: [0, 40, 0] }], undefined, pisoDaRede)).toBe(pisoDaRede);
    expect(escalaMinuto([{ valores: [0, 2 * pisoDaRede] }], undefined, pisoDaRede)).toBe(2 * pisoDaRede);
  });
});

describe('process names', () => {
  it.each([
    ['chrome', 'pt-BR', 'Google Chrome'],
    ['EXPLORER', 'pt-BR', 'Explorador de Arquivos'],
    ['explorer', 'en', 'File Explorer'],
    ['svchost', 'en', 'Windows services'],
    ['Memory Compression', 'pt-BR', 'Compactação de memória'],
    ['ms-teams', 'en', 'Microsoft Teams'],
    ['firefox-esr', 'pt-BR', 'firefox-esr'],
    ['constructor', 'pt-BR', 'constructor'],
  ] as const)('%s in %s: %s', (tronco, l, nome) => {
    expect(nomeDoProcesso(tronco, l)).toBe(nome);
  });
});

describe('disk forecast', () => {
  const disco = (livre: number, perdaPorDia: number | null, diasDeHistorico = 20): Disco => ({
    letra: 'C:',
    nome: '',
    livre,
    total: 500 * GiB,
    perdaPorDia,
    diasDeHistorico,
  });

  it.each([
    [disco(10 * GiB, 200 * MiB), 'Em cerca de 51 dias'.toLowerCase(), true],
    [disco(100 * GiB, 200 * MiB), 'em cerca de 17 meses', false],
    [disco(200 * GiB, 200 * MiB), 'em mais de 2 anos', false],
    [disco(300 * MiB, 200 * MiB), 'em 1 ou 2 dias', true],
  ])('fills up %#', (d, quando, alerta) => {
    idioma('pt-BR');
    expect(textoDaPrevisao(d)).toEqual({ texto: `No ritmo atual (1,4 GB por semana), enche ${quando}.`, alerta });
  });

  it.each([
    [disco(1, 50 * MiB, 12), 'Espaço estável nos últimos 12 dias.'],
    [disco(1, 50 * MiB, 45), 'Espaço estável nos últimos 30 dias.'],
    [disco(1, -5 * GiB, 1), 'Espaço estável no último dia.'],
    [disco(1, null, 2), 'A previsão de quando enche aparece depois de alguns dias de uso.'],
  ])('steady or later %#', (d, texto) => {
    idioma('pt-BR');
    expect(textoDaPrevisao(d).texto).toBe(texto);
  });

  it('shows the system drive on the tile, else the first', () => {
    const d = (letra: string) => ({ ...disco(1, null), letra });
    expect(discoDoLadrilho([d('D:'), d('C:')])?.letra).toBe('C:');
    expect(discoDoLadrilho([d('/'), d('/home')])?.letra).toBe('/');
    expect(discoDoLadrilho([])).toBeNull();
    expect(previsaoDoDisco(disco(1, Number.NaN)).tipo).toBe('depois');
  });
});

describe('battery', () => {
  const b = (o: Partial<Bateria>): Bateria => ({
    pct: 50,
    carregando: false,
    naTomada: false,
    minutos: null,
    economia: false,
    ...o,
  });

  it.each([
    [b({ pct: 20 }), true],
    [b({ pct: 21 }), false],
    [b({ pct: 5, naTomada: true }), false],
  ])('low %#', (x, fraca) => {
    expect(bateriaFraca(x)).toBe(fraca);
  });

  it.each([
    [b({ carregando: true, naTomada: true, minutos: 30 }), { chave: 'bateria.carregando' }],
    [b({ naTomada: true, economia: true }), { chave: 'bateria.naTomada' }],
    [b({ minutos: 125 }), { chave: 'bateria.horasMinutos', h: 2, m: 5 }],
    [b({ minutos: 59, economia: true }), { chave: 'bateria.minutos', m: 59 }],
    [b({ economia: true }), { chave: 'bateria.economia' }],
    [b({}), { chave: 'bateria.naBateria' }],
  ])('status %#', (x, s) => {
    expect(situacaoDaBateria(x)).toEqual(s);
  });

  it('dots and level', () => {
    expect([0, 4, 5, 44, 45, 100].map(pontosAcesos)).toEqual([0, 0, 1, 4, 5, 10]);
    expect([0, 50, 100, 130].map(larguraDoNivel)).toEqual([1, 6.5, 13, 13]);
  });
});

describe('brightness wheel', () => {
  it.each([
    [50, -100, 55],
    [50, 100, 45],
    [98, -1, 100],
    [3, 1, 0],
    [40, 0, 40],
  ])('%d with deltaY %d: %d', (n, d, esperado) => {
    expect(nivelDepoisDaRoda(n, d)).toBe(esperado);
  });
});
