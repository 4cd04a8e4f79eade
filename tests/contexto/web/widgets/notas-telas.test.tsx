import { h, render } from 'preact';
import { reiniciarPonte } from '../../../../web/src/ponte';
import { instalarPonteFalsa } from '../../../../web/src/ponte/falsa';
import { act } from 'preact/test-utils';
import { assentar, definicao, digitar, idioma, montar, passar, texto } from './ajuda';

const T0 = Date.parse('2026-05-14T12:00:00Z');
const vazio = { leitura: {} as never, opcoes: {}, config: {} };

function cfg(notas: Record<string, unknown>, outros: Record<string, Record<string, unknown>> = {}) {
  const opcoesWidgets: Record<string, Record<string, unknown>> = { notas, ...outros };
  return { idioma: 'pt-BR' as const, widgets: ['notas'], opcoesWidgets };
}

describe('notes panel', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T0 });
    idioma('pt-BR');
  });
  afterEach(() => vi.useRealTimers());

  const area = (el: HTMLElement) => el.querySelector<HTMLTextAreaElement>('textarea.notas-texto')!;

  it('shows the older single text as a note and saves a burst of typing once, 600 ms after the last key', async () => {
    const m = await montar(h(definicao('notas').Painel!, vazio), cfg({ notas: [], atual: '', texto: 'antigo' }));
    expect(area(m.el).value).toBe('antigo');
    for (const v of ['antigo!', 'antigo!!', 'antigo!!!', 'antigo!!!!', 'antigo!!!!!']) {
      await digitar(area(m.el), v);
      await passar(100);
    }
    expect(m.salvos).toHaveLength(0);
    await passar(499);
    expect(m.salvos).toHaveLength(0);
    await passar(1);
    expect(m.salvos).toHaveLength(1);
    const o = m.opcoesSalvas('notas')[0];
    expect(o.notas).toEqual([{ id: 'n0', texto: 'antigo!!!!!', em: T0 + 400 }]);
    expect(o.atual).toBe('n0');
    expect(o.texto).toBe('');
    m.desmontar();
  });

  it("keeps what is typed when another widget's change arrives while the save waits", async () => {
    const inicial = cfg({ notas: [{ id: 'a', texto: '', em: 1 }], atual: 'a' }, { tarefas: { itens: [] } });
    const m = await montar(h(definicao('notas').Painel!, vazio), inicial);
    await digitar(area(m.el), 'primeira linha');
    await passar(300);
    const outro = structuredClone(inicial);
    outro.opcoesWidgets.tarefas = { itens: [{ id: 'x', texto: 'T', feita: false }] };
    await m.evento(outro);
    expect(area(m.el).value).toBe('primeira linha');
    await digitar(area(m.el), 'primeira linha e mais');
    await passar(600);
    expect(m.salvos).toHaveLength(1);
    expect(m.salvos[0].opcoesWidgets?.tarefas).toEqual(outro.opcoesWidgets.tarefas);
    expect((m.opcoesSalvas('notas')[0].notas as { texto: string }[])[0].texto).toBe('primeira linha e mais');
    m.desmontar();
  });

  it('writes the text typed just before the panel goes away', async () => {
    const m = await montar(
      h(definicao('notas').Painel!, vazio),
      cfg({ notas: [{ id: 'a', texto: '', em: 1 }], atual: 'a' }),
    );
    await digitar(area(m.el), 'ultima coisa');
    await passar(100);
    m.desmontar();
    await assentar();
    expect(m.salvos).toHaveLength(1);
    expect((m.opcoesSalvas('notas')[0].notas as { texto: string }[])[0].texto).toBe('ultima coisa');
  });

  it('a new note made right after typing keeps the typed text', async () => {
    const m = await montar(h(definicao('notas').Painel!, vazio), cfg({ notas: [], atual: '', texto: 'velha' }));
    await digitar(area(m.el), 'velha editada');
    const nova = m.el.querySelector<HTMLButtonElement>('button[aria-label="Nova nota"]')!;
    await act(async () => nova.click());
    await assentar();
    const o = m.opcoesSalvas('notas').at(-1)!;
    const notas = o.notas as { id: string; texto: string }[];
    expect(notas.map((n) => n.texto)).toEqual(['velha editada', '']);
    expect(o.atual).toBe(notas[1].id);
    expect(area(m.el).value).toBe('');
    await passar(1000);
    expect((m.opcoesSalvas('notas').at(-1)!.notas as unknown[]).length).toBe(2);
    m.desmontar();
  });

  it('switching notes shows the stored text and changes no edit time', async () => {
    const notas = [
      { id: 'a', texto: 'A', em: 5 },
      { id: 'b', texto: 'B', em: 9 },
    ];
    const m = await montar(h(definicao('notas').Painel!, vazio), cfg({ notas, atual: 'a' }));
    const sel = m.el.querySelector<HTMLSelectElement>('select')!;
    expect([...sel.options].map((o) => o.textContent)).toEqual(['B', 'A']);
    await act(async () => {
      sel.value = 'b';
      sel.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await assentar();
    expect(area(m.el).value).toBe('B');
    expect(m.opcoesSalvas('notas').at(-1)).toMatchObject({ notas, atual: 'b' });
    m.desmontar();
  });

  it('deletes on the second press within 3 s and leaves one empty note, then cannot delete', async () => {
    const m = await montar(
      h(definicao('notas').Painel!, vazio),
      cfg({ notas: [{ id: 'a', texto: 'x', em: 1 }], atual: 'a' }),
    );
    const apagar = () => m.el.querySelector<HTMLButtonElement>('.notas-barra button:last-child')!;
    await act(async () => apagar().click());
    expect(apagar().classList.contains('confirmar')).toBe(true);
    expect(apagar().getAttribute('aria-label')).toBe('Apagar?');
    await passar(3500);
    expect(apagar().classList.contains('confirmar')).toBe(false);
    await act(async () => apagar().click());
    await passar(2000);
    await act(async () => apagar().click());
    await assentar();
    expect(m.opcoesSalvas('notas').at(-1)).toMatchObject({ notas: [], atual: '' });
    expect(area(m.el).value).toBe('');
    expect(apagar().disabled).toBe(true);
    m.desmontar();
  });

  it('shows loading until the configuration is there', async () => {
    reiniciarPonte();
    instalarPonteFalsa({ comandos: { ler_config: () => new Promise(() => {}) } });
    const el = document.createElement('div');
    await act(async () => render(h(definicao('notas').Painel!, vazio), el));
    await assentar();
    expect(texto(el)).toBe('Carregando…');
    expect(el.querySelector('textarea')).toBeNull();
    act(() => render(null, el));
  });
});

describe('notes and to-do tiles and menus', () => {
  beforeEach(() => idioma('pt-BR'));

  it.each([
    [
      {
        itens: [
          { id: 'a', texto: 'A', feita: true },
          { id: 'b', texto: 'B', feita: false },
        ],
      },
      '1 a fazer',
      'B',
    ],
    [{ itens: [{ id: 'a', texto: 'A', feita: true }] }, 'Tarefas', 'Tudo feito'],
  ])('tarefas %j', async (opcoes, rotulo, valor) => {
    const m = await montar(h(definicao('tarefas').Compacto, { leitura: {} as never, opcoes, config: {} }), {});
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe(rotulo);
    expect(texto(m.el.querySelector('.tarefa-texto'))).toBe(valor);
    m.desmontar();
  });

  it.each([
    [{ notas: [], atual: '', texto: '\n  compras \nleite' }, 'Notas', 'compras'],
    [
      {
        notas: [
          { id: 'a', texto: '', em: 1 },
          { id: 'b', texto: 'b', em: 2 },
        ],
        atual: 'a',
      },
      '2 notas',
      'Nota em branco',
    ],
  ])('notas %j', async (opcoes, rotulo, valor) => {
    const m = await montar(h(definicao('notas').Compacto, { leitura: {} as never, opcoes, config: {} }), {});
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe(rotulo);
    expect(texto(m.el.querySelector('.tarefa-texto'))).toBe(valor);
    m.desmontar();
  });

  it('the new-note item writes the new list with an empty older text, and is disabled at 30', async () => {
    const w = definicao('notas');
    const config = { opcoesWidgets: { notas: { notas: [], atual: '', texto: 'velha' } } };
    const m = await montar(h('div', {}), config);
    const [item] = w.useAcoesMenu!(config, w);
    expect(item).toMatchObject({ id: 'nova-nota', painel: 'notas', desabilitado: false });
    await item.agir!();
    const args = m.ponte.chamadasDe('salvar_opcoes_widget')[0] as {
      widget: string;
      mudancas: { notas: { id: string }[]; texto: string };
    };
    expect(args.widget).toBe('notas');
    expect(args.mudancas.texto).toBe('');
    expect(args.mudancas.notas.map((n) => n.id)[0]).toBe('n0');
    const cheio = {
      opcoesWidgets: { notas: { notas: Array.from({ length: 30 }, (_, i) => ({ id: `${i}`, texto: '', em: i })) } },
    };
    expect(w.useAcoesMenu!(cheio, w)[0].desabilitado).toBe(true);
    m.desmontar();
  });
});

describe('to-do panel', () => {
  beforeEach(() => idioma('pt-BR'));

  it('adds trimmed tasks, toggles, and clears the done ones', async () => {
    const m = await montar(h(definicao('tarefas').Painel!, vazio), { opcoesWidgets: { tarefas: { itens: [] } } });
    expect(texto(m.el.querySelector('.vazio'))).toBe('Nenhuma tarefa. Escreva acima e tecle Enter.');
    const campo = m.el.querySelector<HTMLInputElement>('input[type=text]')!;
    const enviar = async (v: string) => {
      await digitar(campo, v);
      await act(async () => {
        m.el.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
      });
      await assentar();
    };
    await enviar('   ');
    expect(m.salvos).toHaveLength(0);
    await enviar('  leite ');
    expect(campo.value).toBe('');
    await enviar('pão');
    const itens = () => m.opcoesSalvas('tarefas').at(-1)!.itens as { texto: string; feita: boolean }[];
    expect(itens().map((t) => t.texto)).toEqual(['leite', 'pão']);
    await act(async () => m.el.querySelector<HTMLInputElement>('.tarefas-lista input[type=checkbox]')!.click());
    await assentar();
    expect(itens()[0].feita).toBe(true);
    const limpar = m.el.querySelector<HTMLButtonElement>('button.link')!;
    expect(texto(limpar)).toBe('Limpar a concluída (1)');
    await act(async () => limpar.click());
    await assentar();
    expect(itens().map((t) => t.texto)).toEqual(['pão']);
    m.desmontar();
  });
});
