import { h } from 'preact';
import { act } from 'preact/test-utils';
import { tabelaIcones } from '../../../../web/src/icones/Icone';
import { LadrilhoWidget } from '../../../../web/src/ladrilho/LadrilhoWidget';
import type { ItemMenu } from '../../../../web/src/ladrilho/itens';
import { ErroDoComando } from '../../../../web/src/ponte';
import type { EstadoDoVolume, SaidaDeSom, SessaoDeSom } from '../../../../web/src/widgets/som/logica';
import { assentar, avisar, definicao, idioma, passar, texto, montarCom } from './ajuda';

const config = { idioma: 'pt-BR' as const, widgets: ['volume', 'microfone', 'mixer'] };

const tile = (id: string) => h(LadrilhoWidget, { widget: definicao(id), config });
const painel = (id: string) => h(definicao(id).Painel!, { leitura: {} as never, opcoes: {}, config });

let itens: ItemMenu[] = [];
function Menu({ id }: { id: string }) {
  const w = definicao(id);
  itens = w.useAcoesMenu!(config, w);
  return null;
}
const menu = () => itens.map((i) => [i.id, i.icone, i.texto, !!i.desabilitado]);

async function clicar(el: Element | null) {
  await act(async () => (el as HTMLElement).click());
  await assentar();
}

const sessoes: SessaoDeSom[] = [
  { pid: 0, nome: 'Sistema', icone: null, nivel: 100, mudo: false },
  { pid: 42, nome: 'Firefox com um nome comprido', icone: 'data:image/png;base64,AAAA', nivel: 55, mudo: false },
  { pid: 77, nome: 'mpv', icone: null, nivel: 30, mudo: true },
];

// The back end's refusals when sound can't be read, each with its kind.
const semSaida = new ErroDoComando('Nenhuma saída de som', 'ausente');
const semServidor = new ErroDoComando('servidor de som indisponível: Connection refused', 'indisponivel');
const semMicrofone = new ErroDoComando('Nenhum microfone', 'ausente');

describe('volume tile and menu', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it('says why before a read succeeds, then the level, its fill and the mute control', async () => {
    let estado: EstadoDoVolume | null = null;
    const m = await montarCom({ volume: () => estado ?? Promise.reject(semSaida) }, tile('volume'));
    expect(m.el.querySelector('.ladrilho-indisponivel')!.getAttribute('title')).toBe('Nenhuma saída de som encontrada');
    estado = { nivel: 40, mudo: false };
    await passar(60_000);
    // Nothing is read on a timer: the server's announcement brings the level.
    expect(texto(m.el.querySelector('.ladrilho-valor'))).not.toBe('40%');
    await avisar(m.ponte, 'som-mudou');
    const l = m.el.querySelector('.ladrilho.volume')!;
    expect(texto(l.querySelector('.ladrilho-valor'))).toBe('40%');
    expect(texto(l.querySelector('.ladrilho-rotulo'))).toBe('Volume');
    expect(l.querySelector('.ladrilho-rotulo')!.classList.contains('so-grande')).toBe(true);
    expect((m.el.querySelector('.volume-roda') as HTMLElement).style.getPropertyValue('--volume-fracao')).toBe('0.4');
    expect(m.el.querySelector('.volume-roda')!.hasAttribute('data-roda')).toBe(true);
    const mudo = l.querySelector('.volume-mudo')!;
    expect([mudo.getAttribute('aria-label'), mudo.getAttribute('aria-pressed'), mudo.getAttribute('title')]).toEqual([
      'Mudo',
      'false',
      'Silenciar',
    ]);
    expect(l.querySelector('.widget-abre')!.getAttribute('aria-label')).toBe('Volume, 40%');
    m.desmontar();
  });

  it('names the missing sound server or output in the reader’s language by its kind, other failures as they came', async () => {
    const casos: [ErroDoComando, 'pt-BR' | 'en', string][] = [
      [semServidor, 'pt-BR', 'Nenhum servidor de som está rodando (PulseAudio ou PipeWire)'],
      [
        new ErroDoComando('servidor de som indisponível', 'indisponivel'),
        'en',
        'No sound server is running (PulseAudio or PipeWire)',
      ],
      [semSaida, 'en', 'No sound output found'],
      // The back end may reword its texts: the kind alone decides.
      [
        new ErroDoComando('PipeWire parado', 'indisponivel'),
        'pt-BR',
        'Nenhum servidor de som está rodando (PulseAudio ou PipeWire)',
      ],
      [new ErroDoComando('sem saídas', 'ausente'), 'pt-BR', 'Nenhuma saída de som encontrada'],
      [new ErroDoComando('o servidor de som não respondeu'), 'en', 'o servidor de som não respondeu'],
      [new ErroDoComando('Nenhuma saída de som'), 'en', 'Nenhuma saída de som'],
    ];
    for (const [falha, lingua, dica] of casos) {
      idioma(lingua);
      const m = await montarCom({ volume: () => Promise.reject(falha) }, tile('volume'));
      const l = m.el.querySelector('.ladrilho-indisponivel')!;
      expect(l.getAttribute('title')).toBe(dica);
      m.desmontar();
    }
  });

  it('mutes from the control, turns the level with the wheel and toggles with the middle button', async () => {
    const m = await montarCom(
      {
        volume: () => ({ nivel: 40, mudo: false }),
        volume_definir: (a) => ({ nivel: (a.nivel as number | undefined) ?? 40, mudo: a.mudo as boolean }),
      },
      tile('volume'),
    );
    await clicar(m.el.querySelector('.volume-mudo'));
    expect(m.ponte.chamadasDe('volume_definir')).toEqual([{ mudo: true }]);
    const l = m.el.querySelector('.ladrilho.volume')!;
    expect(l.classList.contains('mudo')).toBe(true);
    expect(l.querySelector('.widget-abre')!.getAttribute('aria-label')).toBe('Volume, 40%, mudo');
    expect((m.el.querySelector('.volume-roda') as HTMLElement).style.getPropertyValue('--volume-fracao')).toBe('0');
    await act(async () => {
      l.dispatchEvent(new WheelEvent('wheel', { deltaY: -100, bubbles: true, cancelable: true }));
    });
    await assentar();
    expect(m.ponte.chamadasDe('volume_definir').at(-1)).toEqual({ nivel: 42, mudo: false });
    await act(async () => {
      l.dispatchEvent(new MouseEvent('auxclick', { button: 1, bubbles: true, cancelable: true }));
    });
    await assentar();
    expect(m.ponte.chamadasDe('volume_definir').at(-1)).toEqual({ mudo: true });
    m.desmontar();
  });

  it('offers mute and the sound settings in the menu, disabled until a read', async () => {
    let estado: EstadoDoVolume | null = null;
    const m = await montarCom(
      {
        volume: () => estado ?? Promise.reject('x'),
        volume_definir: (a) => ({ nivel: 40, mudo: a.mudo as boolean }),
        acao_windows: () => null,
      },
      h(Menu, { id: 'volume' }),
    );
    expect(menu()).toEqual([
      ['alternar-mudo', 'mudo', 'Silenciar', true],
      ['abrir-som', 'som', 'Configurações de som', false],
    ]);
    estado = { nivel: 40, mudo: true };
    await avisar(m.ponte, 'som-mudou');
    expect(menu()[0]).toEqual(['alternar-mudo', 'som', 'Ligar o som', false]);
    await act(async () => {
      itens[0].agir!();
      itens[1].agir!();
    });
    await assentar();
    expect(m.ponte.chamadasDe('volume_definir')).toEqual([{ mudo: false }]);
    expect(m.ponte.chamadasDe('acao_windows')).toEqual([{ qual: 'som' }]);
    m.desmontar();
  });
});

describe('volume panel', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  const saidas = (padrao: string): SaidaDeSom[] => [
    { id: 'alto', nome: 'Alto-falantes', adaptador: 'Realtek', tipo: 'altoFalante', padrao: padrao === 'alto' },
    { id: 'fone', nome: 'Fone USB', adaptador: null, tipo: 'fone', padrao: padrao === 'fone' },
  ];

  it('shows the level card, the applications and the outputs, and switches the output', async () => {
    let padrao = 'alto';
    let nivel = 30;
    const m = await montarCom(
      {
        volume: () => ({ nivel, mudo: false }),
        volume_saidas: () => saidas(padrao),
        volume_saida_definir: (a) => {
          padrao = a.id as string;
          nivel = 70;
          return saidas(padrao);
        },
        volume_definir: (a) => ({ nivel: a.nivel as number, mudo: a.mudo as boolean }),
        mixer: () => sessoes,
      },
      painel('volume'),
    );
    expect(texto(m.el.querySelector('.painel-contexto'))).toBe('Alto-falantes');
    const slider = m.el.querySelector<HTMLInputElement>('.volume-barra')!;
    expect([slider.value, slider.getAttribute('aria-label'), slider.getAttribute('aria-valuetext')]).toEqual([
      '30',
      'Volume',
      '30%',
    ]);
    const titulos = [...m.el.querySelectorAll('.painel-secao-titulo')].map(texto);
    expect(titulos).toEqual(['Apps', 'Saída de som']);
    const linhas = [...m.el.querySelectorAll('.mixer-linha')].map((l) => [
      texto(l.querySelector('.mixer-nome')),
      l.querySelector('.mixer-mudo')!.getAttribute('aria-label'),
      l.querySelector('input')!.getAttribute('aria-label'),
      texto(l.querySelector('.mixer-nivel')),
      l.querySelector('img') !== null,
      l.querySelector('.mixer-selo') !== null,
    ]);
    expect(linhas).toEqual([
      ['Sons do sistema', 'Sons do sistema, Mudo', 'Volume de Sons do sistema', '100', false, false],
      [
        'Firefox com um nome comprido',
        'Firefox com um nome comprido, Mudo',
        'Volume de Firefox com um nome comprido',
        '55',
        true,
        false,
      ],
      ['mpv', 'mpv, Mudo', 'Volume de mpv', '—', false, true],
    ]);
    const radios = [...m.el.querySelectorAll<HTMLInputElement>('.volume-saida input[type="radio"]')];
    expect(radios.map((r) => r.checked)).toEqual([true, false]);
    expect(m.el.querySelector('[role="radiogroup"]')).not.toBeNull();
    expect(texto(m.el.querySelectorAll('.volume-saida')[0].querySelector('.painel-linha-subtitulo'))).toBe('Realtek');

    const mixerAntes = m.ponte.chamadasDe('mixer').length;
    const volumeAntes = m.ponte.chamadasDe('volume').length;
    await act(async () => {
      radios[1].click();
    });
    await assentar();
    expect(m.ponte.chamadasDe('volume_saida_definir')).toEqual([{ id: 'fone' }]);
    expect(m.ponte.chamadasDe('volume').length).toBe(volumeAntes + 1);
    expect(texto(m.el.querySelector('.painel-contexto'))).toBe('Fone USB');
    expect(slider.isConnected ? m.el.querySelector<HTMLInputElement>('.volume-barra')!.value : '').toBe('70');
    // The applications section starts over for the new output.
    expect(m.ponte.chamadasDe('mixer').length).toBe(mixerAntes + 1);
    m.desmontar();
  });

  it('unmutes when the slider raises a muted level, and sends mixer changes at once', async () => {
    const m = await montarCom(
      {
        volume: () => ({ nivel: 10, mudo: true }),
        volume_saidas: () => [],
        volume_definir: (a) => ({ nivel: a.nivel as number, mudo: a.mudo as boolean }),
        mixer: () => sessoes,
        mixer_definir: () =>
          new Promise((_, rejeitar) => setTimeout(() => rejeitar('Nenhum app com esse processo'), 100)),
      },
      painel('volume'),
    );
    expect(m.el.querySelector('.volume-cartao')!.classList.contains('com-nivel')).toBe(true);
    expect(m.el.querySelector('.volume-barra')!.getAttribute('aria-valuetext')).toBe('10% · Mudo');
    expect(m.el.querySelectorAll('.painel-secao-titulo')).toHaveLength(1);
    const slider = m.el.querySelector<HTMLInputElement>('.volume-barra')!;
    await act(async () => {
      slider.value = '25';
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await assentar();
    expect(m.ponte.chamadasDe('volume_definir')).toEqual([{ nivel: 25, mudo: false }]);
    expect(texto(m.el.querySelector('.volume-nivel'))).toBe('25%');

    await clicar(m.el.querySelectorAll('.mixer-mudo')[1]);
    const linha = m.el.querySelectorAll('.mixer-linha')[1];
    // Shown at once; after the request failed the list is read again.
    expect(texto(linha.querySelector('.mixer-nivel'))).toBe('—');
    expect(m.ponte.chamadasDe('mixer_definir')).toEqual([{ pid: 42, mudo: true }]);
    const leituras = m.ponte.chamadasDe('mixer').length;
    await passar(100);
    expect(m.ponte.chamadasDe('mixer')).toHaveLength(leituras + 1);
    expect(texto(m.el.querySelectorAll('.mixer-linha')[1].querySelector('.mixer-nivel'))).toBe('55');
    m.desmontar();
  });

  // Before the first read it loads; a read that failed says why instead of loading for ever.
  it.each([
    ['volume', 'pending', 'Carregando…'],
    ['volume', semSaida, 'Nenhuma saída de som encontrada'],
    ['volume', semServidor, 'Nenhum servidor de som está rodando (PulseAudio ou PipeWire)'],
    ['volume', 'outra falha', 'Sem leitura'],
    ['mixer', 'pending', 'Carregando…'],
    ['mixer', semServidor, 'Nenhum servidor de som está rodando (PulseAudio ou PipeWire)'],
  ])('the %s panel with its read %j says %j', async (id, leitura, esperado) => {
    const ler = () => (leitura === 'pending' ? new Promise(() => {}) : Promise.reject(leitura));
    const m = await montarCom({ volume: ler, volume_saidas: ler, mixer: ler }, painel(id));
    expect(texto(m.el.querySelector('.som-aviso'))).toBe(esperado);
    m.desmontar();
  });

  it('says so when no app plays', async () => {
    const n = await montarCom({ mixer: () => [] }, painel('mixer'));
    expect(texto(n.el.querySelector('.som-aviso'))).toBe('Nenhum app está usando o som agora.');
    n.desmontar();
  });
});

describe('microphone and mixer tiles', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: Date.parse('2026-12-14T10:00:00Z') });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  it('switches the microphone at once and takes the reply', async () => {
    const m = await montarCom(
      {
        volume: (a) => (a.microfone ? { nivel: 64, mudo: false } : Promise.reject('não é o microfone')),
        volume_definir: (a) => ({ nivel: 64, mudo: a.mudo as boolean }),
      },
      tile('microfone'),
    );
    expect(m.ponte.chamadasDe('volume')[0]).toEqual({ microfone: true });
    const botao = m.el.querySelector('[role="switch"]')!;
    expect([
      botao.getAttribute('aria-checked'),
      botao.getAttribute('title'),
      texto(botao.querySelector('.ladrilho-valor')),
    ]).toEqual(['true', 'Silenciar o microfone', '64%']);
    await clicar(botao);
    expect(m.ponte.chamadasDe('volume_definir')).toEqual([{ microfone: true, mudo: true }]);
    expect([botao.getAttribute('aria-checked'), texto(botao.querySelector('.ladrilho-valor'))]).toEqual([
      'false',
      'Mudo',
    ]);
    m.desmontar();
  });

  // Each read's answer, then the form the tile shows and whether the menu's toggle is enabled.
  const leituras: [EstadoDoVolume | ErroDoComando, 'nada' | 'inerte' | 'interruptor'][] = [
    [new ErroDoComando('sem resposta do servidor de som'), 'nada'],
    [semMicrofone, 'inerte'],
    [new ErroDoComando('tempo esgotado'), 'inerte'],
    [{ nivel: 30, mudo: true }, 'interruptor'],
    [new ErroDoComando('tempo esgotado'), 'interruptor'],
    [new ErroDoComando('microfone nenhum', 'ausente'), 'inerte'],
    [{ nivel: 70, mudo: false }, 'interruptor'],
  ];

  it.each([
    ['pt-BR', 'Microfone', 'Nenhum microfone encontrado', 'Mudo'],
    ['en', 'Microphone', 'No microphone found', 'Muted'],
  ] as const)(
    'in %s shows an inert tile while no microphone is found, and the switch once one is',
    async (lingua, nome, dica, mudo) => {
      idioma(lingua);
      let resposta: EstadoDoVolume | ErroDoComando = new ErroDoComando('');
      const m = await montarCom(
        {
          volume: () => (resposta instanceof ErroDoComando ? Promise.reject(resposta) : resposta),
          volume_definir: () => Promise.reject('não deveria ser chamado'),
        },
        h('div', null, tile('microfone'), h(Menu, { id: 'microfone' })),
      );
      let lido: EstadoDoVolume | null = null;
      for (const [i, [r, forma]] of leituras.entries()) {
        resposta = r;
        if (!(r instanceof ErroDoComando)) lido = r;
        await avisar(m.ponte, 'som-mudou');
        const l = m.el.querySelector('.ladrilho.microfone');
        const interruptor = m.el.querySelector('[role="switch"]');
        const visto = interruptor
          ? 'interruptor'
          : l?.classList.contains('ladrilho-indisponivel')
            ? 'inerte'
            : l
              ? 'outra'
              : 'nada';
        expect([i, visto, menu()[0][3]]).toEqual([i, forma, forma !== 'interruptor']);
        if (visto === 'inerte') {
          const rotulo = l!.querySelector('.ladrilho-rotulo')!;
          expect([
            l!.getAttribute('title'),
            texto(rotulo),
            rotulo.classList.contains('so-grande'),
            l!.querySelector('.ladrilho-valor'),
          ]).toEqual([dica, nome, true, null]);
          expect([...l!.querySelectorAll('.ladrilho-icone path')].map((p) => p.getAttribute('d'))).toEqual(
            tabelaIcones.microfoneMudo.d,
          );
          await clicar(l);
        }
        if (visto === 'interruptor')
          expect([i, texto(interruptor!.querySelector('.ladrilho-valor'))]).toEqual([
            i,
            lido!.mudo ? mudo : `${lido!.nivel}%`,
          ]);
      }
      expect(m.ponte.chamadasDe('volume_definir')).toEqual([]);
      m.desmontar();
    },
  );

  it('shows the first four sources of sound, or that none plays', async () => {
    const cinco = [
      ...sessoes,
      { pid: 5, nome: 'ébano', icone: null, nivel: 1, mudo: false },
      { pid: 6, nome: 'z', icone: null, nivel: 1, mudo: false },
    ];
    let lista: SessaoDeSom[] = cinco;
    const m = await montarCom({ mixer: () => lista }, tile('mixer'));
    const mini = [...m.el.querySelectorAll('.mixer-mini')];
    expect(mini.map((x) => x.getAttribute('aria-label') ?? x.getAttribute('alt') ?? texto(x))).toEqual([
      'Sons do sistema',
      'Firefox com um nome comprido',
      'm',
      'é',
    ]);
    lista = [];
    await avisar(m.ponte, 'som-mudou');
    expect(texto(m.el.querySelector('.ladrilho-valor .fraco'))).toBe('Nenhum app com som');
    m.desmontar();
  });

  it('offers the microphone toggle and the mixer link in the menus', async () => {
    const m = await montarCom(
      { volume: () => ({ nivel: 5, mudo: true }), volume_definir: (a) => ({ nivel: 5, mudo: a.mudo as boolean }) },
      h(Menu, { id: 'microfone' }),
    );
    expect(menu()).toEqual([['alternar-mudo', 'microfone', 'Ligar o microfone', false]]);
    await act(async () => {
      itens[0].agir!();
    });
    await assentar();
    expect(m.ponte.chamadasDe('volume_definir')).toEqual([{ microfone: true, mudo: false }]);
    m.desmontar();
    const n = await montarCom({}, h(Menu, { id: 'mixer' }));
    expect(menu()).toEqual([['abrir-som', 'som', 'Configurações de som', false]]);
    n.desmontar();
  });
});
