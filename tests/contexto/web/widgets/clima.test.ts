// The forecast read: current step, next hours, days in the page's zone (across a day change and a
// daylight-saving change), rounding, symbols in words and drawings, and the fallback read.
import { aplicarIdioma } from '../../../../web/src/idioma';
import type { ContextoBusca } from '../../../../web/src/leitura/tipos';
import {
  arredondar,
  buscarClima,
  descricaoDoSimbolo,
  diaDaSemana,
  faixaDaBarra,
  iconeDoSimbolo,
  lerPrevisao,
  MAXIMO_DE_PASSOS,
  textoDoClima,
} from '../../../../web/src/widgets/clima/logica';

interface OpcoesPasso {
  s1?: string;
  chuva?: number;
  chance?: number;
  s6?: string;
  min6?: number;
  max6?: number;
  s12?: string;
  umidade?: number;
  vento?: number;
}

function passo(time: string, temp: number, o: OpcoesPasso = {}) {
  const data: Record<string, unknown> = {
    instant: { details: { air_temperature: temp, relative_humidity: o.umidade ?? 70, wind_speed: o.vento ?? 2 } },
  };
  if (o.s1 !== undefined || o.chuva !== undefined || o.chance !== undefined) {
    const details: Record<string, number> = {};
    if (o.chuva !== undefined) details.precipitation_amount = o.chuva;
    if (o.chance !== undefined) details.probability_of_precipitation = o.chance;
    data.next_1_hours = { ...(o.s1 !== undefined ? { summary: { symbol_code: o.s1 } } : {}), details };
  }
  if (o.s6 !== undefined || o.min6 !== undefined) {
    data.next_6_hours = {
      ...(o.s6 !== undefined ? { summary: { symbol_code: o.s6 } } : {}),
      details: { air_temperature_min: o.min6, air_temperature_max: o.max6 },
    };
  }
  if (o.s12 !== undefined) data.next_12_hours = { summary: { symbol_code: o.s12 } };
  return { time, data };
}

const previsao = (...passos: ReturnType<typeof passo>[]) => ({ type: 'Feature', properties: { timeseries: passos } });
const iso = (ms: number) => new Date(ms).toISOString().replace('.000Z', 'Z');
const HORA = 3_600_000;

function porHora(inicio: string, n: number, f: (i: number) => OpcoesPasso & { temp?: number } = () => ({})) {
  const t0 = Date.parse(inicio);
  return Array.from({ length: n }, (_, i) => {
    const o = f(i);
    return passo(iso(t0 + i * HORA), o.temp ?? 20 + i / 10, { s1: 'cloudy', ...o });
  });
}

beforeEach(() => aplicarIdioma({ idioma: 'pt-BR', formato: 'pt-BR', segundos: false }));

describe('current step and next hours', () => {
  it('at 14:20 with hourly steps reads the 14:00 step and lists from it', () => {
    const passos = porHora('2026-03-10T10:00:00Z', 20, (i) => ({
      temp: 10 + i,
      s1: i === 4 ? 'rain' : 'cloudy',
      chuva: i === 4 ? 1.2 : 0,
      chance: 35,
    }));
    const l = lerPrevisao(previsao(...passos), Date.parse('2026-03-10T14:20:00Z'), 'UTC');
    expect(l).toMatchObject({ temperatura: 14, simbolo: 'rain', chuva: 1.2, descricao: 'Chuva' });
    expect(l.horas).toHaveLength(12);
    expect(l.horas[0]).toEqual({
      quando: Date.parse('2026-03-10T14:00:00Z'),
      temperatura: 14,
      simbolo: 'rain',
      chuva: 1.2,
      chanceChuva: 35,
    });
    expect(l.horas[11].quando).toBe(Date.parse('2026-03-11T01:00:00Z'));
  });

  it('before the first step reads the first; steps without a next hour stay out of the hours', () => {
    const passos = [
      ...porHora('2026-03-10T12:00:00Z', 3),
      passo('2026-03-10T18:00:00Z', 15, { s6: 'clearsky_night', min6: 12, max6: 16 }),
    ];
    const l = lerPrevisao(previsao(...passos), Date.parse('2026-03-10T08:00:00Z'), 'UTC');
    expect(l.temperatura).toBe(20);
    expect(l.horas.map((h) => h.quando)).toEqual([0, 1, 2].map((i) => Date.parse('2026-03-10T12:00:00Z') + i * HORA));
    expect(l.horas[0]).not.toHaveProperty('chanceChuva');
    // After the hourly steps the current step has only six hours: its symbol, no rain amount.
    const tarde = lerPrevisao(previsao(...passos), Date.parse('2026-03-10T19:00:00Z'), 'UTC');
    expect(tarde).toMatchObject({ simbolo: 'clearsky_night', chuva: null, horas: [] });
  });

  it.each([
    [2.5, 3],
    [-2.5, -2],
    [-0.4, 0],
    [21.49, 21],
  ])('rounds %s to %s', (x, r) => {
    expect(Object.is(arredondar(x), r)).toBe(true);
  });

  it('turns wind into km/h and rounds humidity', () => {
    const l = lerPrevisao(
      previsao(passo('2026-03-10T12:00:00Z', 20, { vento: 5, umidade: 64.5 })),
      Date.parse('2026-03-10T12:30:00Z'),
      'UTC',
    );
    expect(l).toMatchObject({ vento: 18, umidade: 65, simbolo: '', descricao: '', chuva: null });
  });

  it.each([
    ['an empty list', previsao(), 'previsão vazia'],
    ['no properties', { type: 'Feature' }, 'previsão vazia'],
    [
      'a step without the instant',
      previsao({ time: '2026-03-10T12:00:00Z', data: {} } as never),
      'previsão sem condições do momento',
    ],
  ])('fails on %s', (_, resposta, erro) => {
    expect(() => lerPrevisao(resposta, Date.parse('2026-03-10T12:30:00Z'), 'UTC')).toThrow(erro);
  });
});

describe('days in the page zone', () => {
  it('splits days at local midnight (São Paulo) and counts six-hour extremes only inside the day', () => {
    const passos = [
      // 20:00 and 23:00 local on the 10th: their six hours run into the 11th and don't count.
      passo('2026-03-10T23:00:00Z', 24, { s1: 'fair_night', s6: 'fair_night', min6: 22, max6: 25 }),
      passo('2026-03-11T02:00:00Z', 21, { s1: 'clearsky_night', s6: 'clearsky_night', min6: 12, max6: 30 }),
      // 00:00 local on the 11th.
      passo('2026-03-11T03:00:00Z', 20, { s6: 'rain', min6: 18, max6: 21 }),
      passo('2026-03-11T15:00:00Z', 29, { s6: 'rainshowers_day', min6: 27, max6: 31 }),
      passo('2026-03-12T15:00:00Z', 26.5, { s12: 'heavyrain' }),
    ];
    const agora = Date.parse('2026-03-10T23:30:00Z'); // 20:30 in São Paulo
    const l = lerPrevisao(previsao(...passos), agora, 'America/Sao_Paulo');
    expect(l.dias).toEqual([
      { data: '2026-03-10', min: 21, max: 24, simbolo: 'fair_night' },
      { data: '2026-03-11', min: 18, max: 31, simbolo: 'rainshowers_day' },
      { data: '2026-03-12', min: 27, max: 27, simbolo: 'heavyrain' },
    ]);
    // The same instants in UTC fall on other days.
    expect(lerPrevisao(previsao(...passos), agora, 'UTC').dias.map((d) => d.data)).toEqual([
      '2026-03-10',
      '2026-03-11',
      '2026-03-12',
    ]);
    expect(lerPrevisao(previsao(...passos), agora, 'UTC').dias[0]).toEqual({
      data: '2026-03-10',
      min: 24,
      max: 24,
      simbolo: 'fair_night',
    });
  });

  it('leaves out days before today and keeps eight days at most', () => {
    const passos = Array.from({ length: 12 }, (_, i) =>
      passo(iso(Date.parse('2026-03-09T12:00:00Z') + i * 24 * HORA), i, { s6: 'fair_day' }),
    );
    const l = lerPrevisao(previsao(...passos), Date.parse('2026-03-10T13:00:00Z'), 'UTC');
    expect(l.dias.map((d) => d.data)).toEqual([
      '2026-03-10',
      '2026-03-11',
      '2026-03-12',
      '2026-03-13',
      '2026-03-14',
      '2026-03-15',
      '2026-03-16',
      '2026-03-17',
    ]);
  });

  it('an answer of thirty thousand steps is read only as far as the service ever goes', () => {
    const passos = porHora('2026-03-10T00:00:00Z', 30_000);
    const partes = vi.spyOn(Intl.DateTimeFormat.prototype, 'formatToParts');
    const l = lerPrevisao(previsao(...passos), Date.parse('2026-03-10T13:00:00Z'), 'America/Sao_Paulo');
    expect(partes.mock.calls.length).toBeLessThan(4 * MAXIMO_DE_PASSOS);
    partes.mockRestore();
    expect(l.dias.length).toBe(8);
    expect(l.horas.length).toBe(12);
  });

  it('across the spring-forward change takes local midnight and local noon in the new offset', () => {
    // New York moves from UTC−5 to UTC−4 at 2026-03-08 02:00 local.
    const passos = [
      passo('2026-03-08T16:00:00Z', 5, { s1: 'fair_day' }), // 12:00 EDT: nearest to noon
      passo('2026-03-08T17:00:00Z', 6, { s1: 'rain' }), // 13:00 EDT (12:00 in the old offset)
      passo('2026-03-09T03:00:00Z', 1, { s1: 'cloudy' }), // 23:00 on the 8th
      passo('2026-03-09T04:00:00Z', 0, { s1: 'snow' }), // 00:00 on the 9th
    ];
    const l = lerPrevisao(previsao(...passos), Date.parse('2026-03-08T15:00:00Z'), 'America/New_York');
    expect(l.dias).toEqual([
      { data: '2026-03-08', min: 1, max: 6, simbolo: 'fair_day' },
      { data: '2026-03-09', min: 0, max: 0, simbolo: 'snow' },
    ]);
  });

  it('across the fall-back change the repeated hour stays on its day', () => {
    // New York moves back from UTC−4 to UTC−5 at 2026-11-01 02:00 local; 05:00Z and 06:00Z are both 01:00.
    const passos = [
      passo('2026-11-01T03:00:00Z', 10, { s1: 'cloudy' }), // 23:00 on Oct 31
      passo('2026-11-01T05:00:00Z', 9, { s1: 'fog' }),
      passo('2026-11-01T06:00:00Z', 8, { s1: 'fog' }),
      passo('2026-11-02T04:00:00Z', 7, { s1: 'cloudy' }), // 23:00 on Nov 1
      passo('2026-11-02T05:00:00Z', 6, { s1: 'snow' }), // 00:00 on Nov 2
    ];
    const l = lerPrevisao(previsao(...passos), Date.parse('2026-11-01T02:00:00Z'), 'America/New_York');
    expect(l.dias.map((d) => [d.data, d.min, d.max])).toEqual([
      ['2026-10-31', 10, 10],
      ['2026-11-01', 7, 9],
      ['2026-11-02', 6, 6],
    ]);
  });

  it('a day whose noon step has no symbol keeps the symbol nearest to noon', () => {
    const passos = [
      passo('2026-03-10T06:00:00Z', 10, { s6: 'fog' }),
      passo('2026-03-10T10:00:00Z', 12, { s1: 'fair_day' }),
      passo('2026-03-10T12:00:00Z', 14),
      passo('2026-03-10T15:00:00Z', 15, { s1: 'rain' }),
    ];
    expect(lerPrevisao(previsao(...passos), Date.parse('2026-03-10T05:00:00Z'), 'UTC').dias[0].simbolo).toBe(
      'fair_day',
    );
    // Without any symbol before, the first symbol found is kept even far from noon.
    const sem = [passo('2026-03-10T00:00:00Z', 1), passo('2026-03-10T02:00:00Z', 1, { s1: 'snow' })];
    expect(lerPrevisao(previsao(...sem), Date.parse('2026-03-10T00:30:00Z'), 'UTC').dias[0].simbolo).toBe('snow');
  });
});

describe('symbols', () => {
  it.each([
    // code, icon, pt-BR, English
    ['clearsky_day', 'sol', 'Céu limpo', 'Clear sky'],
    ['clearsky_night', 'lua', 'Céu limpo', 'Clear sky'],
    ['fair_night', 'poucasNuvensNoite', 'Poucas nuvens', 'Fair'],
    ['partlycloudy_day', 'poucasNuvensDia', 'Parcialmente nublado', 'Partly cloudy'],
    ['partlycloudy_polartwilight', 'poucasNuvensDia', 'Parcialmente nublado', 'Partly cloudy'],
    ['cloudy', 'nublado', 'Nublado', 'Cloudy'],
    ['fog', 'neblina', 'Neblina', 'Fog'],
    ['heavyrain', 'chuva', 'Chuva forte', 'Heavy rain'],
    ['lightrainshowers_day', 'pancadas', 'Pancadas de chuva fraca', 'Light rain showers'],
    ['rainshowers_night', 'pancadasNoite', 'Pancadas de chuva', 'Rain showers'],
    ['heavysleetshowers_polartwilight', 'neve', 'Pancadas fortes de chuva com neve', 'Heavy sleet showers'],
    ['snow', 'neve', 'Neve', 'Snow'],
    ['rainandthunder', 'trovoada', 'Chuva com trovoada', 'Rain with thunder'],
    [
      'lightssleetshowersandthunder_night',
      'trovoada',
      'Pancadas fracas de chuva com neve com trovoada',
      'Light sleet showers with thunder',
    ],
    ['tornado', 'nublado', '', ''],
    ['', 'nublado', '', ''],
  ])('%s: %s, "%s", "%s"', (codigo, icone, pt, en) => {
    expect(iconeDoSimbolo(codigo)).toBe(icone);
    expect(descricaoDoSimbolo(codigo)).toBe(pt);
    aplicarIdioma({ idioma: 'en', formato: 'en-US', segundos: false });
    expect(descricaoDoSimbolo(codigo)).toBe(en);
  });

  it('has words for all 23 codes of the service', () => {
    const codigos =
      'clearsky cloudy fair fog heavyrain heavyrainshowers heavysleet heavysleetshowers heavysnow heavysnowshowers lightrain lightrainshowers lightsleet lightsleetshowers lightsnow lightsnowshowers partlycloudy rain rainshowers sleet sleetshowers snow snowshowers'.split(
        ' ',
      );
    expect(new Set(codigos.map(descricaoDoSimbolo)).size).toBe(23);
    expect(codigos.filter((c) => descricaoDoSimbolo(c) === '')).toEqual([]);
  });

  it('the condition text falls back to the stored words, then to "unavailable"', () => {
    expect(textoDoClima({ simbolo: 'fog', descricao: 'x' })).toBe('Neblina');
    expect(textoDoClima({ simbolo: 'tornado', descricao: 'Tornado' })).toBe('Tornado');
    expect(textoDoClima({ simbolo: '', descricao: '' })).toBe('Condição indisponível');
  });

  it('names weekdays by the date alone, in the format locale', () => {
    expect(diaDaSemana('2026-03-14', 'pt-BR')).toBe('sáb');
    expect(diaDaSemana('2026-03-14', 'en-US')).toBe('Sat');
  });

  it('places a range bar within the span', () => {
    expect(faixaDaBarra(15, 25, 10, 30)).toEqual({ inicio: 25, largura: 50 });
    expect(faixaDaBarra(20, 20, 20, 20)).toEqual({ inicio: 0, largura: 0 });
  });
});

describe('the read', () => {
  function contexto(
    json: (url: string, o: { validadeSeg: number }) => Promise<unknown>,
    cidade: unknown = { nome: 'Rio', latitude: -22.90686, longitude: -43.1729 },
  ) {
    const log = vi.fn();
    const ctx = { config: { cidade }, opcoes: {}, json: vi.fn(json), log } as unknown as ContextoBusca & {
      json: ReturnType<typeof vi.fn>;
    };
    return { ctx, log };
  }
  const agora = () => Date.parse('2026-03-10T12:10:00Z');
  const base = 'https://api.met.no/weatherapi/locationforecast/2.0';

  it('reads the complete forecast with the city at four decimals, half an hour fresh', async () => {
    const { ctx } = contexto(async () => previsao(passo('2026-03-10T12:00:00Z', 31, { s1: 'fair_day' })));
    await expect(buscarClima(ctx, agora, 'UTC')).resolves.toMatchObject({ temperatura: 31 });
    expect(ctx.json.mock.calls).toEqual([[`${base}/complete?lat=-22.9069&lon=-43.1729`, { validadeSeg: 1800 }]]);
  });

  it('falls back to the compact forecast on any failure, logging only the kind', async () => {
    const { ctx, log } = contexto(async (url) => {
      if (url.includes('/complete')) throw new Error('Unexpected token s in JSON: segredo');
      return previsao(passo('2026-03-10T12:00:00Z', 18));
    });
    await expect(buscarClima(ctx, agora, 'UTC')).resolves.toMatchObject({ temperatura: 18 });
    expect(ctx.json.mock.calls.map((c) => c[0])).toEqual([
      `${base}/complete?lat=-22.9069&lon=-43.1729`,
      `${base}/compact?lat=-22.9069&lon=-43.1729`,
    ]);
    expect(log).toHaveBeenCalledWith('info', 'previsão completa indisponível (consulta); lendo a compacta');
  });

  it('fails with the second error when both reads fail', async () => {
    const { ctx } = contexto(async (url) => {
      throw new Error(url.includes('/complete') ? 'o servidor respondeu 500' : 'sem conexão (tempo esgotado)');
    });
    await expect(buscarClima(ctx, agora, 'UTC')).rejects.toThrow('sem conexão (tempo esgotado)');
  });

  it('fails without a city', async () => {
    const { ctx } = contexto(async () => previsao(), null);
    await expect(buscarClima(ctx, agora, 'UTC')).rejects.toThrow('cidade não configurada');
    expect(ctx.json).not.toHaveBeenCalled();
  });
});
