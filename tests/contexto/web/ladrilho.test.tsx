import { act } from 'preact/test-utils';
import { useRef } from 'preact/hooks';
import type { Configuracao } from '../../../web/src/config/tipos';
import {
  Anel,
  BotaoAcao,
  ControleLadrilho,
  Ladrilho,
  LadrilhoWidget,
  MarcaFalha,
  MiniGrafico,
  abrirPainelNoLadrilho,
  acoesCopiarERecarregar,
  acoesDeConta,
  acoesDePerfil,
  agendarFecharOlhada,
  agendarOlhada,
  cancelarOlhada,
  devolverFoco,
  itemCopiar,
  itensAlternarZerar,
  teclasDoMenu,
} from '../../../web/src/ladrilho';
import type { DefinicaoWidget, PropsBarra, PropsCompacto } from '../../../web/src/registro/tipos';
import { esperar, limparMontados, montar, prepararPonte } from './ajuda';

afterEach(() => {
  limparMontados();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function definicao(extra: Partial<DefinicaoWidget>): DefinicaoWidget {
  return {
    id: 'teste',
    nome: 'Teste',
    icone: 'relogio',
    categoria: 'dia',
    opcoesPadrao: {},
    construido: true,
    Compacto: ({ opcoes }: PropsCompacto) => <Ladrilho rotulo="Hora" valor={String(opcoes.v ?? '10:00')} />,
    ...extra,
  };
}
const Painel = () => <p>painel</p>;
const config: Configuracao = {};

function caixa(el: Element, left: number, right: number) {
  vi.spyOn(el, 'getBoundingClientRect').mockReturnValue({
    left,
    right,
    top: 0,
    bottom: 40,
    width: right - left,
    height: 40,
    x: left,
    y: 0,
    toJSON() {},
  } as DOMRect);
}

describe('tile shell', () => {
  it('makes a widget with a panel and no bar view one button that opens its panel', async () => {
    const ponte = prepararPonte({ comandos: { abrir_painel: () => null } });
    const w = definicao({ Painel, tamanhoPainel: { largura: 300 } });
    const { el } = montar(<LadrilhoWidget widget={w} config={config} menuAberto={false} />);
    const botao = el.querySelector<HTMLButtonElement>('button.widget-botao')!;
    const id = botao.id;
    expect([botao.getAttribute('aria-label'), botao.getAttribute('aria-labelledby')]).toEqual([
      'Teste',
      `${id} ${id}-valor`,
    ]);
    expect(el.querySelector(`#${CSS.escape(id)}-valor`)?.classList.contains('conteudo-do-ladrilho')).toBe(true);
    expect([
      botao.getAttribute('aria-haspopup'),
      botao.getAttribute('aria-expanded'),
      botao.getAttribute('aria-keyshortcuts'),
    ]).toEqual(['menu', 'false', 'Shift+F10']);
    // A tile that opens a panel shows no tooltip.
    expect(el.querySelector('.ladrilho')?.hasAttribute('title')).toBe(false);
    caixa(botao, 100, 200);
    act(() => botao.click());
    await esperar();
    expect(ponte.chamadasDe('abrir_painel')).toEqual([
      { widget: 'teste', centro: 150, largura: 300, altura: 200, olhada: false, menuApp: null },
    ]);
  });

  it('gives a bar view the open function and lets it choose the element', async () => {
    const ponte = prepararPonte({ comandos: { abrir_painel: () => null } });
    const Barra = ({ abrirPainel }: PropsBarra) => (
      <span class="ladrilho">
        <button class="meu" onClick={(e) => abrirPainel(e)} />
      </span>
    );
    const { el } = montar(<LadrilhoWidget widget={definicao({ Painel, Barra })} config={config} />);
    expect(el.querySelector('.widget-botao')).toBeNull();
    act(() => el.querySelector<HTMLButtonElement>('.meu')!.click());
    await esperar();
    expect(ponte.chamadasDe('abrir_painel')).toHaveLength(1);
  });

  it('with controls in the tile, a control acts and the rest of the tile opens the panel', async () => {
    const ponte = prepararPonte({ comandos: { abrir_painel: () => null } });
    const agir = vi.fn();
    const Compacto = () => (
      <Ladrilho
        rotulo="Timer"
        comControles
        valorAcessivel="5:00"
        valor={<ControleLadrilho className="tocar" onClick={agir} aria-label="Começar" />}
      />
    );
    const { el } = montar(
      <LadrilhoWidget
        widget={definicao({ Painel, Compacto, painelNoLadrilho: true })}
        config={config}
        menuAberto={false}
      />,
    );
    const abre = el.querySelector<HTMLButtonElement>('.widget-abre')!;
    const controle = el.querySelector<HTMLButtonElement>('.controle-ladrilho')!;
    expect([abre.getAttribute('aria-label'), abre.getAttribute('aria-keyshortcuts')]).toEqual([
      'Teste, 5:00',
      'ArrowLeft ArrowRight Shift+F10',
    ]);
    expect([controle.type, controle.tabIndex, controle.getAttribute('aria-label')]).toEqual(['button', -1, 'Começar']);
    act(() => controle.click());
    await esperar();
    expect(agir).toHaveBeenCalledTimes(1);
    expect(ponte.chamadasDe('abrir_painel')).toHaveLength(0);
    const tile = el.querySelector('.ladrilho')!;
    caixa(tile, 10, 110);
    caixa(abre, 10, 80);
    act(() => abre.click());
    await esperar();
    // Centred on the whole tile, not on the opening button.
    expect(ponte.chamadasDe('abrir_painel')[0]).toMatchObject({ widget: 'teste', centro: 60 });
  });

  it('a widget without a panel opens nothing and is a labelled group', async () => {
    const ponte = prepararPonte();
    const { el } = montar(<LadrilhoWidget widget={definicao({})} config={config} />);
    const grupo = el.querySelector('.ladrilho')!;
    expect(grupo.getAttribute('role')).toBe('group');
    expect(grupo.getAttribute('aria-label')).toBe('Teste');
    expect(grupo.getAttribute('aria-labelledby')).toBe(`${grupo.id} ${grupo.id}-valor`);
    act(() => (grupo as HTMLElement).click());
    await esperar();
    expect(ponte.chamadas).toEqual([]);
  });

  it('turns a failing view into a broken tile with one log line, leaving the other tiles alone', async () => {
    const ponte = prepararPonte({ comandos: { widget_log: () => null } });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const Quebra = () => {
      throw new Error('sem dados');
    };
    const { el } = montar(
      <div>
        <LadrilhoWidget widget={definicao({ id: 'quebra', nome: 'Quebra', Compacto: Quebra })} config={config} />
        <LadrilhoWidget widget={definicao({})} config={config} />
      </div>,
    );
    await esperar();
    const quebrado = el.querySelector('.quebrado')!;
    expect(quebrado.className).toBe('widget ladrilho quebrado');
    expect(quebrado.getAttribute('title')).toBe('Quebra teve um erro e foi desligado.');
    expect(quebrado.textContent).toBe('Quebra');
    expect(quebrado.querySelector('svg.icone')).not.toBeNull();
    expect(ponte.chamadasDe('widget_log')).toEqual([
      { widget: 'quebra', nivel: 'erro', msg: 'tela quebrou: sem dados' },
    ]);
    expect(el.textContent).toContain('10:00');
  });
});

describe('failure mark', () => {
  const html = (falha: string | null) => {
    const m = montar(
      <div>
        <MarcaFalha falha={falha} />
      </div>,
    );
    const h = m.el.querySelector('div')!.innerHTML;
    m.desmontar();
    return h;
  };

  it('is a hidden warning sign and the text read once, nothing without a failure', () => {
    expect(html(null)).toBe('');
    const m = montar(<MarcaFalha falha="Sem rede" />);
    expect(m.el.querySelector('.acao-falha')!.getAttribute('aria-hidden')).toBe('true');
    expect(m.el.querySelector('.acao-falha svg')).not.toBeNull();
    expect(m.el.querySelector('[role="alert"].visualmente-oculto')!.textContent).toBe('Sem rede');
  });

  it('a tile action that fails carries the same mark until it runs again', async () => {
    prepararPonte();
    let falhar = true;
    const m = montar(
      <BotaoAcao
        titulo="Bloquear"
        agir={() => {
          if (falhar) throw new Error('sem sessão');
        }}
      >
        <span class="ladrilho" />
      </BotaoAcao>,
    );
    const botao = m.el.querySelector('button')!;
    act(() => botao.click());
    await esperar();
    expect(botao.innerHTML).toBe('<span class="ladrilho"></span>' + html('sem sessão'));
    expect(botao.classList.contains('falhou')).toBe(true);
    falhar = false;
    act(() => botao.click());
    await esperar();
    expect(botao.innerHTML).toBe('<span class="ladrilho"></span>');
  });
});

describe('panels next to the bar', () => {
  it.each([
    [1, 100, 100],
    [1.25, 100, 125],
    [1.5, 100, 150],
    [1.5, 33.5, 50],
  ])('at scale %d a centre of %d page px asks for %d physical px', async (escala, centro, esperado) => {
    const ponte = prepararPonte({ comandos: { abrir_painel: () => null } });
    vi.spyOn(window, 'devicePixelRatio', 'get').mockReturnValue(escala);
    const el = document.createElement('span');
    caixa(el, centro - 20, centro + 20);
    abrirPainelNoLadrilho('galeria', el, 900, 580);
    await esperar();
    expect(ponte.chamadasDe('abrir_painel')[0].centro).toBe(esperado);
  });

  it('logs a refused opening under the panel area', async () => {
    const ponte = prepararPonte({
      comandos: { abrir_painel: () => Promise.reject('widget inválido'), widget_log: () => null },
    });
    abrirPainelNoLadrilho('xyz', document.body, 280, 200);
    await esperar();
    expect(ponte.chamadasDe('widget_log')).toEqual([
      { widget: 'painel', nivel: 'aviso', msg: 'abrir xyz: widget inválido' },
    ]);
  });

  it('gives the focus back only after an Escape, once, and not into an edited strip', async () => {
    const ponte = prepararPonte({ comandos: { abrir_painel: () => null, focar_barra: () => null } });
    const { el } = montar(
      <div>
        <button id="a" />
        <div class="widgets editando">
          <button id="b" />
        </div>
      </div>,
    );
    const a = el.querySelector<HTMLElement>('#a')!;
    const b = el.querySelector<HTMLElement>('#b')!;
    abrirPainelNoLadrilho('x', a, 1, 1, false, a);
    expect(devolverFoco(false)).toBeNull();
    expect(devolverFoco(true)).toBeNull();
    abrirPainelNoLadrilho('x', a, 1, 1, false, a);
    // A preview leaves the remembered element alone.
    abrirPainelNoLadrilho('y', b, 1, 1, true, b);
    expect(devolverFoco(true)).toBe(a);
    expect(document.activeElement).toBe(a);
    abrirPainelNoLadrilho('x', b, 1, 1, false, b);
    expect(devolverFoco(true)).toBeNull();
    abrirPainelNoLadrilho('x', a, 1, 1, false, null);
    expect(devolverFoco(true)).toBeNull();
    await esperar();
    expect(ponte.chamadasDe('focar_barra')).toHaveLength(1);
  });

  it('opens a preview after 450 ms of rest and closes it 250 ms after leaving', async () => {
    vi.useFakeTimers();
    const ponte = prepararPonte({ comandos: { fechar_olhada: () => null } });
    const abrir = vi.fn();
    agendarOlhada(abrir);
    vi.advanceTimersByTime(400);
    cancelarOlhada();
    vi.advanceTimersByTime(1000);
    expect(abrir).not.toHaveBeenCalled();
    agendarOlhada(abrir);
    vi.advanceTimersByTime(450);
    expect(abrir).toHaveBeenCalledTimes(1);
    agendarFecharOlhada();
    vi.advanceTimersByTime(200);
    agendarOlhada(abrir); // the pointer came back
    vi.advanceTimersByTime(100);
    expect(ponte.chamadasDe('fechar_olhada')).toHaveLength(0);
    agendarFecharOlhada();
    vi.advanceTimersByTime(250);
    expect(ponte.chamadasDe('fechar_olhada')).toHaveLength(1);
    expect(abrir).toHaveBeenCalledTimes(1);
  });
});

describe('ring and chart', () => {
  it.each([
    [80, 80, true, 80],
    [79.9, 80, false, 80],
    [42.4, 80, false, 42],
    [130, 80, true, 100],
    [-5, 80, false, 0],
    [100, 101, false, 100],
  ])('pct %d with threshold %d: alert %s, drawn %d %%', (pct, alerta, emAlerta, desenhado) => {
    const { el } = montar(<Anel pct={pct} alerta={alerta} />);
    const svg = el.querySelector('svg')!;
    const c = 2 * Math.PI * 9;
    expect(svg.classList.contains('alerta')).toBe(emAlerta);
    const [traco, resto] = svg.querySelector('.anel-valor')!.getAttribute('stroke-dasharray')!.split(' ').map(Number);
    expect(traco).toBeCloseTo((desenhado / 100) * c, 5);
    expect(resto).toBeCloseTo(c, 5);
  });

  it.each([
    [[5, 5, 5], 0, 'M0.0 21.0L28.0 21.0L56.0 21.0'],
    [[0, 50, 100], 100, 'M0.0 21.0L28.0 11.5L56.0 2.0'],
    [[0, 200], 100, 'M0.0 21.0L56.0 2.0'],
    [[0.2, 0.4], 0.5, 'M0.0 17.2L56.0 13.4'],
    [[7], 100, null],
  ])('values %j with maximum %d draw %s', (valores, maximo, linha) => {
    const { el } = montar(<MiniGrafico valores={valores} maximo={maximo} />);
    const svg = el.querySelector('svg')!;
    expect(svg.getAttribute('viewBox')).toBe('0 0 56 22');
    expect(svg.querySelector('.grafico-linha')?.getAttribute('d') ?? null).toBe(linha);
    if (linha) expect(svg.querySelector('.grafico-area')!.getAttribute('d')).toBe(`${linha}L56 22L0 22Z`);
  });
});

describe('menu items', () => {
  it('builds copy, toggle and account items', () => {
    prepararPonte();
    expect(itemCopiar('').desabilitado).toBe(true);
    expect(itemCopiar(null)).toMatchObject({ id: 'copiar', copiar: null, desabilitado: true });
    expect(itemCopiar('R$ 5,00')).toMatchObject({ texto: 'Copiar valor', copiar: 'R$ 5,00', desabilitado: false });
    const c = { correndo: true, comecar: vi.fn(), parar: vi.fn(), zerar: vi.fn() };
    expect(itensAlternarZerar(c).map((i) => [i.id, i.icone, i.texto])).toEqual([
      ['alternar', 'pausar', 'Pausar'],
      ['zerar', 'recomecar', 'Zerar'],
    ]);
    expect(itensAlternarZerar({ ...c, correndo: false })[0].agir).toBe(c.comecar);
    const w = definicao({});
    expect(acoesDeConta(null, 'x', w, config)).toEqual([]);
    expect(acoesDeConta(false, 'github-avisos', w, config)).toMatchObject([
      { id: 'conectar', painel: 'github-avisos', icone: 'cadeado' },
    ]);
    expect(acoesDeConta(true, 'x', w, config, 'https://github.com').map((i) => i.id)).toEqual([
      'atualizar',
      'abrir-servico',
    ]);
  });

  it('copy-and-refresh items follow the reading; refresh re-reads past the cache and tells every window', async () => {
    const ponte = prepararPonte({
      comandos: { widget_http: () => ({ corpo: '{"v":5.5}', obtidoEm: 1, antigo: false, erro: null }) },
    });
    const w = definicao({ buscar: (ctx) => ctx.json('https://x/', { validadeSeg: 60 }) });
    let itens: ReturnType<ReturnType<typeof acoesCopiarERecarregar>> = [];
    const usar = acoesCopiarERecarregar((d) => `R$ ${(d as { v: number }).v}`);
    function Menu() {
      itens = usar(config, w);
      return null;
    }
    montar(<Menu />);
    expect(itens.map((i) => [i.id, i.desabilitado])).toEqual([
      ['copiar', true],
      ['atualizar', undefined],
    ]);
    await esperar();
    expect(itens[0]).toMatchObject({ copiar: 'R$ 5.5', desabilitado: false });
    await act(async () => {
      await itens[1].agir!();
    });
    // The forced read skips the cache; the readers it wakes up read normally again.
    expect(ponte.chamadasDe('widget_http').map((c) => typeof c.revalidarDesde)).toEqual(['object', 'number', 'object']);
    expect(ponte.emitidos).toEqual([{ evento: 'conta-conectada', payload: 'teste', alvo: null }]);
    const perfil = acoesDePerfil((u) => typeof u === 'string' && u !== '');
    expect(perfil({ opcoesWidgets: { teste: { usuario: 'ana' } } }, w).map((i) => i.id)).toEqual(['atualizar']);
    expect(perfil({}, w)).toMatchObject([{ id: 'conectar', painel: 'teste' }]);
  });

  it('moves through a menu with the arrow keys and closes it with Escape', async () => {
    const ponte = prepararPonte({ comandos: { fechar_painel: () => null } });
    vi.spyOn(Element.prototype, 'getClientRects').mockImplementation(function (this: Element) {
      return (this as HTMLElement).hidden ? ([] as never) : ([{}] as never);
    });
    function Menu() {
      const ref = useRef<HTMLDivElement>(null);
      teclasDoMenu(ref);
      return (
        <div ref={ref} role="menu">
          {['a', 'b', 'c', 'd'].map((x) => (
            <button role="menuitem" id={x} key={x} />
          ))}
          <button role="menuitem" id="off" disabled />
          <button role="menuitem" id="oculto" hidden />
        </div>
      );
    }
    const { el } = montar(<Menu />);
    const foco = () => document.activeElement?.id;
    const tecla = (key: string) =>
      act(() => {
        document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      });
    expect(foco()).toBe('a');
    tecla('ArrowUp');
    expect(foco()).toBe('d');
    tecla('ArrowDown');
    expect(foco()).toBe('a');
    tecla('End');
    expect(foco()).toBe('d');
    tecla('Home');
    expect(foco()).toBe('a');
    expect([...el.querySelectorAll('[role=menuitem]')].map((b) => (b as HTMLElement).tabIndex).slice(0, 4)).toEqual([
      0, -1, -1, -1,
    ]);
    const clique = vi.fn();
    el.querySelector('#a')!.addEventListener('click', clique);
    tecla('Enter');
    tecla(' ');
    expect(clique).toHaveBeenCalledTimes(2);
    tecla('Escape');
    await esperar();
    expect(ponte.chamadasDe('fechar_painel')).toEqual([{ esc: true }]);
  });
});
