import { h } from 'preact';
import { act } from 'preact/test-utils';
import { textoStatusFoco } from '../../../../web/src/widgets/temporizadores/vistas-foco';
import { padraoFoco, textoDoDia } from '../../../../web/src/widgets/temporizadores/logica';
import { assentar, definicao, idioma, montar, passar, texto } from './ajuda';

const T0 = Date.parse('2026-05-14T12:00:00Z');
const min = 60_000;
const props = { leitura: {} as never, opcoes: {}, config: {} };

describe('focus tile', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T0 });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    [{}, 'Foco pronto para começar, 25 minutos restantes'],
    [{ fimEm: T0 + 61_000 }, 'Foco em andamento, 2 minutos restantes'],
    [{ fimEm: T0 + 60_000 }, 'Foco em andamento, 1 minuto restante'],
    [{ restante: 90_000 }, 'Foco em pausa, 2 minutos restantes'],
    [{ fase: 'pausa', feitas: 1 }, 'Pausa pronto para começar, 5 minutos restantes'],
    [{ fase: 'longa', feitas: 4, acabou: true }, 'Hora da pausa'],
    [{ fase: 'foco', feitas: 0, acabou: true, restante: 1 }, 'Hora de focar'],
    [{ fase: 'pausa', feitas: 2, acabou: true }, 'Hora da pausa'],
    [{ fase: 'longa', feitas: 4, acabou: false, fimEm: T0 + 5 * min }, 'Pausa longa em andamento, 5 minutos restantes'],
  ])('status of %j: %s', (o, status) => {
    expect(textoStatusFoco({ ...padraoFoco, ...o } as typeof padraoFoco, T0)).toBe(status);
  });

  it('reads the finished focus session as break time with the full count', async () => {
    const m = await montar(h(definicao('foco').Compacto, props), {
      opcoesWidgets: { foco: { fase: 'longa', feitas: 4, cada: 4, acabou: true, hoje: 4, dia: textoDoDia(T0) } },
    });
    expect(texto(m.el.querySelector('.foco-fase'))).toBe('Hora da pausa');
    expect(texto(m.el.querySelector('.foco-contagem'))).toBe('4/4');
    expect(m.el.querySelector('.foco-contagem')!.getAttribute('aria-label')).toBe('4 de 4 sessões até a pausa longa');
    expect(m.el.querySelector('.foco')!.className).toBe('widget ladrilho foco em-pausa acabou');
    m.desmontar();
  });

  it('shows a fresh session with inert controls outside a bar tile', async () => {
    const m = await montar(h(definicao('foco').Compacto, props), {
      opcoesWidgets: { foco: { hoje: 6, dia: 'Sun Jan 01 2017' } },
    });
    const tocar = m.el.querySelector<HTMLElement>('.foco-tocar')!;
    expect(texto(m.el.querySelector('.foco-tempo'))).toBe('25:00');
    expect(texto(m.el.querySelector('.foco-contagem'))).toBe('1/4');
    // Outside a bar tile the controls are inert copies; drive the state through the panel instead.
    expect(tocar.tagName).toBe('SPAN');
    m.desmontar();
  });
});

describe('focus panel and options', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T0 });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  async function painel(foco: Record<string, unknown>) {
    const m = await montar(h(definicao('foco').Painel!, props), { opcoesWidgets: { foco } });
    const botao = (rotulo: string) =>
      [...m.el.querySelectorAll<HTMLButtonElement>('button')].find(
        (b) => texto(b) === rotulo || b.getAttribute('aria-label') === rotulo,
      )!;
    const clicar = async (rotulo: string) => {
      await act(async () => botao(rotulo).click());
      await assentar();
    };
    const ultimo = () => m.opcoesSalvas('foco').at(-1)!;
    return { m, botao, clicar, ultimo };
  }

  it('starts a session, shows 0:01 in its last second and moves to a break when skipped', async () => {
    const p = await painel({});
    expect(texto(p.m.el.querySelector('.foco-tempo-principal'))).toBe('25:00');
    expect(texto(p.m.el.querySelector('.widget-cartao small'))).toBe('Hoje: 0');
    await p.clicar('Começar');
    expect(p.ultimo()).toMatchObject({ fase: 'foco', fimEm: T0 + 25 * min, restante: null });
    await passar(25 * min - 1000);
    expect(texto(p.m.el.querySelector('.foco-tempo-principal'))).toBe('0:01');
    expect(p.botao('Diminuir: Tempo de foco').disabled).toBe(true);
    expect(p.botao('Aumentar: Pausa longa a cada').disabled).toBe(false);
    await p.clicar('Pular');
    expect(p.ultimo()).toMatchObject({ fase: 'pausa', feitas: 1, hoje: 0, fimEm: null, acabou: false });
    expect(texto(p.m.el.querySelector('.foco-tempo-principal'))).toBe('5:00');
    p.m.desmontar();
  });

  it('shortening the focus time of a paused session restarts it at the new length', async () => {
    const p = await painel({ restante: 10 * min });
    expect(texto(p.botao('Continuar'))).toBe('Continuar');
    await p.clicar('Diminuir: Tempo de foco');
    expect(p.ultimo()).toMatchObject({ foco: 20, restante: null });
    expect(texto(p.m.el.querySelector('.foco-tempo-principal'))).toBe('20:00');
    p.m.desmontar();
  });

  it('lowering the cycle caps the completed sessions', async () => {
    const p = await painel({ cada: 4, feitas: 4, fase: 'longa' });
    await p.clicar('Diminuir: Pausa longa a cada');
    expect(p.ultimo()).toMatchObject({ cada: 3, feitas: 3 });
    expect(texto(p.m.el.querySelector('.passo-numerico:last-child .painel-linha-subtitulo'))).toBe('3 sessões');
    p.m.desmontar();
  });

  it('resets the cycle from the round button', async () => {
    const p = await painel({ fase: 'pausa', feitas: 2, hoje: 2, dia: textoDoDia(T0) });
    await p.clicar('Zerar o ciclo');
    expect(p.ultimo()).toMatchObject({ fase: 'foco', feitas: 0, hoje: 2 });
    p.m.desmontar();
  });
});

describe('timer menus', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T0 });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ['temporizador', { minutos: 5 }, 'Começar', { fimEm: T0 + 5 * min, restante: null, acabou: false }, 'Zerar'],
    ['temporizador', { minutos: 5, fimEm: T0 + min }, 'Pausar', { fimEm: null, restante: min }, 'Zerar'],
    ['cronometro', { inicioEm: T0 - 5000, acumulado: 1000 }, 'Pausar', { inicioEm: null, acumulado: 6000 }, 'Zerar'],
    ['foco', {}, 'Começar', { fimEm: T0 + 25 * min, restante: null, acabou: false }, 'Zerar o ciclo'],
  ] as const)('%s %j: %s writes only the changed keys', async (id, opcoes, alternar, mudancas, zerar) => {
    const w = definicao(id);
    const config = { opcoesWidgets: { [id]: { ...opcoes } } };
    const m = await montar(h('div', {}), config);
    const itens = w.useAcoesMenu!(config, w);
    expect(itens.map((i) => [i.id, i.texto])).toEqual([
      ['alternar', alternar],
      ['zerar', zerar],
    ]);
    await itens[0].agir!();
    expect(m.ponte.chamadasDe('salvar_opcoes_widget')).toEqual([{ widget: id, mudancas }]);
    m.desmontar();
  });
});

describe('timer tiles on the bar', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T0 });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ['temporizador', '.midia-alternar', { fimEm: T0 + 5 * min }],
    ['cronometro', '.midia-alternar', { inicioEm: T0 }],
    ['foco', '.foco-tocar', { fimEm: T0 + 25 * min }],
    ['foco', '.foco-pular', { fase: 'pausa', feitas: 1 }],
  ] as const)('%s: the %s control acts without opening the panel', async (id, seletor, esperado) => {
    const { LadrilhoWidget } = await import('../../../../web/src/ladrilho');
    const config = { opcoesWidgets: { [id]: {} } };
    const w = definicao(id);
    const m = await montar(h(LadrilhoWidget, { widget: w, config }), config);
    m.ponte.definir('abrir_painel', () => null);
    const abre = m.el.querySelector('.widget-abre');
    expect(abre).not.toBeNull();
    await act(async () => m.el.querySelector<HTMLButtonElement>(`button${seletor}`)!.click());
    await assentar();
    expect(m.opcoesSalvas(id).at(-1)).toMatchObject(esperado);
    expect(m.ponte.chamadasDe('abrir_painel')).toHaveLength(0);
    m.desmontar();
  });
});
