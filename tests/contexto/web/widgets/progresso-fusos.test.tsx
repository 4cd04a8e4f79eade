// A European system zone: both languages count the periods on the machine's clock.
process.env.TZ = 'Europe/Berlin';

import { h } from 'preact';
import { pctMostrado, progressoDoPeriodo } from '../../../../web/src/widgets/progresso/logica';
import { definicao, idioma, montar, texto } from './ajuda';

describe('progress periods in the page zone', () => {
  it.each([
    // instant, period, % on the Berlin clock
    ['2026-05-14T16:30:00Z', 'dia', 77],
    ['2026-05-14T03:00:00Z', 'dia', 20],
    ['2026-06-01T02:00:00Z', 'mes', 0],
    ['2026-06-01T02:00:00Z', 'dia', 16],
    ['2027-01-01T01:00:00Z', 'ano', 0],
    ['2024-03-01T15:00:00Z', 'ano', 16],
    ['2024-02-10T12:00:00Z', 'mes', 32],
  ] as const)('%s %s: %s%% in both languages', (instante, periodo, pct) => {
    for (const lingua of ['pt-BR', 'en'] as const) {
      idioma(lingua);
      expect([lingua, pctMostrado(progressoDoPeriodo(periodo, Date.parse(instante)).pct)]).toEqual([lingua, pct]);
    }
  });

  it('counts a daylight-saving day on the wall clock', () => {
    idioma('en');
    // 29 March 2026, Berlin goes from 02:00 to 03:00; at 12:00 local half the wall-clock day is gone.
    expect(progressoDoPeriodo('dia', Date.parse('2026-03-29T10:00:00Z')).pct).toBe(50);
  });
});

describe('progress tiles', () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ['pt-BR', 'progresso-dia', '2026-05-14T16:30:00Z', '14 de mai', '77%', 24, '77% do dia já passou'],
    ['en', 'progresso-dia', '2026-05-14T16:30:00Z', 'May 14', '77%', 24, '77% of the day has passed'],
    ['pt-BR', 'progresso-mes', '2024-02-10T12:00:00Z', 'Fev de 2024', '32%', 29, '32% do mês já passou'],
    ['en', 'progresso-ano', '2024-03-01T15:00:00Z', '2024', '16%', 52, '16% of the year has passed'],
  ] as const)('%s %s at %s', async (lingua, id, instante, rotulo, numero, pontos, dica) => {
    vi.useFakeTimers({ now: Date.parse(instante) });
    idioma(lingua);
    const m = await montar(h(definicao(id).Compacto, { leitura: {} as never, opcoes: {}, config: {} }), {});
    expect(texto(m.el.querySelector('.progresso-texto small'))).toBe(rotulo);
    expect(texto(m.el.querySelector('.progresso-texto b'))).toBe(numero);
    expect(m.el.querySelectorAll('.pontos i')).toHaveLength(pontos);
    expect(m.el.querySelector('.rl-progresso')!.getAttribute('title')).toBe(dica);
    m.desmontar();
  });

  it('marks thirteen full dots and one in progress at 13:30', async () => {
    vi.useFakeTimers({ now: Date.parse('2026-05-14T11:30:00Z') });
    idioma('pt-BR');
    const m = await montar(
      h(definicao('progresso-dia').Compacto, { leitura: {} as never, opcoes: {}, config: {} }),
      {},
    );
    const classes = [...m.el.querySelectorAll('.pontos i')].map((i) => i.className);
    expect(classes.filter((c) => c === 'cheio')).toHaveLength(13);
    expect(classes[13]).toBe('meio');
    expect(classes.slice(14).every((c) => c === '')).toBe(true);
    expect((m.el.querySelector('.pontos') as HTMLElement).style.gridTemplateColumns).toBe('repeat(12, 5px)');
    m.desmontar();
  });
});
