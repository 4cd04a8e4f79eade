import { h } from 'preact';
import { definicao, idioma, montar, passar, texto } from './ajuda';

const T0 = Date.parse('2026-05-14T12:00:00Z');
const min = 60_000;

function cfg(opcoes: Record<string, Record<string, unknown>>) {
  return { idioma: 'pt-BR' as const, widgets: Object.keys(opcoes), opcoesWidgets: opcoes };
}

describe('timer tiles and panels', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T0 });
    idioma('pt-BR');
  });
  afterEach(() => {
    vi.useRealTimers();
    document.documentElement.classList.remove('janela-barra');
  });

  it('the bar window writes the finish once, back at full duration', async () => {
    document.documentElement.classList.add('janela-barra');
    const w = definicao('temporizador');
    const m = await montar(
      h(w.Compacto, { leitura: {} as never, opcoes: {}, config: {} }),
      cfg({
        temporizador: { minutos: 5, fimEm: T0 + 5 * min, restante: null, acabou: false },
      }),
    );
    expect(texto(m.el.querySelector('.valor'))).toBe('5:00');
    await passar(1000);
    expect(texto(m.el.querySelector('.valor'))).toBe('4:59');
    await passar(5 * min - 1000);
    await passar(3000);
    const salvos = m.opcoesSalvas('temporizador');
    expect(salvos).toHaveLength(1);
    expect(salvos[0]).toMatchObject({ minutos: 5, fimEm: null, restante: null, acabou: true });
    expect(m.el.querySelector('.temporizador.acabou')).not.toBeNull();
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe('Acabou o tempo');
    expect(texto(m.el.querySelector('.valor'))).toBe('5:00');
    m.desmontar();
  });

  it('a finish whose save fails is written again until the stored state shows it', async () => {
    document.documentElement.classList.add('janela-barra');
    let recusas = 0;
    const m = await montar(
      h(definicao('temporizador').Compacto, { leitura: {} as never, opcoes: {}, config: {} }),
      cfg({ temporizador: { minutos: 1, fimEm: T0 + 1000, restante: null, acabou: false } }),
      { salvar_opcoes_widget: () => (recusas++, Promise.reject('disco cheio')) },
    );
    await passar(1500);
    expect(recusas).toBe(1);
    const gravados: unknown[] = [];
    m.ponte.definir('salvar_opcoes_widget', (a: Record<string, unknown>) => (gravados.push(a.mudancas), null));
    await passar(2000);
    expect(gravados[0]).toMatchObject({ fimEm: null, acabou: true });
    m.desmontar();
  });

  it('a panel window never writes the finish', async () => {
    const w = definicao('temporizador');
    const m = await montar(
      h(w.Compacto, { leitura: {} as never, opcoes: {}, config: {} }),
      cfg({
        temporizador: { minutos: 1, fimEm: T0 - 1000, restante: null, acabou: false },
      }),
    );
    await passar(5000);
    expect(m.salvos).toHaveLength(0);
    expect(texto(m.el.querySelector('.valor'))).toBe('0:00');
    m.desmontar();
  });

  it('a finish that passed while the program was closed is written at the first rendering', async () => {
    document.documentElement.classList.add('janela-barra');
    const w = definicao('foco');
    const m = await montar(
      h(w.Compacto, { leitura: {} as never, opcoes: {}, config: {} }),
      cfg({
        foco: { fase: 'foco', feitas: 3, cada: 4, fimEm: T0 - 60 * min, restante: null },
      }),
    );
    expect(m.opcoesSalvas('foco')).toHaveLength(1);
    expect(m.opcoesSalvas('foco')[0]).toMatchObject({ fase: 'longa', feitas: 4, hoje: 1, acabou: true, fimEm: null });
    expect(texto(m.el.querySelector('.foco-fase'))).toBe('Hora da pausa');
    expect(texto(m.el.querySelector('.foco-contagem'))).toBe('4/4');
    expect(texto(m.el.querySelector('.foco-tempo'))).toBe('15:00');
    m.desmontar();
  });

  it('opening the panel clears the finished mark and offers a fresh start', async () => {
    const w = definicao('temporizador');
    const m = await montar(
      h(w.Painel!, { leitura: {} as never, opcoes: {}, config: {} }),
      cfg({
        temporizador: { minutos: 5, fimEm: null, restante: null, acabou: true },
      }),
    );
    expect(m.opcoesSalvas('temporizador').at(-1)).toMatchObject({ acabou: false });
    const botoes = [...m.el.querySelectorAll('button')];
    expect(texto(botoes[0])).toBe('Começar');
    expect((botoes[1] as HTMLButtonElement).disabled).toBe(true);
    const pilulas = m.el.querySelectorAll('.presets .pilula');
    expect(pilulas).toHaveLength(8);
    expect(texto(m.el.querySelector('.pilula.ativa'))).toBe('5 min');
    m.desmontar();
  });

  it('pauses and resumes from the panel', async () => {
    const w = definicao('temporizador');
    const m = await montar(
      h(w.Painel!, { leitura: {} as never, opcoes: {}, config: {} }),
      cfg({
        temporizador: { minutos: 5 },
      }),
    );
    const primario = () => m.el.querySelector<HTMLButtonElement>('.widget-botao-texto.primario')!;
    await act(() => primario().click());
    expect(m.opcoesSalvas('temporizador').at(-1)).toMatchObject({ fimEm: T0 + 5 * min, restante: null });
    await passar(100_000);
    expect(texto(primario())).toBe('Pausar');
    await act(() => primario().click());
    expect(m.opcoesSalvas('temporizador').at(-1)).toMatchObject({ fimEm: null, restante: 200_000 });
    expect(texto(primario())).toBe('Continuar');
    expect(texto(m.el.querySelector('.temporizador-tempo'))).toBe('3:20');
    await passar(10 * min);
    await act(() => primario().click());
    expect(m.opcoesSalvas('temporizador').at(-1)).toMatchObject({ fimEm: Date.now() + 200_000 });
    m.desmontar();
  });

  it('the stopwatch panel counts in tenths and keeps laps newest first', async () => {
    idioma('en');
    const w = definicao('cronometro');
    const m = await montar(
      h(w.Painel!, { leitura: {} as never, opcoes: {}, config: {} }),
      cfg({
        cronometro: { inicioEm: T0 - 59 * min - 59_000, acumulado: 0, voltas: [1000, 3000] },
      }),
    );
    await passar(900);
    expect(texto(m.el.querySelector('.cronometro-grande'))).toBe('59:59.9');
    const linhas = [...m.el.querySelectorAll('.voltas li')].map((li) => [...li.children].map(texto).join(' '));
    expect(linhas).toEqual(['Lap 2 0:02.0 0:03.0', 'Lap 1 0:01.0 0:01.0']);
    await passar(100);
    expect(texto(m.el.querySelector('.cronometro-grande'))).toBe('1:00:00');
    m.desmontar();
  });
});

async function act(f: () => unknown) {
  const { act: a } = await import('preact/test-utils');
  await a(async () => {
    f();
  });
}
