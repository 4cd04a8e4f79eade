import { act } from 'preact/test-utils';
import {
  LadrilhoConectar,
  LinhaPainel,
  ListaOpcoesPainel,
  MarcaServico,
  PreviaConta,
  SecaoPainel,
  msEntreRascunhos,
  useOpcoesWidget,
  type EstadoOpcoes,
} from '../../../web/src/painel';
import { aplicarIdioma } from '../../../web/src/idioma';
import { exemplosWidgets } from '../../../web/src/registro/exemplos';
// The example labels are texts of the widget families, registered when the families load.
import '../../../web/src/widgets';
import type { Configuracao } from '../../../web/src/config/tipos';
import { criarLojaConfig } from '../../../web/src/config/loja';
import { descarregar, msTecladoQuieto } from '../../../web/src/ponte/descarga';
import { adiada, esperar, limparMontados, montar, prepararPonte } from './ajuda';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  limparMontados();
  vi.useRealTimers();
});

type Notas = { texto: string; cor: string; lista: string[] };
const padroes: Notas = { texto: '', cor: 'azul', lista: ['a'] };
let estado: EstadoOpcoes<Notas>;
function Vista() {
  estado = useOpcoesWidget<Notas>('notas', padroes);
  return null;
}

/** A back end like the real one: it merges option changes into its record and announces it. */
function fundoQueMescla(inicial: Configuracao | Promise<never>, recusar?: () => unknown) {
  let registro = inicial instanceof Promise ? ({} as Configuracao) : structuredClone(inicial);
  const ponte = prepararPonte({
    comandos: {
      ler_config: () => (inicial instanceof Promise ? inicial : structuredClone(registro)),
      salvar_opcoes_widget: ({ widget, mudancas }) => {
        const r = recusar?.();
        if (r) return r;
        const ow = { ...(registro.opcoesWidgets ?? {}) };
        ow[widget as string] = { ...(ow[widget as string] ?? {}), ...(mudancas as object) };
        registro = { ...registro, opcoesWidgets: ow };
        const eco = structuredClone(registro);
        queueMicrotask(() => ponte.dispararEvento('config', eco));
        return null;
      },
      rascunho_opcoes_widget: () => null,
      widget_log: () => null,
    },
  });
  return { ponte, registro: () => registro, enviados: () => ponte.chamadasDe('salvar_opcoes_widget') };
}

async function avancar(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe('widget option state', () => {
  it('lays the stored options over the defaults, one level deep', async () => {
    fundoQueMescla({ opcoesWidgets: { notas: { lista: [], extra: 1 } } });
    montar(<Vista />);
    expect([estado.o, estado.pronto]).toEqual([padroes, false]);
    await esperar();
    expect([estado.o, estado.pronto]).toEqual([{ texto: '', cor: 'azul', lista: [], extra: 1 }, true]);
  });

  it('changes and saves nothing before the configuration is loaded', async () => {
    const { ponte } = fundoQueMescla(new Promise(() => {}) as Promise<never>);
    montar(<Vista />);
    let salvo: boolean | undefined;
    await act(async () => {
      salvo = await estado.mudar({ cor: 'verde' });
    });
    expect([estado.o.cor, salvo]).toEqual(['azul', false]);
    expect(ponte.chamadas.filter((c) => c.comando.startsWith('salvar_'))).toEqual([]);
  });

  it('sends only the changed members, shows them at once and never writes the whole record', async () => {
    const f = fundoQueMescla({ tema: 'claro', opcoesWidgets: { clima: { x: 1 }, notas: { cor: 'rosa' } } });
    const resposta = adiada();
    f.ponte.definir('salvar_opcoes_widget', () => resposta.promessa);
    montar(<Vista />);
    await esperar();
    let salvo: Promise<boolean> | undefined;
    act(() => {
      salvo = estado.mudar({ texto: 'oi' });
    });
    expect(estado.o).toEqual({ ...padroes, cor: 'rosa', texto: 'oi' });
    expect(f.enviados()).toEqual([{ widget: 'notas', mudancas: { texto: 'oi' } }]);
    expect(f.ponte.chamadasDe('salvar_config')).toEqual([]);
    resposta.resolver(null);
    await esperar();
    expect([await salvo, estado.o.texto, estado.erro]).toEqual([true, 'oi', null]);
  });

  it('turns a burst of delayed changes into one save 600 ms after the last', async () => {
    const f = fundoQueMescla({ opcoesWidgets: {} });
    montar(<Vista />);
    await esperar();
    for (const letra of ['a', 'ab', 'abc', 'abcd', 'abcde']) {
      act(() => estado.mudarDepois({ texto: letra }));
      expect(estado.o.texto).toBe(letra);
      await avancar(100);
    }
    act(() => estado.mudarDepois({ cor: 'verde' }));
    await avancar(599);
    expect(f.enviados()).toHaveLength(0);
    await avancar(1);
    expect(f.enviados()).toEqual([{ widget: 'notas', mudancas: { texto: 'abcde', cor: 'verde' } }]);
  });

  it('reports what waits for its delayed save a while after it changes, and all of it before a write', async () => {
    const f = fundoQueMescla({ opcoesWidgets: {} });
    montar(<Vista />);
    await esperar();
    // What reached the back end, in order: each report's text, then each save's.
    const recebidos = () =>
      f.ponte.chamadas
        .filter((c) => c.comando === 'rascunho_opcoes_widget' || c.comando === 'salvar_opcoes_widget')
        .map((c) => `${c.comando === 'salvar_opcoes_widget' ? 'salvo' : 'relato'} ${JSON.stringify(c.args)}`);
    for (const letra of ['a', 'ab', 'abc']) {
      act(() => estado.mudarDepois({ texto: letra }));
      await avancar(100);
    }
    // One report for the three changes, msEntreRascunhos after the first.
    expect(recebidos()).toEqual(['relato {"widget":"notas","mudancas":{"texto":"abc"}}']);
    act(() => estado.mudarDepois({ texto: 'abcd' }));
    await avancar(msEntreRascunhos - 1);
    expect(recebidos()).toHaveLength(1);
    await avancar(1);
    act(() => estado.mudarDepois({ cor: 'verde' }));
    // The window goes before the next report's time: the report goes first, whole, then the save.
    const fim = descarregar();
    await avancar(msTecladoQuieto + 10);
    await act(async () => {
      await fim;
    });
    expect(recebidos()).toEqual([
      'relato {"widget":"notas","mudancas":{"texto":"abc"}}',
      'relato {"widget":"notas","mudancas":{"texto":"abcd"}}',
      'relato {"widget":"notas","mudancas":{"texto":"abcd","cor":"verde"}}',
      'salvo {"widget":"notas","mudancas":{"texto":"abcd","cor":"verde"}}',
    ]);
    // Nothing waits any more: no report and no save later.
    await avancar(1000);
    expect(recebidos()).toHaveLength(4);
  });

  it('a configuration event during a waiting save keeps both the waiting changes and the news', async () => {
    const f = fundoQueMescla({ opcoesWidgets: { notas: { cor: 'rosa' } } });
    montar(<Vista />);
    await esperar();
    act(() => estado.mudarDepois({ texto: 'digitando' }));
    // Another window changes this widget's list and another widget meanwhile.
    await act(async () => {
      await f.ponte.nativo.invocar('salvar_opcoes_widget', { widget: 'notas', mudancas: { lista: ['b'] } });
      await f.ponte.nativo.invocar('salvar_opcoes_widget', { widget: 'clima', mudancas: { cidade: 'x' } });
    });
    await esperar();
    expect(estado.o).toEqual({ texto: 'digitando', cor: 'rosa', lista: ['b'] });
    await avancar(600);
    expect(f.enviados().at(-1)).toEqual({ widget: 'notas', mudancas: { texto: 'digitando' } });
    await esperar();
    expect(estado.o).toEqual({ texto: 'digitando', cor: 'rosa', lista: ['b'] });
    expect(f.registro().opcoesWidgets).toEqual({
      notas: { cor: 'rosa', lista: ['b'], texto: 'digitando' },
      clima: { cidade: 'x' },
    });
  });

  it.each(['view goes away', 'page is hidden'])('writes the waiting changes at once when the %s', async (quando) => {
    const f = fundoQueMescla({ opcoesWidgets: {} });
    const m = montar(<Vista />);
    await esperar();
    act(() => estado.mudarDepois({ texto: 'últimas letras' }));
    if (quando === 'view goes away') m.desmontar();
    else {
      vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
      act(() => {
        document.dispatchEvent(new Event('visibilitychange'));
      });
    }
    await esperar();
    expect(f.enviados()).toEqual([{ widget: 'notas', mudancas: { texto: 'últimas letras' } }]);
    await avancar(1000);
    expect(f.enviados()).toHaveLength(1);
    vi.restoreAllMocks();
  });

  it('an immediate save also carries the waiting changes and cancels the delayed one', async () => {
    const f = fundoQueMescla({ opcoesWidgets: {} });
    montar(<Vista />);
    await esperar();
    act(() => estado.mudarDepois({ texto: 'x' }));
    await act(async () => {
      await estado.mudar({ cor: 'verde' });
    });
    await avancar(1000);
    expect(f.enviados()).toEqual([{ widget: 'notas', mudancas: { texto: 'x', cor: 'verde' } }]);
  });

  it('writes the waiting changes at once when the window is about to go, and waits for the save', async () => {
    const f = fundoQueMescla({ opcoesWidgets: {} });
    const resposta = adiada();
    montar(<Vista />);
    await esperar();
    f.ponte.definir('salvar_opcoes_widget', () => resposta.promessa);
    act(() => estado.mudarDepois({ texto: 'últimas letras' }));
    let pronto = false;
    const fim = descarregar().then(() => (pronto = true));
    // Long before the delayed save's 600 ms (the keyboard's quiet time first).
    await avancar(msTecladoQuieto + 50);
    expect(f.enviados()).toEqual([{ widget: 'notas', mudancas: { texto: 'últimas letras' } }]);
    expect(pronto).toBe(false);
    resposta.resolver(null);
    await act(async () => {
      await fim;
    });
    // Nothing is sent again when the delayed save's time comes.
    await avancar(1000);
    expect(f.enviados()).toHaveLength(1);
  });

  it.each([
    ['shown', false, 'disco cheio'],
    ['not shown when silent', true, null],
  ])(
    'a refused save shows the stored options again, logs the failure and its text is %s',
    async (_n, silencioso, erroMostrado) => {
      let recusar = true;
      const f = fundoQueMescla({ opcoesWidgets: { notas: { cor: 'rosa' } } }, () =>
        recusar ? Promise.reject('disco cheio') : null,
      );
      const recusa = adiada();
      f.ponte.definir('salvar_opcoes_widget', () => recusa.promessa);
      montar(<Vista />);
      await esperar();
      let salvo: Promise<boolean> | undefined;
      act(() => {
        salvo = estado.mudar({ cor: 'verde' }, { silencioso });
      });
      expect(estado.o.cor).toBe('verde');
      recusa.rejeitar('disco cheio');
      await esperar();
      expect([await salvo, estado.o.cor, estado.erro?.message ?? null]).toEqual([false, 'rosa', erroMostrado]);
      expect(f.ponte.chamadasDe('widget_log')).toEqual([
        { widget: 'config', nivel: 'aviso', msg: 'salvar as opções de notas: disco cheio' },
      ]);
      // The next save that works clears the error.
      recusar = false;
      f.ponte.definir('salvar_opcoes_widget', () => null);
      await act(async () => {
        await estado.mudar({ cor: 'verde' });
      });
      expect([estado.o.cor, estado.erro]).toEqual(['verde', null]);
    },
  );
});

describe('two windows saving options', () => {
  // Each window has its own copy of the record; both start from the same one and save before
  // either hears of the other's change.
  function doisFundos() {
    let registro: Configuracao = {
      tema: 'escuro',
      opcoesWidgets: { temporizador: { minutos: 5 }, notas: { atual: '' } },
    };
    const ponte = prepararPonte({
      comandos: {
        ler_config: () => structuredClone(registro),
        salvar_config: ({ config }) => {
          registro = structuredClone(config as Configuracao);
          return null;
        },
        salvar_opcoes_widget: ({ widget, mudancas }) => {
          const ow = { ...(registro.opcoesWidgets ?? {}) };
          ow[widget as string] = { ...(ow[widget as string] ?? {}), ...(mudancas as object) };
          registro = { ...registro, opcoesWidgets: ow };
          return null;
        },
      },
    });
    return { ponte, registro: () => registro };
  }

  it('keeps both windows’ changes to different widgets', async () => {
    const f = doisFundos();
    const [barra, painel] = [criarLojaConfig(), criarLojaConfig()];
    await esperar();
    await Promise.all([
      barra.salvarOpcoes('temporizador', { fimEm: 1000 }),
      painel.salvarOpcoes('notas', { atual: 'n1' }),
    ]);
    expect(f.registro().opcoesWidgets).toEqual({ temporizador: { minutos: 5, fimEm: 1000 }, notas: { atual: 'n1' } });
  });
});

describe('panel pieces', () => {
  it.each([
    [0, true],
    ['', true],
    [undefined, false],
    [null, false],
  ])('a row with subtitle %j shows the subtitle element: %s', (subtitulo, mostra) => {
    const { el } = montar(<LinhaPainel titulo="Título" subtitulo={subtitulo as never} valor={3} />);
    expect(!!el.querySelector('.painel-linha-subtitulo')).toBe(mostra);
    expect(el.querySelector('.painel-linha-valor')?.textContent).toBe('3');
  });

  it('labels a section and its radio group by its title', () => {
    const { el } = montar(
      <SecaoPainel titulo="Tamanho" grupoDeRadios>
        <LinhaPainel como="label" titulo="Grande" />
      </SecaoPainel>,
    );
    const h2 = el.querySelector('h2.painel-secao-titulo')!;
    expect(el.querySelector('section')!.getAttribute('aria-labelledby')).toBe(h2.id);
    expect(el.querySelector('.painel-linhas')!.getAttribute('role')).toBe('radiogroup');
    expect(el.querySelector('.painel-linhas')!.getAttribute('aria-labelledby')).toBe(h2.id);
    expect(el.querySelector('label.painel-linha')).not.toBeNull();
  });

  it('a drop-down reports the chosen value', () => {
    const mudar = vi.fn();
    const opcoes = [
      { valor: 'a', titulo: 'A' },
      { valor: 'b', titulo: 'B' },
    ];
    const { el } = montar(<ListaOpcoesPainel valor="a" opcoes={opcoes} mudar={mudar} rotulo="Letra" />);
    const select = el.querySelector('select')!;
    expect(select.getAttribute('aria-label')).toBe('Letra');
    select.value = 'b';
    act(() => {
      select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect(mudar).toHaveBeenCalledWith('b');
  });

  it('draws a service mark when there is one and the icon otherwise', () => {
    const { el } = montar(
      <div>
        <MarcaServico id="github" icone="cadeado" />
        <MarcaServico id="clima" icone="sol" tamanho={30} />
        <MarcaServico id="toString" icone="sol" />
      </div>,
    );
    const [marca, icone, proto] = [...el.querySelectorAll('svg')];
    expect([marca.getAttribute('viewBox'), marca.getAttribute('width')]).toEqual(['0 0 24 24', '22']);
    expect([icone.getAttribute('viewBox'), icone.getAttribute('width')]).toEqual(['0 0 20 20', '30']);
    expect(proto.getAttribute('viewBox')).toBe('0 0 20 20');
  });

  it('the connect tile shows the action text', () => {
    prepararPonte();
    const { el } = montar(<LadrilhoConectar id="stripe" nome="Stripe" icone="cartaoCredito" />);
    expect(el.querySelector('.conectar-ladrilho .conectar-acao')?.textContent).toBe('Conectar');
  });
});

describe('example preview of a connect form', () => {
  const lingua = (formato: 'pt-BR' | 'en-US') =>
    aplicarIdioma({ idioma: formato === 'pt-BR' ? 'pt-BR' : 'en', formato, segundos: false });
  // Label and figure of every metric, white space of the number formats made plain.
  const metricas = (el: HTMLElement) =>
    [...el.querySelectorAll('.previa-conta .previa-metrica')].map((m) => [
      m.querySelector('dt')!.textContent,
      m.querySelector('dd')!.textContent!.replace(/\s/g, ' '),
    ]);

  it.each<[string, 'pt-BR' | 'en-US', string, string[][]]>([
    [
      'youtube-inscritos',
      'pt-BR',
      'Exemplo',
      [
        ['Inscritos', '1.240'],
        ['Visualizações', '28.400'],
        ['Vídeos', '18'],
      ],
    ],
    [
      'youtube-inscritos',
      'en-US',
      'Example',
      [
        ['Subscribers', '1,240'],
        ['Views', '28,400'],
        ['Videos', '18'],
      ],
    ],
    [
      'acoes-eua-lista',
      'pt-BR',
      'Exemplo',
      [
        ['Preço por ação', 'US$ 128,40'],
        ['Variação no dia', '+1,2%'],
      ],
    ],
    [
      'acoes-eua-lista',
      'en-US',
      'Example',
      [
        ['Price per share', '$128.40'],
        ['Daily change', '+1.2%'],
      ],
    ],
    [
      'mercado-livre',
      'pt-BR',
      'Exemplo',
      [
        ['Vendas hoje', 'R$ 780'],
        ['Pedidos pagos', '6'],
      ],
    ],
    [
      'receita-paddle',
      'en-US',
      'Example',
      [
        ["Today's revenue", '$285'],
        ['Revenue in 30 days', '$4,290'],
      ],
    ],
    ['gmail', 'en-US', 'Example', [['unread in your inbox', '8']]],
  ])('%s in %s shows every example figure under the tag', (id, formato, etiqueta, esperado) => {
    lingua(formato);
    const { el } = montar(<PreviaConta widget={id} />);
    expect(el.querySelector('.previa-conta .etiqueta-exemplo')?.textContent).toBe(etiqueta);
    expect(metricas(el)).toEqual(esperado);
  });

  // B3 quotes need no account; AI and notification figures are gallery-only; the clock reads nothing.
  it.each(['acoes-b3', 'ia-claude', 'notificacoes', 'relogio', 'toString'])('shows nothing for %s', (id) => {
    lingua('pt-BR');
    const { el } = montar(<PreviaConta widget={id} />);
    expect(el.innerHTML).toBe('');
  });

  it.each<'pt-BR' | 'en-US'>(['pt-BR', 'en-US'])('every example label has a text in %s', (formato) => {
    lingua(formato);
    const sem = Object.keys(exemplosWidgets).filter((id) => {
      const { el } = montar(<PreviaConta widget={id} />);
      return metricas(el).some(([rotulo]) => !rotulo);
    });
    expect(sem).toEqual([]);
  });
});
