// The metric widgets' tiles, panels, options and menus over a fake back end, in both languages.
import { h } from 'preact';
import { act } from 'preact/test-utils';
import type { ComandosFalsos } from '../../../../web/src/ponte/falsa';
import type { Medidas } from '../../../../web/src/widgets/desempenho/logica';
import { assentar, definicao, idioma, montar, passar, texto } from './ajuda';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';

const GiB = 1024 ** 3;
const props = (config: Record<string, unknown> = {}, opcoes: Record<string, unknown> = {}) => ({
  leitura: {} as never,
  opcoes,
  config,
});

function medidas(o: Partial<Medidas> = {}): Medidas {
  return {
    cpu: 12.5,
    memoria: 31.25,
    memoriaUsada: 2.5 * GiB,
    memoriaTotal: 8 * GiB,
    baixando: 1536,
    enviando: 300,
    historico: [],
    historicoRecebido: [],
    historicoEnviado: [],
    bateria: null,
    ...o,
  };
}

async function com(
  id: string,
  vista: 'Compacto' | 'Painel',
  comandos: ComandosFalsos,
  opcoes: Record<string, unknown> = {},
  config = {},
) {
  const w = definicao(id);
  // The back end follows for the window, as the running program does.
  return montar(
    h(w[vista]!, props(config, { ...w.opcoesPadrao, ...opcoes })),
    {},
    { medidas_acompanhar: () => null, ...comandos },
  );
}

beforeEach(() => {
  vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('desempenho', () => {
  it('shows a loading tile before the first reply, then the rings and the rates', async () => {
    let responder: (m: Medidas) => void = () => {};
    const m = await com(
      'desempenho',
      'Compacto',
      { medidas: () => new Promise((r) => (responder = r)) },
      { rede: true },
    );
    expect(texto(m.el.querySelector('.ladrilho-carregando'))).toBe('…');
    await act(async () => responder(medidas({ cpu: 95, historicoRecebido: [10, 20] })));
    await assentar();
    expect([...m.el.querySelectorAll('.desempenho-anel .desempenho-valor')].map(texto)).toEqual(['95%', '31%']);
    expect(m.el.querySelector('.desempenho-anel .desempenho-valor')!.classList.contains('alerta')).toBe(true);
    expect([...m.el.querySelectorAll('.desempenho-taxa')].map(texto)).toEqual(['↓ 1,5 KB/s', '↑ 300 B/s']);
    // The history is asked for only while the network shows.
    expect(m.ponte.chamadasDe('medidas')).toEqual([{ historico: true }]);
    m.desmontar();
  });

  it.each([
    ['automatico', 'pequena', true],
    ['automatico', 'grande', false],
    ['detalhado', 'pequena', false],
    ['compacto', 'media', true],
  ])('format %s at size %s is compact: %s', async (formato, tamanho, compacto) => {
    const m = await com('desempenho', 'Compacto', { medidas: () => medidas() }, { formato }, { tamanho });
    expect(m.el.querySelector('.desempenho')!.classList.contains('compacto')).toBe(compacto);
    expect(m.el.querySelectorAll('.desempenho-quadrado').length).toBe(compacto ? 2 : 0);
    expect(m.ponte.chamadasDe('medidas')).toEqual([{ historico: false }]);
    m.desmontar();
  });

  it('tile without the network: no poll, the samples the back end sends, the window followed while a tile shows', async () => {
    const duas = await montar(
      h('div', null, [
        h(definicao('desempenho').Compacto!, { key: 1, ...props({}, { ...definicao('desempenho').opcoesPadrao }) }),
        h(definicao('desempenho').Compacto!, { key: 2, ...props({}, { ...definicao('desempenho').opcoesPadrao }) }),
      ]),
      {},
      { medidas_acompanhar: () => null, medidas: () => medidas() },
    );
    await assentar();
    const valores = () => [...duas.el.querySelectorAll('.desempenho-valor')].map(texto);
    expect(valores()).toEqual(['13%', '31%', '13%', '31%']);
    // Two tiles, one window: it follows once, and nothing is polled.
    expect(duas.ponte.chamadasDe('medidas_acompanhar')).toEqual([{ ligar: true }]);
    await passar(60_000);
    expect(duas.ponte.chamadasDe('medidas')).toHaveLength(2);
    act(() => duas.ponte.dispararEvento('medidas-mudou', medidas({ cpu: 91.5, memoria: 40 })));
    await assentar();
    expect(valores()).toEqual(['92%', '40%', '92%', '40%']);
    expect(duas.el.querySelector('.desempenho-valor')!.classList.contains('alerta')).toBe(true);
    expect(duas.ponte.chamadasDe('medidas')).toHaveLength(2);
    duas.desmontar();
    expect(duas.ponte.chamadasDe('medidas_acompanhar')).toEqual([{ ligar: true }, { ligar: false }]);

    // The network shown: its rates move with every sample, so the tile polls and follows nothing.
    const rede = await com('desempenho', 'Compacto', { medidas: () => medidas() }, { rede: true });
    await passar(2000);
    expect(rede.ponte.chamadasDe('medidas')).toEqual([{ historico: true }, { historico: true }]);
    expect(rede.ponte.chamadasDe('medidas_acompanhar')).toEqual([]);
    rede.desmontar();
  });

  it('tile without the network polls every 2 s where the back end cannot follow', async () => {
    let cpu = 10;
    const m = await montar(
      h(definicao('desempenho').Compacto!, props({}, { ...definicao('desempenho').opcoesPadrao })),
      {},
      {
        medidas_acompanhar: () => Promise.reject('acompanhamento das medidas indisponível'),
        medidas: () => medidas({ cpu }),
      },
    );
    await assentar();
    cpu = 55;
    await passar(2000);
    expect(texto(m.el.querySelector('.desempenho-valor'))).toBe('55%');
    m.desmontar();
  });

  it('panel: three cards in English, polled every second with the history', async () => {
    idioma('en');
    const m = await com('desempenho', 'Painel', {
      medidas: () => medidas({ historico: [10, 20, 30], historicoRecebido: [1, 2], historicoEnviado: [3] }),
    });
    expect([...m.el.querySelectorAll('.desempenho-titulo')].map(texto)).toEqual([
      'Processor13%',
      'Memory31%',
      'Network',
    ]);
    expect(texto(m.el.querySelector('.desempenho-memoria-texto'))).toBe('2.5 GB of 8.0 GB in use');
    expect(m.el.querySelectorAll('.desempenho-painel .grafico-linha')).toHaveLength(2);
    expect(m.el.querySelectorAll('.desempenho-painel .grafico-ponto')).toHaveLength(1);
    await passar(1000);
    expect(m.ponte.chamadasDe('medidas')).toEqual([{ historico: true }, { historico: true }]);
    m.desmontar();
  });

  // An idle connection: the figures read 0.0 B/s and the lines stay at the bottom, not spiking to
  // the top for a few stray bytes.
  it.each([
    ['tile', 'Compacto', '.desempenho-rede .grafico-linha'],
    ['panel', 'Painel', '.desempenho-painel .grafico-linha'],
  ] as const)('%s: an idle network keeps its chart at the floor', async (_n, vista, seletor) => {
    const quieto = [0, 0, 40, 0, 0, 12, 0];
    const m = await com(
      'desempenho',
      vista,
      { medidas: () => medidas({ baixando: 0.04, enviando: 0, historicoRecebido: quieto, historicoEnviado: quieto }) },
      { rede: true },
    );
    const ys = [...m.el.querySelectorAll(seletor)].flatMap((l) =>
      l
        .getAttribute('d')!
        .slice(1)
        .split('L')
        .map((p) => Number(p.split(' ')[1])),
    );
    expect(ys.length).toBeGreaterThan(0);
    expect(Math.min(...ys)).toBeGreaterThanOrEqual(46.9);
    expect(texto(m.el)).toContain('0,0 B/s');
    m.desmontar();
  });

  it('options: the only switch on cannot be turned off; the layout is saved', async () => {
    const w = definicao('desempenho');
    const mudar = vi.fn();
    const m = await montar(
      h(w.Opcoes!, { opcoes: { cpu: true, memoria: false, rede: false, formato: 'automatico' }, config: {}, mudar }),
      {},
    );
    const chaves = [...m.el.querySelectorAll<HTMLInputElement>('input.interruptor')];
    expect(chaves.map((c) => [c.checked, c.disabled])).toEqual([
      [true, true],
      [false, false],
      [false, false],
    ]);
    await act(async () => m.el.querySelectorAll<HTMLButtonElement>('.desempenho-segmentos button')[2].click());
    expect(mudar).toHaveBeenLastCalledWith({ cpu: true, memoria: false, rede: false, formato: 'detalhado' });
    await act(async () => chaves[2].click());
    expect(mudar).toHaveBeenLastCalledWith({ cpu: true, memoria: false, rede: true, formato: 'automatico' });
    m.desmontar();
  });
});

describe('chart tiles', () => {
  it('keep their own last 30 readings at the tile’s pace', async () => {
    let n = 0;
    const m = await com('cpu-grafico', 'Compacto', { medidas: () => medidas({ cpu: (n += 2) }) });
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe('CPU');
    expect(texto(m.el.querySelector('.desempenho-grafico-numero'))).toBe('2%');
    expect(m.el.querySelector('.grafico-linha')).toBeNull();
    for (let i = 0; i < 40; i++) await passar(2000);
    expect(texto(m.el.querySelector('.desempenho-grafico-numero'))).toBe('82%');
    expect(m.el.querySelector('.grafico-linha')!.getAttribute('d')!.split('L')).toHaveLength(30);
    m.desmontar();
  });

  it('network: the rate, on a scale of at least 64 KiB/s', async () => {
    const m = await com('rede-grafico', 'Compacto', { medidas: () => medidas({ baixando: 2048 }) });
    await passar(2000);
    expect(texto(m.el.querySelector('.desempenho-grafico-numero'))).toBe('2,0 KB/s');
    expect(m.el.querySelector('.grafico-linha')!.getAttribute('d')).toBe('M0.0 20.4L56.0 20.4');
    m.desmontar();
  });
});

describe('processes', () => {
  const lista = {
    porCpu: [
      { nome: 'chrome', cpu: 12.345, memoria: 3 * GiB },
      { nome: 'code', cpu: 7, memoria: GiB },
    ],
    porMemoria: [{ nome: 'explorer', cpu: 0, memoria: 2.5 * GiB }],
  };

  it('tiles: a dash before the first reply, then the first entry', async () => {
    let responder: (v: typeof lista) => void = () => {};
    const m = await com('processos-cpu', 'Compacto', { processos: () => new Promise((r) => (responder = r)) });
    expect(texto(m.el.querySelector('.ladrilho-valor'))).toBe('—');
    await act(async () => responder(lista));
    await assentar();
    expect(texto(m.el.querySelector('.ladrilho-valor'))).toBe('Google Chrome12,3%');
    m.desmontar();
    const mem = await com('processos-memoria', 'Compacto', { processos: () => lista });
    expect(texto(mem.el.querySelector('.ladrilho-valor'))).toBe('Explorador de Arquivos2,5 GB');
    mem.desmontar();
  });

  it('panel: both lists, and the task manager button shows a refusal', async () => {
    const m = await com('processos-cpu', 'Painel', {
      processos: () => lista,
      acao_windows: () => Promise.reject('comando ainda não disponível: acao_windows'),
    });
    expect([...m.el.querySelectorAll('.processos-lista li')].map(texto)).toEqual([
      'Google Chrome12,3%',
      'Visual Studio Code7%',
      'Explorador de Arquivos2,5 GB',
    ]);
    const botao = [...m.el.querySelectorAll('button')].find(
      (b) => texto(b) === doSistema('computador.abrirGerenciador', 'pt'),
    )!;
    await act(async () => botao.click());
    await assentar();
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'gerenciador' }]);
    expect(texto(m.el.querySelector('[role="alert"]'))).toBe('comando ainda não disponível: acao_windows');
    m.desmontar();
  });

  it('panel: with no task manager on this system the button is disabled and says so', async () => {
    idioma('en');
    const m = await com('processos-cpu', 'Painel', {
      processos: () => lista,
      acoes_windows_disponiveis: () => ({ gerenciador: false }),
      acao_windows: () => null,
    });
    await assentar();
    const botao = [...m.el.querySelectorAll('button')].find(
      (b) => texto(b) === doSistema('computador.abrirGerenciador', 'en'),
    )!;
    expect(botao.disabled).toBe(true);
    expect(texto(botao.nextElementSibling)).toBe('Not available on this system');
    m.desmontar();
  });
});

describe('disks', () => {
  const discos = [
    { letra: '/', nome: '', livre: 10 * GiB, total: 100 * GiB, perdaPorDia: 200 * 1024 * 1024, diasDeHistorico: 9 },
    { letra: '/home', nome: 'Casa', livre: 60 * GiB, total: 500 * GiB, perdaPorDia: null, diasDeHistorico: 1 },
  ];

  it('tile: the first drive without a C:, with its ring in alert from 90 %', async () => {
    const m = await com('discos', 'Compacto', { discos: () => discos });
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe('Disco /');
    expect(texto(m.el.querySelector('.ladrilho-valor'))).toBe('10,0 GB livres');
    expect(m.el.querySelector('.anel')!.classList.contains('alerta')).toBe(true);
    m.desmontar();
    const vazio = await com('discos', 'Compacto', { discos: () => [] });
    expect(texto(vazio.el.querySelector('.ladrilho-indisponivel'))).toBe('Espaço em discoNão há');
    vazio.desmontar();
  });

  it('panel: a card per drive with its forecast', async () => {
    idioma('en');
    const m = await com('discos', 'Painel', { discos: () => discos, acao_windows: () => null });
    expect([...m.el.querySelectorAll('.discos-titulo')].map(texto)).toEqual(['/90%', 'Casa (/home)88%']);
    expect(
      [...m.el.querySelectorAll('.discos-previsao')].map((p) => [texto(p), p.classList.contains('alerta')]),
    ).toEqual([
      ['At the current pace (1.4 GB a week), it fills up in about 51 days.', true],
      ['The forecast of when it fills up appears after a few days of use.', false],
    ]);
    m.desmontar();
  });
});

describe('battery and energy saver', () => {
  const bateria = { pct: 18, carregando: false, naTomada: false, minutos: 95, economia: true };

  it.each([
    ['bateria', '.ladrilho-valor', 'Sem bateria'],
    ['bateria-anel', '.ladrilho-valor', 'Sem bateria'],
    ['bateria-medidor', '.ladrilho-valor', 'Sem bateria'],
    ['bateria-pontos', '.ladrilho-valor', 'Sem bateria'],
    ['economia', '.ladrilho-valor', 'Desligado'],
  ])('%s without a battery', async (id, seletor, valor) => {
    const m = await com(id, 'Compacto', { bateria: () => null });
    expect(texto(m.el.querySelector(seletor))).toBe(valor);
    m.desmontar();
  });

  it('the four looks of a low battery', async () => {
    for (const [id, esperado] of [
      ['bateria', '18%'],
      ['bateria-anel', '18'],
      ['bateria-medidor', '18'],
      ['bateria-pontos', ''],
    ] as const) {
      const m = await com(id, 'Compacto', { bateria: () => bateria });
      expect(texto(m.el.querySelector('.ladrilho-valor'))).toBe(esperado);
      expect(m.el.querySelector('.alerta, .anel.alerta')).not.toBeNull();
      if (id === 'bateria') {
        expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe('1 h 35 min');
        expect(m.el.querySelector('.ladrilho')!.getAttribute('title')).toBe('Bateria: 18%, 1 h 35 min');
      }
      if (id === 'bateria-pontos') expect(m.el.querySelectorAll('.bateria-ponto.aceso')).toHaveLength(2);
      m.desmontar();
    }
  });

  it('energy saver: with nothing on this system to open, a press says so on the tile and asks nothing', async () => {
    const m = await com('economia', 'Compacto', {
      bateria: () => bateria,
      acoes_windows_disponiveis: () => ({ economia: false }),
    });
    await act(async () => m.el.querySelector<HTMLButtonElement>('button.economia')!.click());
    await assentar();
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([]);
    expect(texto(m.el.querySelector('[role="alert"]'))).toBe('Não disponível neste sistema');
    m.desmontar();
  });

  it('energy saver: on, and a refused action shows on the tile', async () => {
    const m = await com('economia', 'Compacto', {
      bateria: () => bateria,
      acao_windows: () => Promise.reject('comando ainda não disponível: acao_windows'),
    });
    const botao = m.el.querySelector<HTMLButtonElement>('button.economia')!;
    expect(botao.getAttribute('aria-pressed')).toBe('true');
    expect(texto(m.el.querySelector('.ladrilho-valor'))).toBe('Ligado');
    await act(async () => botao.click());
    await assentar();
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'economia' }]);
    expect(texto(m.el.querySelector('[role="alert"]'))).toBe('comando ainda não disponível: acao_windows');
    m.desmontar();
  });

  it('panel of a charging battery', async () => {
    const m = await com('bateria', 'Painel', { bateria: () => ({ ...bateria, carregando: true, naTomada: true }) });
    expect(texto(m.el.querySelector('.bateria-cartao'))).toBe('18%Carregando');
    m.desmontar();
  });
});

describe('temperature and brightness', () => {
  it('temperature: unavailable, value, alert from 85 and the copy item', async () => {
    const nada = await com('temperatura', 'Compacto', { temperatura: () => null });
    expect(nada.el.querySelector('.ladrilho-indisponivel')!.getAttribute('title')).toBe(
      doSistema('ferramentas.semTemperatura', 'pt'),
    );
    nada.desmontar();
    const m = await com('temperatura', 'Compacto', { temperatura: () => 85.4 });
    expect(texto(m.el.querySelector('.ladrilho-valor'))).toBe('85 °C');
    expect(m.el.querySelector('.ladrilho-valor .alerta')).not.toBeNull();
    m.desmontar();
  });

  it('brightness: the wheel steps by 5 within 0 … 100 and shows the reply', async () => {
    const m = await com('brilho', 'Compacto', { brilho: (a) => (a.nivel === undefined ? 98 : 99) });
    expect(texto(m.el.querySelector('.ladrilho-valor'))).toBe('98%');
    await act(async () => {
      m.el
        .querySelector('.brilho')!
        .dispatchEvent(new WheelEvent('wheel', { deltaY: -120, bubbles: true, cancelable: true }));
    });
    await assentar();
    expect(m.ponte.chamadasDe('brilho').at(-1)).toEqual({ nivel: 100 });
    expect(texto(m.el.querySelector('.ladrilho-valor'))).toBe('99%');
    m.desmontar();
  });

  it('brightness: no control gives the unavailable tile and panel text', async () => {
    const m = await com('brilho', 'Painel', { brilho: () => null });
    expect(texto(m.el)).toBe('Esta tela não deixa mudar o brilho pelo app (monitor externo ou máquina virtual).');
    m.desmontar();
  });
});
