// The machine is in São Paulo: the times below are its wall clock (one case moves it to Lisbon).
process.env.TZ = 'America/Sao_Paulo';

import { h } from 'preact';
import { act } from 'preact/test-utils';
import { cidadeDaHoraMundo, rotuloDiferenca } from '../../../../web/src/widgets/relogios/logica';
import { lerCidades } from '../../../../web/src/widgets/relogios/opcoes';
import { segmentosAcesos } from '../../../../web/src/widgets/relogios/logica';
import { definicao, idioma, montar, texto } from './ajuda';

const props = (opcoes: Record<string, unknown> = {}) => ({ leitura: {} as never, opcoes, config: {} });

describe('difference labels in real zones', () => {
  it.each([
    ['pt-BR', '2026-01-15T23:00:00Z', 'Asia/Tokyo', 'Amanhã, +12h'],
    ['pt-BR', '2026-01-15T23:00:00Z', 'Asia/Kolkata', 'Amanhã, +8:30h'],
    ['pt-BR', '2026-01-15T23:00:00Z', 'Europe/Lisbon', 'Hoje, +3h'],
    ['pt-BR', '2026-01-15T23:00:00Z', 'America/New_York', 'Hoje, \u22122h'],
    ['pt-BR', '2026-01-15T23:00:00Z', 'America/Sao_Paulo', 'Hoje'],
    ['pt-BR', '2026-01-15T14:59:00Z', 'Asia/Tokyo', 'Hoje, +12h'],
    ['pt-BR', '2026-01-15T15:00:00Z', 'Asia/Tokyo', 'Amanhã, +12h'],
    ['pt-BR', '2026-01-16T02:59:00Z', 'Asia/Tokyo', 'Amanhã, +12h'],
    ['pt-BR', '2026-07-15T23:00:00Z', 'Europe/Lisbon', 'Amanhã, +4h'],
    ['pt-BR', '2026-01-15T03:30:00Z', 'America/Los_Angeles', 'Ontem, \u22125h'],
    ['en', '2026-01-15T23:00:00Z', 'Europe/Lisbon', 'Today, +3h'],
    ['en', '2026-01-15T23:00:00Z', 'Asia/Tokyo', 'Tomorrow, +12h'],
    ['en', '2026-01-15T03:30:00Z', 'America/Los_Angeles', 'Yesterday, \u22125h'],
  ] as const)('%s at %s: %s reads %s', (lingua, instante, fuso, rotulo) => {
    idioma(lingua);
    expect(rotuloDiferenca(Date.parse(instante), fuso)).toBe(rotulo);
  });
});

describe('clock tiles', () => {
  afterEach(() => vi.useRealTimers());

  function digitosDoVisor(el: HTMLElement): string {
    const tabela = Array.from({ length: 10 }, (_, d) => segmentosAcesos(d).join());
    return [...el.querySelectorAll('.seg-visor g')]
      .map((g) => tabela.indexOf([...g.querySelectorAll('rect')].map((r) => r.classList.contains('aceso')).join()))
      .join('');
  }

  // The system's 12/24-hour setting (undefined: none known) wins over the locale's own format.
  it.each([
    ['en', 'en-US', undefined, '2026-01-16T00:05:00Z', '0905', 'PM', false],
    ['en', 'en-GB', undefined, '2026-01-15T12:05:01Z', '0905', '', true],
    ['pt-BR', 'pt-BR', undefined, '2026-01-16T00:05:01Z', '2105', '', true],
    ['en', 'en-US', undefined, '2026-01-15T03:07:02Z', '1207', 'AM', false],
    ['en', 'en-US', true, '2026-01-15T12:05:00Z', '0905', '', false],
    ['en', 'en-US', true, '2026-01-16T00:05:00Z', '2105', '', false],
    ['en', 'en-GB', false, '2026-01-16T00:05:00Z', '0905', 'PM', false],
  ] as const)(
    'digital clock, %s/%s with 24-hour %s at %s shows %s %s (colon dim: %s)',
    async (lingua, formato, hora24, instante, digitos, ampm, piscando) => {
      vi.useFakeTimers({ now: Date.parse(instante) });
      idioma(lingua, formato, hora24);
      const m = await montar(h(definicao('segmentos').Compacto, props()), {});
      expect(digitosDoVisor(m.el)).toBe(digitos);
      expect(texto(m.el.querySelector('.seg-ampm'))).toBe(ampm);
      expect(m.el.querySelectorAll('rect.piscando')).toHaveLength(piscando ? 2 : 0);
      m.desmontar();
    },
  );

  it.each([
    ['en', 'en-US', false, '2026-01-16T00:05:00Z', '2105', '9:05 PM'],
    ['pt-BR', 'pt-BR', undefined, '2026-01-16T00:05:00Z', '2105', '21:05'],
  ] as const)('flip clock, %s/%s, always 24 hours', async (lingua, formato, hora24, instante, placas, dica) => {
    vi.useFakeTimers({ now: Date.parse(instante) });
    idioma(lingua, formato, hora24);
    const m = await montar(h(definicao('relogio-virar').Compacto, props()), {});
    expect([...m.el.querySelectorAll('.placa')].map((p) => p.textContent).join('')).toBe(placas);
    expect(m.el.querySelector('.rl-placas')!.getAttribute('title')).toBe(dica);
    m.desmontar();
  });

  it('the flip card of a changed digit is a new element', async () => {
    vi.useFakeTimers({ now: Date.parse('2026-01-16T00:05:59Z') });
    idioma('pt-BR');
    const m = await montar(h(definicao('relogio-virar').Compacto, props()), {});
    const antes = [...m.el.querySelectorAll('.placa')];
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    const depois = [...m.el.querySelectorAll('.placa')];
    expect(depois.map((p) => p.textContent).join('')).toBe('2106');
    expect(depois.slice(0, 3)).toEqual(antes.slice(0, 3));
    expect(depois[3]).not.toBe(antes[3]);
    m.desmontar();
  });

  it('shows the machine’s time in either language, wherever the machine is', async () => {
    vi.useFakeTimers({ now: Date.parse('2026-07-15T12:00:00Z') });
    process.env.TZ = 'Europe/Lisbon';
    try {
      idioma('pt-BR');
      const m = await montar(h(definicao('analogico').Compacto, props({ segundos: false })), {});
      expect(m.el.querySelector('svg.mostrador')!.getAttribute('aria-label')).toBe('13:00');
      expect(m.el.querySelectorAll('.mostrador-marca')).toHaveLength(4);
      expect(m.el.querySelector('.ponteiro-segundo')).toBeNull();
      m.desmontar();
      idioma('en');
      const n = await montar(h(definicao('analogico').Compacto, props({ segundos: true })), {});
      expect(n.el.querySelector('svg.mostrador')!.getAttribute('aria-label')).toBe('13:00');
      expect(n.el.querySelector('.ponteiro-segundo')).not.toBeNull();
      n.desmontar();
    } finally {
      process.env.TZ = 'America/Sao_Paulo';
    }
  });

  it('dates follow the page zone', async () => {
    vi.useFakeTimers({ now: Date.parse('2026-03-05T01:30:00Z') });
    idioma('pt-BR');
    const m = await montar(h(definicao('data').Compacto, props()), {});
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe('Quarta-feira');
    expect(texto(m.el.querySelector('.valor'))).toBe('04/03');
    m.desmontar();
    const d = await montar(h(definicao('dia-do-mes').Compacto, props()), {});
    expect(texto(d.el.querySelector('b'))).toBe('4');
    expect(texto(d.el.querySelector('.destaque-texto'))).toBe('QUA');
    d.desmontar();
  });
});

describe('city clocks', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: Date.parse('2026-01-15T23:00:00Z') });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    [{ cidades: [] }, 'nova-york'],
    [{ cidades: [''] }, 'nova-york'],
    [{}, 'nova-york'],
    [{ cidades: ['atlantida'] }, 'sao-paulo'],
    [{ cidades: ['toquio', 'lisboa'] }, 'toquio'],
  ])('hora-mundo with %j shows %s', (opcoes, id) => {
    expect(cidadeDaHoraMundo(lerCidades(opcoes)).id).toBe(id);
  });

  it('time elsewhere: tile, panel and copy item use the same city', async () => {
    const w = definicao('hora-mundo');
    const config = { opcoesWidgets: { 'hora-mundo': { cidades: [] } } };
    const m = await montar(h(w.Compacto, { ...props({ cidades: [] }), config }), config);
    expect(texto(m.el.querySelector('.cidade-nome'))).toBe('Nova York');
    expect(texto(m.el.querySelector('.valor'))).toBe('18:00');
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe('Hoje, \u22122h');
    expect(m.el.querySelector('.cidade-ponto')!.className).toBe('cidade-ponto');
    expect(w.useAcoesMenu!(config, w)[0]).toMatchObject({
      id: 'copiar',
      texto: 'Copiar horários',
      copiar: 'Nova York: 18:00',
    });
    m.desmontar();
    const p = await montar(h(w.Painel!, props({ cidades: [] })), config);
    expect(p.el.querySelectorAll('.mundo-lista li')).toHaveLength(1);
    expect(p.el.querySelectorAll('.mostrador-marca')).toHaveLength(12);
    p.desmontar();
  });

  it('world clocks: three dials on the tile, every city in the panel and the copy', async () => {
    const w = definicao('relogios-mundo');
    const opcoes = { cidades: ['lisboa', 'nova-york', 'toquio', 'lisboa', 'atlantida'] };
    const config = { opcoesWidgets: { 'relogios-mundo': opcoes } };
    const m = await montar(h(w.Compacto, { ...props(opcoes), config }), config);
    const itens = [...m.el.querySelectorAll('.mundo-item')];
    expect(itens.map((i) => texto(i))).toEqual(['LIS', 'NYC', 'TYO']);
    expect(itens[2].getAttribute('title')).toBe('Tóquio: 08:00');
    expect(m.el.querySelectorAll('.mostrador-marca')).toHaveLength(12);
    m.desmontar();
    const p = await montar(h(w.Painel!, props(opcoes)), config);
    expect(p.el.querySelectorAll('.mundo-lista li')).toHaveLength(5);
    p.desmontar();
    expect(w.useAcoesMenu!(config, w)[0].copiar).toBe(
      'Lisboa: 23:00\nNova York: 18:00\nTóquio: 08:00\nLisboa: 23:00\nSão Paulo: 20:00',
    );
  });

  it('city options write the chosen city into its slot', async () => {
    const w = definicao('relogios-mundo');
    const mudar = vi.fn();
    const m = await montar(h(w.Opcoes!, { opcoes: { cidades: ['lisboa', 'atlantida'] }, config: {}, mudar }), {});
    const selects = [...m.el.querySelectorAll<HTMLSelectElement>('select')];
    expect(selects).toHaveLength(3);
    expect(selects.map((s) => s.value)).toEqual(['lisboa', 'sao-paulo', 'sao-paulo']);
    expect(selects[0].options).toHaveLength(39);
    expect(texto(m.el.querySelector('.painel-linha-titulo'))).toBe('Cidade 1');
    await act(async () => {
      selects[2].value = 'seul';
      selects[2].dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect(mudar).toHaveBeenCalledWith({ cidades: ['lisboa', 'atlantida', 'seul'] });
    m.desmontar();
  });
});
