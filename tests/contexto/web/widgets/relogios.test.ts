import {
  angulosPonteiros,
  compararDias,
  digitosDoVisor,
  ehDia,
  juntarRotuloDiferenca,
  localeUsaDozeHoras,
  marcasMostrador,
  segmentosAcesos,
  textoDeslocamento,
} from '../../../../web/src/widgets/relogios/logica';

describe('dial', () => {
  it.each([
    [
      { hora: 0, minuto: 0, segundo: 0 },
      { hora: 0, minuto: 0, segundo: 0 },
    ],
    [
      { hora: 3, minuto: 0, segundo: 0 },
      { hora: 90, minuto: 0, segundo: 0 },
    ],
    [
      { hora: 15, minuto: 30, segundo: 0 },
      { hora: 105, minuto: 180, segundo: 0 },
    ],
    [
      { hora: 21, minuto: 5, segundo: 30 },
      { hora: 272.5, minuto: 33, segundo: 180 },
    ],
    [
      { hora: 23, minuto: 59, segundo: 59 },
      { hora: 359.5, minuto: 359.9, segundo: 354 },
    ],
  ])('hands at %j', (partes, angulos) => {
    const r = angulosPonteiros(partes);
    expect(r.hora).toBeCloseTo(angulos.hora, 6);
    expect(r.minuto).toBeCloseTo(angulos.minuto, 6);
    expect(r.segundo).toBeCloseTo(angulos.segundo, 6);
  });

  it.each([
    [22, [0, 3, 6, 9]],
    [31, [0, 3, 6, 9]],
    [32, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]],
    [34, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]],
  ])('a %s px dial has marks %j', (tamanho, ks) => {
    const marcas = marcasMostrador(tamanho);
    expect(marcas.map((m) => m.k)).toEqual(ks);
    for (const m of marcas) {
      expect(m.forte).toBe(m.k % 3 === 0);
      expect(m.y2).toBe(m.forte ? 19 : 15);
      expect(m.angulo).toBe(m.k * 30);
    }
  });
});

describe('seven segments', () => {
  it.each([
    [0, 'abcdef'],
    [1, 'bc'],
    [2, 'abdeg'],
    [3, 'abcdg'],
    [4, 'bcfg'],
    [5, 'acdfg'],
    [6, 'acdefg'],
    [7, 'abc'],
    [8, 'abcdefg'],
    [9, 'abcdfg'],
  ])('digit %s lights %s', (d, acesos) => {
    const r = segmentosAcesos(d)
      .map((aceso, i) => (aceso ? 'abcdefg'[i] : ''))
      .join('');
    expect(r).toBe(acesos);
  });

  it.each([
    [21, 5, true, [0, 9, 0, 5], 'PM'],
    [21, 5, false, [2, 1, 0, 5], null],
    [0, 7, true, [1, 2, 0, 7], 'AM'],
    [12, 0, true, [1, 2, 0, 0], 'PM'],
    [11, 59, true, [1, 1, 5, 9], 'AM'],
    [0, 0, false, [0, 0, 0, 0], null],
  ])('%s:%s (12-hour %s) shows %j %s', (h, m, doze, digitos, ampm) => {
    expect(digitosDoVisor(h, m, doze)).toEqual({ digitos, ampm });
  });

  it.each([
    ['en-US', true],
    ['pt-BR', false],
    ['en-GB', false],
  ])('locale %s uses a 12-hour clock: %s', (locale, doze) => {
    expect(localeUsaDozeHoras(locale)).toBe(doze);
  });
});

describe('difference labels', () => {
  it.each([
    [720, '+12h'],
    [510, '+8:30h'],
    [180, '+3h'],
    [-180, '\u22123h'],
    [-210, '\u22123:30h'],
    [345, '+5:45h'],
    [0, ''],
  ])('offset %s is %s', (n, texto) => {
    expect(textoDeslocamento(n)).toBe(texto);
  });

  it('joins the day word and the offset', () => {
    expect(juntarRotuloDiferenca('Amanhã', 720)).toBe('Amanhã, +12h');
    expect(juntarRotuloDiferenca('Hoje', 0)).toBe('Hoje');
  });

  it.each([
    [{ ano: 2026, mes: 1, dia: 2 }, { ano: 2026, mes: 1, dia: 1 }, 'amanha'],
    [{ ano: 2026, mes: 1, dia: 1 }, { ano: 2025, mes: 12, dia: 31 }, 'amanha'],
    [{ ano: 2025, mes: 12, dia: 31 }, { ano: 2026, mes: 1, dia: 1 }, 'ontem'],
    [{ ano: 2026, mes: 3, dia: 5 }, { ano: 2026, mes: 3, dia: 5 }, 'hoje'],
  ])('%j against %j is %s', (a, b, r) => {
    expect(compararDias(a, b)).toBe(r);
  });

  it.each([
    [5, false],
    [6, true],
    [17, true],
    [18, false],
  ])('hour %s is daytime: %s', (h, dia) => {
    expect(ehDia(h)).toBe(dia);
  });
});
