import {
  classeDoPonto,
  colunasDaGrade,
  diasNoMes,
  pctMostrado,
  progressoDasPartes,
  rotuloDoPeriodo,
} from '../../../../web/src/widgets/progresso/logica';

const p = (ano: number, mes: number, dia: number, hora = 0, minuto = 0, segundo = 0) => ({
  ano,
  mes,
  dia,
  hora,
  minuto,
  segundo,
});

describe('progress of a period', () => {
  it.each([
    ['dia', p(2026, 5, 14, 13, 30), 56, 24, 13.5],
    ['dia', p(2026, 5, 14, 23, 59, 59), 99, 24, 23.99972],
    ['dia', p(2026, 5, 14, 0, 0, 0), 0, 24, 0],
    ['dia', p(2026, 5, 14, 0, 0, 1), 0, 24, 0.00028],
    ['mes', p(2026, 5, 1, 0, 0), 0, 31, 0],
    ['mes', p(2026, 5, 16, 12, 0, 59), 50, 31, 15.5],
    ['mes', p(2024, 2, 29, 23, 59), 99, 29, 28.99931],
    ['mes', p(2026, 4, 30, 12, 0), 98, 30, 29.5],
    ['ano', p(2024, 3, 1, 12, 0), 16, 52, (60.5 / 366) * 52],
    ['ano', p(2026, 12, 31, 23, 59), 99, 52, 51.9999],
    ['ano', p(2026, 1, 1, 0, 0, 59), 0, 52, 0],
  ] as const)('%s at %j shows %s%% over %s dots', (periodo, partes, mostrado, total, cheios) => {
    const r = progressoDasPartes(periodo, partes);
    expect(pctMostrado(r.pct)).toBe(mostrado);
    expect(r.total).toBe(total);
    expect(r.cheios).toBeCloseTo(cheios, 4);
    expect(r.linhas).toBe(2);
    expect(r.pct).toBeLessThan(100);
  });

  it('fills the day grid: thirteen full dots at 13:30, dot 13 half-way', () => {
    const r = progressoDasPartes('dia', p(2026, 5, 14, 13, 30));
    const classes = Array.from({ length: r.total }, (_, k) => classeDoPonto(k, r.cheios));
    expect(classes.filter((c) => c === 'cheio')).toHaveLength(13);
    expect(classes[13]).toBe('meio');
    expect(classes.slice(14).every((c) => c === '')).toBe(true);
  });

  it('has no dot in progress at midnight, only once a second has passed', () => {
    expect(classeDoPonto(0, 0)).toBe('');
    expect(classeDoPonto(0, 1 / 3600)).toBe('meio');
  });

  it.each([
    [24, 12],
    [31, 16],
    [30, 15],
    [29, 15],
    [52, 26],
  ])('%s dots make %s columns', (total, colunas) => {
    expect(colunasDaGrade(total, 2)).toBe(colunas);
  });

  it.each([
    [2024, 2, 29],
    [2026, 2, 28],
    [2026, 4, 30],
    [2026, 12, 31],
  ])('%s-%s has %s days', (a, m, d) => {
    expect(diasNoMes(a, m)).toBe(d);
  });
});

describe('period labels', () => {
  const instante = Date.parse('2026-05-14T15:00:00Z');
  it.each([
    ['dia', 'pt-BR', '14 de mai'],
    ['dia', 'en-US', 'May 14'],
    ['mes', 'pt-BR', 'Mai de 2026'],
    ['mes', 'en-US', 'May 2026'],
    ['ano', 'pt-BR', '2026'],
  ] as const)('%s in %s is %s', (periodo, locale, texto) => {
    expect(rotuloDoPeriodo(periodo, instante, locale, 'America/Sao_Paulo')).toBe(texto);
  });
});
