import { act } from 'preact/test-utils';
import { LadrilhoConectar, LinhaPainel, ListaOpcoesPainel, MarcaServico, SecaoPainel, useOpcoesWidget, type EstadoOpcoes } from '../../../web/src/painel';
import type { Configuracao } from '../../../web/src/config/tipos';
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

function ponteComConfig(config: Configuracao | Promise<never>) {
  const salvos: Configuracao[] = [];
  const ponte = prepararPonte({
    comandos: {
      ler_config: () => config,
      salvar_config: (a) => {
        salvos.push(a.config as Configuracao);
        return null;
      },
    },
  });
  return { ponte, salvos };
}

async function avancar(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe('widget option state', () => {
  it('lays the stored options over the defaults, one level deep', async () => {
    ponteComConfig({ opcoesWidgets: { notas: { lista: [], extra: 1 } } });
    montar(<Vista />);
    expect([estado.o, estado.pronto]).toEqual([padroes, false]);
    await esperar();
    expect([estado.o, estado.pronto]).toEqual([{ texto: '', cor: 'azul', lista: [], extra: 1 }, true]);
  });

  it('changes and saves nothing before the configuration is loaded', async () => {
    const { ponte } = ponteComConfig(new Promise(() => {}) as Promise<never>);
    montar(<Vista />);
    await act(() => estado.mudar({ cor: 'verde' }));
    expect(estado.o.cor).toBe('azul');
    expect(ponte.chamadasDe('salvar_config')).toHaveLength(0);
  });

  it('saves the whole record with this widget replaced, keeping the other widgets', async () => {
    const { salvos } = ponteComConfig({ tema: 'claro', opcoesWidgets: { clima: { x: 1 }, notas: { cor: 'rosa' } } });
    montar(<Vista />);
    await esperar();
    await act(() => estado.mudar({ texto: 'oi' }));
    expect(salvos).toEqual([{ tema: 'claro', opcoesWidgets: { clima: { x: 1 }, notas: { ...padroes, cor: 'rosa', texto: 'oi' } }, boasVindasConcluida: false }]);
    expect(estado.o.texto).toBe('oi');
  });

  it('turns a burst of delayed changes into one save 600 ms after the last', async () => {
    const { salvos } = ponteComConfig({ opcoesWidgets: {} });
    montar(<Vista />);
    await esperar();
    for (const letra of ['a', 'ab', 'abc', 'abcd', 'abcde']) {
      act(() => estado.mudarDepois({ texto: letra }));
      expect(estado.o.texto).toBe(letra);
      await avancar(100);
    }
    act(() => estado.mudarDepois({ cor: 'verde' }));
    await avancar(599);
    expect(salvos).toHaveLength(0);
    await avancar(1);
    expect(salvos.map((c) => c.opcoesWidgets?.notas)).toEqual([{ ...padroes, texto: 'abcde', cor: 'verde' }]);
  });

  it('a configuration event during a waiting save keeps both the waiting changes and the news', async () => {
    const { ponte, salvos } = ponteComConfig({ opcoesWidgets: { notas: { cor: 'rosa' } } });
    montar(<Vista />);
    await esperar();
    act(() => estado.mudarDepois({ texto: 'digitando' }));
    act(() => ponte.dispararEvento('config', { opcoesWidgets: { notas: { cor: 'rosa', lista: ['b'] }, clima: { cidade: 'x' } } }));
    await esperar();
    expect(estado.o).toEqual({ texto: 'digitando', cor: 'rosa', lista: ['b'] });
    await avancar(600);
    expect(salvos[0].opcoesWidgets).toEqual({ notas: { texto: 'digitando', cor: 'rosa', lista: ['b'] }, clima: { cidade: 'x' } });
  });

  it.each(['view goes away', 'page is hidden'])('writes the waiting changes at once when the %s', async (quando) => {
    const { ponte, salvos } = ponteComConfig({ opcoesWidgets: {} });
    const m = montar(<Vista />);
    await esperar();
    act(() => estado.mudarDepois({ texto: 'últimas letras' }));
    // The newest record is the one written.
    act(() => ponte.dispararEvento('config', { tema: 'escuro', opcoesWidgets: { clima: { y: 2 } } }));
    await esperar();
    if (quando === 'view goes away') m.desmontar();
    else {
      vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
      act(() => {
        document.dispatchEvent(new Event("visibilitychange"));
      });
    }
    await esperar();
    expect(salvos).toHaveLength(1);
    expect(salvos[0]).toMatchObject({ tema: 'escuro', opcoesWidgets: { clima: { y: 2 }, notas: { ...padroes, texto: 'últimas letras' } } });
    await avancar(1000);
    expect(salvos).toHaveLength(1);
    vi.restoreAllMocks();
  });

  it('an immediate save also carries the waiting changes and cancels the delayed one', async () => {
    const { salvos } = ponteComConfig({ opcoesWidgets: {} });
    montar(<Vista />);
    await esperar();
    act(() => estado.mudarDepois({ texto: 'x' }));
    await act(() => estado.mudar({ cor: 'verde' }));
    await avancar(1000);
    expect(salvos.map((c) => c.opcoesWidgets?.notas)).toEqual([{ ...padroes, texto: 'x', cor: 'verde' }]);
  });

  it('a refused save shows the stored options again', async () => {
    const recusa = adiada();
    prepararPonte({ comandos: { ler_config: () => ({ opcoesWidgets: { notas: { cor: 'rosa' } } }), salvar_config: () => recusa.promessa } });
    montar(<Vista />);
    await esperar();
    let erro: unknown;
    act(() => {
      estado.mudar({ cor: 'verde' }).catch((e) => (erro = e));
    });
    expect(estado.o.cor).toBe('verde');
    recusa.rejeitar('disco cheio');
    await esperar();
    expect([erro, estado.o.cor]).toEqual(['disco cheio', 'rosa']);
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
