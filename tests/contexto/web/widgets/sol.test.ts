import { nascerEPorDoSol, posicaoDoSol } from '../../../../web/src/widgets/sol/logica';

function horaLocal(ms: number, fuso: string): string {
  return new Intl.DateTimeFormat('en-GB', {
    timeZone: fuso,
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
  }).format(ms);
}

function dataLocal(ms: number, fuso: string): string {
  return new Intl.DateTimeFormat('en-CA', { timeZone: fuso, year: 'numeric', month: '2-digit', day: '2-digit' }).format(
    ms,
  );
}

function minutosDoDia(ms: number, fuso: string): number {
  const [h, m] = horaLocal(ms, fuso).split(':').map(Number);
  return h * 60 + m;
}

function meiaNoiteLocal(data: string, fuso: string): number {
  const alvo = Date.parse(data + 'T00:00:00Z');
  let t = alvo;
  for (let i = 0; i < 3; i++) {
    const p = Object.fromEntries(
      new Intl.DateTimeFormat('en-US', {
        timeZone: fuso,
        hourCycle: 'h23',
        year: 'numeric',
        month: 'numeric',
        day: 'numeric',
        hour: 'numeric',
        minute: 'numeric',
      })
        .formatToParts(t)
        .map((x) => [x.type, Number(x.value)]),
    );
    t += alvo - Date.UTC(p.year, p.month - 1, p.day, p.hour, p.minute);
  }
  return t;
}

const cidades = {
  saoPaulo: { lat: -23.55, lon: -46.63, fuso: 'America/Sao_Paulo' },
  toquio: { lat: 35.68, lon: 139.69, fuso: 'Asia/Tokyo' },
  losAngeles: { lat: 34.05, lon: -118.24, fuso: 'America/Los_Angeles' },
  auckland: { lat: -36.85, lon: 174.76, fuso: 'Pacific/Auckland' },
  honolulu: { lat: 21.31, lon: -157.86, fuso: 'Pacific/Honolulu' },
  lisboa: { lat: 38.72, lon: -9.14, fuso: 'Europe/Lisbon' },
};

describe('nascerEPorDoSol', () => {
  it('gives São Paulo 06:47 and 17:28 on 21 June 2026', () => {
    const { lat, lon, fuso } = cidades.saoPaulo;
    for (const hora of ['T10:00:00Z', 'T15:00:00Z', 'T20:00:00Z']) {
      const s = nascerEPorDoSol(Date.parse('2026-06-21' + hora), lat, lon)!;
      expect(horaLocal(s.nascer, fuso)).toBe('06:47');
      expect(horaLocal(s.por, fuso)).toBe('17:28');
    }
  });

  // Published almanac times, within two minutes.
  it.each([
    ['lisboa', '2026-06-21T12:00:00Z', 6 * 60 + 12, 21 * 60 + 5],
    ['toquio', '2026-12-21T03:00:00Z', 6 * 60 + 47, 16 * 60 + 32],
    ['losAngeles', '2026-03-20T20:00:00Z', 6 * 60 + 57, 19 * 60 + 4],
  ] as const)('%s around %s', (nome, instante, nascer, por) => {
    const { lat, lon, fuso } = cidades[nome];
    const s = nascerEPorDoSol(Date.parse(instante), lat, lon)!;
    expect(Math.abs(minutosDoDia(s.nascer, fuso) - nascer)).toBeLessThanOrEqual(2);
    expect(Math.abs(minutosDoDia(s.por, fuso) - por)).toBeLessThanOrEqual(2);
  });

  it.each([
    ['2026-06-21T12:00:00Z', 78],
    ['2026-12-21T12:00:00Z', 78],
    ['2026-06-21T12:00:00Z', -80],
    ['2026-12-21T12:00:00Z', -80],
  ])('has no sunrise on %s at latitude %s (polar day or night)', (instante, lat) => {
    expect(nascerEPorDoSol(Date.parse(instante), lat, 15)).toBeNull();
  });

  // The times belong to the city's own day at every local hour once its solar midnight has
  // passed (at most 1h21 after the clock's midnight here), however far it is from Greenwich.
  const horas = [2, 6, 7, 9, 12, 15, 18, 21, 23];
  describe.each(['toquio', 'auckland', 'losAngeles', 'honolulu', 'saoPaulo'] as const)('%s', (nome) => {
    const { lat, lon, fuso } = cidades[nome];
    it.each(['2026-01-15', '2026-06-21', '2026-10-03'])('on %s at several local hours', (data) => {
      const meiaNoite = meiaNoiteLocal(data, fuso);
      for (const h of horas) {
        const agora = meiaNoite + h * 3_600_000 + 30 * 60_000;
        const s = nascerEPorDoSol(agora, lat, lon)!;
        expect(dataLocal(s.nascer, fuso), `${h}h30`).toBe(data);
        expect(dataLocal(s.por, fuso), `${h}h30`).toBe(data);
        if (h === 12) expect(posicaoDoSol(agora, s).dia).toBe(true);
      }
    });
  });

  it.each([
    ['toquio', '2026-06-21T07:30:00+09:00'],
    ['losAngeles', '2026-06-21T18:30:00-07:00'],
    ['auckland', '2026-01-15T09:00:00+13:00'],
  ] as const)('%s sees the sun at %s', (nome, instante) => {
    const { lat, lon } = cidades[nome];
    const agora = Date.parse(instante);
    expect(posicaoDoSol(agora, nascerEPorDoSol(agora, lat, lon)!).dia).toBe(true);
  });
});

describe('posicaoDoSol', () => {
  const s = { nascer: 1000, por: 3000 };
  it.each([
    [999, false, 0, 2, 18],
    [1000, true, 0, 2, 18],
    [2000, true, 50, 17, 3],
    [2999, true, 99.95, 32, 18],
    [3000, false, 100, 32, 18],
  ])('at %s: day %s, %s%%, disc at (%s, %s)', (agora, dia, pct, x, y) => {
    const p = posicaoDoSol(agora, s);
    expect(p.dia).toBe(dia);
    expect(p.pct).toBeCloseTo(pct, 5);
    expect(p.x).toBeCloseTo(x, 1);
    expect(p.y).toBeCloseTo(y, 1);
  });
});
