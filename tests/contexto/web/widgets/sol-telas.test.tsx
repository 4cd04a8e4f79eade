// The machine is in São Paulo: the times below are its wall clock.
process.env.TZ = 'America/Sao_Paulo';

import { h } from 'preact';
import { definicao, idioma, montar, texto } from './ajuda';

const saoPaulo = { cidade: { nome: 'São Paulo', latitude: -23.55, longitude: -46.63 } };
const lisboa = { cidade: { nome: 'Lisboa', latitude: 38.72, longitude: -9.14 } };
const norte = { cidade: { nome: 'Longyearbyen', latitude: 78.22, longitude: 15.65 } };

function horas(el: HTMLElement) {
  return [...el.querySelector('.sol-horas')!.children].map(texto).join(' ');
}

async function tile(instante: string, config: Record<string, unknown>) {
  vi.useFakeTimers({ now: Date.parse(instante) });
  const w = definicao('sol');
  const m = await montar(h(w.Compacto, { leitura: {} as never, opcoes: {}, config }), config);
  return { m, menu: w.useAcoesMenu!(config, w)[0] };
}

describe('sunrise tile', () => {
  beforeEach(() => idioma('pt-BR'));
  afterEach(() => vi.useRealTimers());

  it('shows São Paulo times in the page zone with the sun on the arc', async () => {
    const { m, menu } = await tile('2026-06-21T15:00:00Z', saoPaulo);
    expect(horas(m.el)).toBe('06:47 17:28');
    expect(m.el.querySelector('.cl-sol')!.getAttribute('title')).toBe('Nascer do sol às 06:47, pôr do sol às 17:28');
    expect(m.el.querySelector('.sol-bola')).not.toBeNull();
    expect(menu).toMatchObject({
      id: 'copiar',
      copiar: 'Nascer do sol às 06:47, pôr do sol às 17:28',
      desabilitado: false,
    });
    m.desmontar();
  });

  it("keeps the day's times and hides the sun after sunset, late in the evening too", async () => {
    const { m } = await tile('2026-06-22T01:30:00Z', saoPaulo); // 22:30 in São Paulo
    expect(horas(m.el)).toBe('06:47 17:28');
    expect(m.el.querySelector('.sol-bola')).toBeNull();
    m.desmontar();
  });

  it("writes another city's times in the page zone", async () => {
    const { m } = await tile('2026-06-21T12:00:00Z', lisboa);
    expect(horas(m.el)).toBe('02:11 17:04');
    m.desmontar();
  });

  it.each(['2026-06-21T12:00:00Z', '2026-12-21T12:00:00Z'])(
    'renders no tile in polar day or night (%s)',
    async (instante) => {
      const { m, menu } = await tile(instante, norte);
      expect(m.el.innerHTML).toBe('');
      expect(menu.desabilitado).toBe(true);
      m.desmontar();
    },
  );

  it('renders nothing without a city', async () => {
    const { m } = await tile('2026-06-21T12:00:00Z', {});
    expect(m.el.innerHTML).toBe('');
    m.desmontar();
  });
});
