// The screen-time rules: durations, names, hour and weekday labels, the charts' bars.
import {
  alturasDosDias,
  barrasDasHoras,
  formatarTempo,
  horaDePico,
  nomeDeExibicao,
  rotuloDaHora,
  rotuloDoDia,
} from '../../../../web/src/widgets/tempo-de-tela/logica';
import { idioma } from './ajuda';

beforeEach(() => idioma('pt-BR'));

describe('tempo de tela', () => {
  it.each([
    [0, '0 min'],
    [5, '< 1 min'],
    [59, '< 1 min'],
    [60, '1 min'],
    [3599, '59 min'],
    [3600, '1 h 00 min'],
    [3900, '1 h 05 min'],
    [36_000 + 59 * 60, '10 h 59 min'],
  ])('%d s reads %s', (s, esperado) => {
    expect(formatarTempo(s)).toBe(esperado);
  });

  it.each([
    ['code', 'pt-BR', 'Code'],
    ['GAME.EXE', 'pt-BR', 'GAME'],
    ['setup.Exe', 'en-US', 'Setup'],
    ['firefox.exe.bak', 'en-US', 'Firefox.exe.bak'],
    ['ícone', 'pt-BR', 'Ícone'],
    ['istanbul', 'tr-TR', 'İstanbul'],
    ['', 'pt-BR', ''],
  ])('%s in %s is shown as %s', (nome, formato, esperado) => {
    expect(nomeDeExibicao(nome, formato)).toBe(esperado);
  });

  it('hour and weekday labels follow the format locale, not the time zone', () => {
    expect([0, 14].map((h) => rotuloDaHora(h, 'pt-BR'))).toEqual(['00', '14']);
    expect([0, 14].map((h) => rotuloDaHora(h, 'en-US'))).toEqual(['12 AM', '2 PM']);
    // 2026-12-14 is a Monday wherever the page runs.
    expect(rotuloDoDia('2026-12-14', 'pt-BR')).toBe('seg');
    expect(rotuloDoDia('2026-12-14', 'en-US')).toBe('Mon');
    expect(rotuloDoDia('not-a-day', 'en-US')).toBe('not-a-day');
  });

  it('the hour chart needs 24 entries, scales to at least a minute and marks the hours to come', () => {
    const horas = Array<number>(24).fill(0);
    horas[9] = 30;
    expect(barrasDasHoras(horas, 10)![9]).toEqual({ altura: 0.5, futura: false });
    expect(barrasDasHoras(horas, 10)!.filter((b) => b.futura)).toHaveLength(13);
    expect(barrasDasHoras(horas, undefined)!.some((b) => b.futura)).toBe(false);
    horas[15] = 600;
    expect(barrasDasHoras(horas, 23)![9].altura).toBeCloseTo(0.05);
    expect(barrasDasHoras(horas.slice(0, 23), 10)).toBeNull();
    expect(barrasDasHoras([], 10)).toBeNull();
  });

  it('the peak is the first busiest hour; none when nothing was counted', () => {
    expect(horaDePico([0, 5, 10, 10, 0])).toBe(2);
    expect(horaDePico(Array<number>(24).fill(0))).toBeNull();
    expect(horaDePico([])).toBeNull();
  });

  it('day bars are shares of the busiest day, and an empty history does not divide by zero', () => {
    expect(
      alturasDosDias([
        ['2026-12-13', 300],
        ['2026-12-14', 600],
      ]),
    ).toEqual([0.5, 1]);
    expect(alturasDosDias([['2026-12-14', 0]])).toEqual([0]);
  });
});
