// A panel window's subject, the frame each subject gets, keys and the options editor's queue.
import { act } from 'preact/test-utils';
import {
  criarFilaOpcoes,
  OpcoesWidget,
  RaizPainel as RaizDoPainel,
  type EstadoFila,
  type VistasDoPainel,
} from '../../../../web/src/paineis';
import { acharWidget, carregarEditores, carregarPaineis } from '../../../../web/src/widgets';
import type { DefinicaoWidget, PropsOpcoes } from '../../../../web/src/registro/tipos';
import { adiada, esperar, limparMontados, montar, prepararPonte } from '../ajuda';
import { idioma } from '../widgets/ajuda';

// The panels' and options editors' code is in before the views show, as in a window that waited.
beforeAll(async () => {
  await carregarPaineis();
  await carregarEditores();
});

const config = { idioma: 'pt-BR', posicao: 'base', widgets: ['analogico'], boasVindasConcluida: true };

function ponte(abertura: unknown, extra: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  return prepararPonte({
    rotulo: 'painel-3',
    comandos: {
      ler_config: () => config,
      painel_abertura: () => abertura,
      widget_log: () => null,
      fechar_painel: () => null,
      ajustar_painel: (a) => a.altura,
      painel_pronto: () => null,
      app_empacotado: () => false,
      mouse_no_painel: () => null,
      ...extra,
    },
  });
}

afterEach(() => {
  limparMontados();
  idioma('pt-BR');
  delete document.documentElement.dataset.atalhosMenu;
});

// Stand-ins for the views other parts of the page own, handed in like the window's root does.
const vistas: VistasDoPainel = {
  MenuLadrilho: ({ widget }) => <p id="vista">menu {widget?.id ?? 'barra'}</p>,
  MenuSistema: () => <p id="vista">sistema</p>,
  PainelJanelas: ({ chave }) => <p id="vista">janelas {chave}</p>,
  PainelGrupo: ({ grupo }) => <p id="vista">grupo {grupo}</p>,
  MenuApp: ({ menuApp }) => <p id="vista">app {(menuApp as { nome: string }).nome}</p>,
};
const RaizPainel = () => <RaizDoPainel vistas={vistas} />;

const moldura = () => document.querySelector('main.painel')?.className ?? null;

describe('panel routing', () => {
  it.each<[string, unknown, string | null, string | null]>([
    ['janelas-abc', null, 'painel painel-app', 'janelas abc'],
    ['atalhos-do-windows', null, 'painel painel-ajustavel painel-app', 'sistema'],
    ['grupo-7', null, 'painel painel-ajustavel painel-app', 'grupo 7'],
    ['menu-abc', { nome: 'Bloco' }, 'painel painel-ajustavel painel-app', 'app Bloco'],
    ['menu-abc', null, null, null],
    ['barra-menu', null, 'painel painel-ajustavel painel-app', 'menu barra'],
    ['barra-menu-analogico', null, 'painel painel-ajustavel painel-app painel-menu-widget', 'menu analogico'],
    ['barra-menu-nao-existe', null, 'painel painel-ajustavel painel-app', 'menu barra'],
    ['opcoes-widget-analogico', null, 'painel painel-ajustavel painel-opcoes-widget', null],
    ['galeria', null, 'painel painel-galeria', null],
    ['analogico', null, 'painel painel-ajustavel', null],
    ['nao-existe', null, null, null],
    ['opcoes-widget-nao-existe', null, null, null],
  ])('subject %j shows frame %j', async (widget, menuApp, classes, vista) => {
    ponte({ widget, menuApp });
    montar(<RaizPainel />);
    await esperar();
    expect(moldura()).toBe(classes);
    expect(document.getElementById('vista')?.textContent ?? null).toBe(vista);
  });

  it('gives the widget colours to a tile menu and options, and posicao to every frame', async () => {
    ponte({ widget: 'barra-menu-analogico' });
    montar(<RaizPainel />);
    await esperar();
    const el = document.querySelector<HTMLElement>('main.painel')!;
    expect(el.style.getPropertyValue('--cor-widget')).toBe('var(--cor-analogico, var(--destaque))');
    expect(document.documentElement.style.getPropertyValue('--entrada-painel')).toBe('8px');
  });

  it('takes only the first subject, from the reply or from an event sent to this window', async () => {
    const p = ponte(null);
    montar(<RaizPainel />);
    await esperar();
    expect(moldura()).toBeNull();
    act(() => p.dispararEvento('painel-abrir', { widget: 'barra-menu' }, 'painel-9'));
    await esperar();
    expect(moldura()).toBeNull();
    act(() => p.dispararEvento('painel-abrir', { widget: 'barra-menu' }, 'painel-3'));
    await esperar();
    act(() => p.dispararEvento('painel-abrir', { widget: 'atalhos-do-windows' }, 'painel-3'));
    await esperar();
    expect(document.getElementById('vista')?.textContent).toBe('menu barra');
  });

  it('waits for the event when asking for the subject fails', async () => {
    const p = ponte(null, { painel_abertura: () => Promise.reject('x') });
    montar(<RaizPainel />);
    await esperar();
    act(() => p.dispararEvento('painel-abrir', { widget: 'atalhos-do-windows' }, 'painel-3'));
    await esperar();
    expect(document.getElementById('vista')?.textContent).toBe('sistema');
  });

  it('records and logs what an app menu arrived with', async () => {
    const p = ponte({
      widget: 'menu-k1',
      menuApp: { nome: 'Bloco', atalhosEm: 12, consulta: 'ok', localDisponivel: true, recentes: [1, 2, 3] },
    });
    montar(<RaizPainel />);
    await esperar();
    const texto = document.documentElement.dataset.atalhosMenu!;
    expect(texto).toMatch(/^atalhos_do_app recebidoEm=\d+ atalhosEm=12 consulta=ok localDisponivel=true recentes=3$/);
    expect(p.chamadasDe('widget_log')).toContainEqual({ widget: 'menu-app', nivel: 'info', msg: texto });
  });

  it.each([
    ['analogico', [{ esc: true }]],
    ['opcoes-widget-analogico', []],
  ])('Escape in %s closes the panel: %j', async (widget, esperado) => {
    const p = ponte({ widget }, { salvar_opcoes_widget: () => null });
    montar(<RaizPainel />);
    await esperar();
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', cancelable: true }));
    await esperar();
    expect(p.chamadasDe('fechar_painel')).toEqual(esperado);
  });

  it('a widget footer button runs its Windows action, leaves the panel open and shows a refusal', async () => {
    const w = acharWidget('analogico')!;
    const antigo = w.rodape;
    (w as { rodape?: unknown }).rodape = { rotulo: 'menu.opcoes.sistema', acao: 'som' };
    try {
      const p = ponte({ widget: 'analogico' }, { acao_windows: () => Promise.reject('x') });
      montar(<RaizPainel />);
      await esperar();
      const b = document.querySelector<HTMLButtonElement>('.painel-rodape')!;
      expect(b.className).toBe('painel-botao painel-botao-sutil painel-rodape');
      expect(b.textContent).toBe('Sistema');
      b.click();
      // The action first asks which actions this system serves, then runs it.
      await esperar(10);
      expect(p.chamadasDe('acao_windows')).toEqual([{ qual: 'som' }]);
      expect(p.chamadasDe('fechar_painel')).toEqual([]);
      // The refusal shows in the panel.
      expect(document.querySelector('.painel [role="alert"]')?.textContent).toBe('x');
    } finally {
      (w as { rodape?: unknown }).rodape = antigo;
    }
  });

  it('a refused save of a widget panel shows the panel its error line and logs it; a save that works clears it', async () => {
    let recusa: string | null = 'disco cheio';
    const p = ponte({ widget: 'tarefas' }, { salvar_opcoes_widget: () => (recusa ? Promise.reject(recusa) : null) });
    montar(<RaizPainel />);
    await esperar();
    const adicionar = async (texto: string) => {
      const campo = document.querySelector<HTMLInputElement>('.linha-nova input')!;
      await act(async () => {
        campo.value = texto;
        campo.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await act(async () => {
        document.querySelector<HTMLFormElement>('.linha-nova')!.requestSubmit();
      });
      await esperar();
    };
    await adicionar('leite');
    expect(document.querySelector('.painel [role="alert"]')?.textContent).toBe('Não foi possível salvar: disco cheio');
    // What was refused is not shown as saved.
    expect(document.querySelectorAll('.tarefas-lista li')).toHaveLength(0);
    expect(p.chamadasDe('widget_log')).toContainEqual({
      widget: 'config',
      nivel: 'aviso',
      msg: 'salvar as opções de tarefas: disco cheio',
    });
    recusa = null;
    await adicionar('pão');
    expect(document.querySelector('.painel [role="alert"]')).toBeNull();
    expect([...document.querySelectorAll('.tarefas-lista li')].map((li) => li.textContent)).toEqual(['pão']);
  });

  it('what is typed in a note reaches the back end before its delayed save', async () => {
    const p = ponte({ widget: 'notas' }, { salvar_opcoes_widget: () => null, rascunho_opcoes_widget: () => null });
    montar(<RaizPainel />);
    await esperar();
    const area = document.querySelector<HTMLTextAreaElement>('textarea.notas-texto')!;
    for (const texto of ['o', 'ol', 'olá'])
      await act(async () => {
        area.value = texto;
        area.dispatchEvent(new Event('input', { bubbles: true }));
      });
    await vi.waitFor(() => expect(p.chamadasDe('salvar_opcoes_widget')).toHaveLength(1));
    // The report of the last text came before the save.
    const recebidos = p.chamadas
      .filter((c) => c.comando === 'rascunho_opcoes_widget' || c.comando === 'salvar_opcoes_widget')
      .map((c) => {
        const a = c.args as { widget: string; mudancas: { notas: { texto: string }[] } };
        return [c.comando, a.widget, a.mudancas.notas[0].texto];
      });
    expect(recebidos.slice(-2)).toEqual([
      ['rascunho_opcoes_widget', 'notas', 'olá'],
      ['salvar_opcoes_widget', 'notas', 'olá'],
    ]);
  });

  it.each([
    ['pt-BR' as const, 'Não foi possível salvar: as configurações passariam de 8 MiB, o maior tamanho que a barra lê;'],
    ['en' as const, "Couldn't save: the settings would pass 8 MiB, the most the bar reads;"],
  ])(
    'a note too large for the settings file stays where it was typed, and the panel says why (%s)',
    async (lingua, motivo) => {
      // Known by its kind alone: the back end's words may say anything.
      const recusa = { texto: 'grande demais, em outras palavras', tipo: 'limite' };
      const p = ponte({ widget: 'notas' }, { salvar_opcoes_widget: () => Promise.reject(recusa) });
      idioma(lingua);
      montar(<RaizPainel />);
      await esperar();
      const area = document.querySelector<HTMLTextAreaElement>('textarea.notas-texto')!;
      const nota = '語'.repeat(20_000);
      await act(async () => {
        area.value = nota;
        area.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await vi.waitFor(() => expect(p.chamadasDe('salvar_opcoes_widget')).toHaveLength(1), { timeout: 5000 });
      await esperar();
      expect(document.querySelector('.painel [role="alert"]')?.textContent).toContain(motivo);
      expect(document.querySelector<HTMLTextAreaElement>('textarea.notas-texto')!.value).toBe(nota);
    },
  );

  it("shows any other refused save in the back end's own words", async () => {
    ponte({ widget: 'notas' }, { salvar_opcoes_widget: () => Promise.reject({ texto: 'disco cheio', tipo: 'falha' }) });
    montar(<RaizPainel />);
    await esperar();
    const area = document.querySelector<HTMLTextAreaElement>('textarea.notas-texto')!;
    await act(async () => {
      area.value = 'nota';
      area.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await vi.waitFor(() =>
      expect(document.querySelector('.painel [role="alert"]')?.textContent).toBe(
        'Não foi possível salvar: disco cheio',
      ),
    );
  });
});

describe('options queue', () => {
  function fila(gravar: (id: string, m: Record<string, unknown>) => Promise<unknown>) {
    const estados: EstadoFila[] = [];
    return { f: criarFilaOpcoes('w', (e) => estados.push(e), gravar), estados };
  }

  it('saves changes one after another, in order, and only the latest change clears what is pending', async () => {
    const pedidos: { m: Record<string, unknown>; d: ReturnType<typeof adiada> }[] = [];
    const { f, estados } = fila((_, m) => {
      const d = adiada();
      pedidos.push({ m, d });
      return d.promessa;
    });
    const um = f.mudar({ ligado: true, x: 1 }, { ligado: false, x: 1 });
    const dois = f.mudar({ ligado: false }, { ligado: true, x: 1 });
    await Promise.resolve();
    expect(pedidos.map((p) => p.m)).toEqual([{ ligado: true }]);
    expect(estados.at(-1)).toEqual({ pendentes: { ligado: false }, erro: false });
    pedidos[0].d.resolver(null);
    expect(await um).toBe(true);
    // The first answer must not clear the second change.
    expect(estados.at(-1)!.pendentes).toEqual({ ligado: false });
    expect(pedidos.map((p) => p.m)).toEqual([{ ligado: true }, { ligado: false }]);
    pedidos[1].d.resolver(null);
    expect(await dois).toBe(true);
    expect(estados.at(-1)).toEqual({ pendentes: {}, erro: false });
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>, Record<string, unknown> | null]>([
    ['nothing changed', { a: 1, b: 'x' }, { a: 1, b: 'x' }, null],
    ['zero and minus zero differ', { a: -0 }, { a: 0 }, { a: -0 }],
    ['a new list always counts', { l: ['a'] }, { l: ['a'] }, { l: ['a'] }],
    ['only changed members go', { a: 1, b: 2 }, { a: 1, b: 3 }, { b: 2 }],
  ])('%s', async (_, novas, mostradas, enviado) => {
    const enviados: unknown[] = [];
    const { f } = fila(async (_, m) => enviados.push(m));
    expect(await f.mudar(novas, mostradas)).toBe(true);
    expect(enviados).toEqual(enviado ? [enviado] : []);
  });

  it('a failed save shows the error, drops the pending changes and gives false; the next success clears it', async () => {
    let falhar = true;
    const { f, estados } = fila(async () => {
      if (falhar) throw 'disco cheio';
    });
    expect(await f.mudar({ a: 2 }, { a: 1 })).toBe(false);
    expect(estados.at(-1)).toEqual({ pendentes: {}, erro: true });
    falhar = false;
    expect(await f.mudar({ a: 3 }, { a: 1 })).toBe(true);
    expect(estados.at(-1)).toEqual({ pendentes: {}, erro: false });
  });
});

describe('options view', () => {
  function Interruptor({ opcoes, mudar }: PropsOpcoes) {
    return (
      <label>
        <input
          type="checkbox"
          checked={opcoes.ligado === true}
          onChange={(e) => mudar({ ...opcoes, ligado: (e.currentTarget as HTMLInputElement).checked })}
        />
      </label>
    );
  }
  const w = {
    id: 'teste',
    nome: 'Teste',
    icone: 'relogio',
    categoria: 'dia',
    opcoesPadrao: { ligado: false },
    construido: true,
    Compacto: () => null,
    Opcoes: Interruptor,
  } as DefinicaoWidget;

  it('shows each change at once, saves in order and goes back only after the saves', async () => {
    const salvo = adiada();
    const p = ponte(null, { salvar_opcoes_widget: () => salvo.promessa });
    const voltou: string[] = [];
    montar(<OpcoesWidget widget={w} config={{}} voltar={async () => voltou.push('voltou')} />);
    expect(document.querySelector('h1')?.textContent).toBe('Opções de Teste');
    const caixa = document.querySelector<HTMLInputElement>('input')!;
    act(() => caixa.click());
    expect(caixa.checked).toBe(true);
    act(() => caixa.click());
    expect(caixa.checked).toBe(false);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', cancelable: true }));
    await esperar();
    expect(p.chamadasDe('salvar_opcoes_widget')).toEqual([{ widget: 'teste', mudancas: { ligado: true } }]);
    expect(voltou).toEqual([]);
    salvo.resolver(null);
    await esperar(10);
    expect(p.chamadasDe('salvar_opcoes_widget')).toEqual([
      { widget: 'teste', mudancas: { ligado: true } },
      { widget: 'teste', mudancas: { ligado: false } },
    ]);
    expect(voltou).toEqual(['voltou']);
  });

  it('shows the save error, and a failed way back is logged and may be tried again', async () => {
    const p = ponte(null, { salvar_opcoes_widget: () => Promise.reject('x') });
    let tentativas = 0;
    montar(
      <OpcoesWidget
        widget={w}
        config={{}}
        voltar={() => {
          tentativas++;
          return Promise.reject('sem barra');
        }}
      />,
    );
    act(() => document.querySelector<HTMLInputElement>('input')!.click());
    await esperar();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe('Não foi possível salvar as opções.');
    expect(document.querySelector<HTMLInputElement>('input')!.checked).toBe(false);
    for (let i = 0; i < 2; i++) {
      act(() => document.querySelector<HTMLButtonElement>('.painel-cabecalho button')!.click());
      await esperar();
    }
    expect(tentativas).toBe(2);
    expect(p.chamadasDe('widget_log')).toContainEqual({
      widget: 'painel',
      nivel: 'aviso',
      msg: 'voltar ao menu de teste: sem barra',
    });
  });

  it('says so when a widget has no settings of its own', () => {
    ponte(null);
    montar(<OpcoesWidget widget={{ ...w, Opcoes: undefined }} config={{}} voltar={() => {}} />);
    expect(document.querySelector('.painel-opcoes-lista p')?.textContent).toBe('Este widget não tem ajustes próprios.');
    expect(document.activeElement?.textContent).toBe('Voltar');
  });
});
