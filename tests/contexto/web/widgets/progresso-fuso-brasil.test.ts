// A Brazilian system zone: an English interface counts the periods on the system's clock.
process.env.TZ = 'America/Sao_Paulo';

import { pctMostrado, progressoDoPeriodo } from '../../../../web/src/widgets/progresso/logica';
import { idioma } from './ajuda';

describe('progress periods on a Brazilian system clock', () => {
  it.each([
    ['2026-05-14T16:30:00Z', 'dia', 56, 13.5],
    ['2026-05-15T02:59:59Z', 'dia', 99, 23.99972],
    ['2026-05-15T03:00:00Z', 'dia', 0, 0],
    ['2026-06-01T02:00:00Z', 'mes', 99, 30.95833],
    ['2024-03-01T15:00:00Z', 'ano', 16, (60.5 / 366) * 52],
    ['2027-01-01T02:59:00Z', 'ano', 99, 51.9999],
  ] as const)('%s %s: %s%% with %s dots filled, in both languages', (instante, periodo, pct, cheios) => {
    for (const lingua of ['en', 'pt-BR'] as const) {
      idioma(lingua);
      const p = progressoDoPeriodo(periodo, Date.parse(instante));
      expect([lingua, pctMostrado(p.pct)]).toEqual([lingua, pct]);
      expect(p.cheios).toBeCloseTo(cheios, 3);
    }
  });
});
