import { h } from 'preact';
import { act } from 'preact/test-utils';
import { assentar, definicao, idioma, montar, texto } from './ajuda';

const vazio = { leitura: {} as never, opcoes: {}, config: {} };

describe('calculator panel', () => {
  beforeEach(() => idioma('pt-BR'));

  async function abrir(historico: unknown[] = []) {
    const m = await montar(h(definicao('calculadora').Painel!, vazio), {
      opcoesWidgets: { calculadora: { historico } },
    });
    const raiz = m.el.querySelector<HTMLElement>('.calc-painel')!;
    const tecla = async (key: string, alvo: HTMLElement = raiz, extra: KeyboardEventInit = {}) => {
      let ev!: KeyboardEvent;
      await act(async () => {
        ev = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...extra });
        alvo.dispatchEvent(ev);
      });
      await assentar();
      return ev;
    };
    const clicar = async (rotulo: string) => {
      const b = [...m.el.querySelectorAll<HTMLButtonElement>('.calc-teclas button')].find(
        (x) => x.textContent === rotulo,
      )!;
      await act(async () => b.click());
      await assentar();
    };
    const visor = () => [texto(m.el.querySelector('.calc-expressao')), texto(m.el.querySelector('.calc-resultado'))];
    return { m, raiz, tecla, clicar, visor };
  }

  it('takes the focus, evaluates typed keys and stores the calculation as typed', async () => {
    const c = await abrir();
    expect(document.activeElement).toBe(c.raiz);
    expect(c.visor()).toEqual(['', '0']);
    for (const k of ['0', ',', '1', '+', '0', ',', '2']) await c.tecla(k);
    expect(c.visor()).toEqual(['0,1+0,2', '0,3']);
    const enter = await c.tecla('Enter');
    expect(enter.defaultPrevented).toBe(true);
    expect(c.visor()).toEqual(['0,1+0,2 =', '0,3']);
    expect(c.m.opcoesSalvas('calculadora').at(-1)).toEqual({
      historico: [{ conta: '0,1+0,2', resultado: 0.30000000000000004 }],
    });
    await c.tecla('=');
    expect(c.m.salvos).toHaveLength(1);
    const hist = [...c.m.el.querySelectorAll('.calc-historico button')];
    expect(hist.map((b) => b.getAttribute('aria-label'))).toEqual(['Usar o resultado de 0,1+0,2: 0,3']);
    await c.tecla('*');
    expect(c.visor()[0]).toBe('0.30000000000000004*');
    c.m.desmontar();
  });

  it('uses the keypad, deletes and clears, and shows a dash for no result', async () => {
    const c = await abrir();
    for (const k of ['7', '÷', '0']) await c.clicar(k);
    expect(c.visor()).toEqual(['7÷0', '—']);
    await c.clicar('=');
    expect(c.m.salvos).toHaveLength(0);
    await c.clicar('⌫');
    await c.clicar('2');
    expect(c.visor()).toEqual(['7÷2', '3,5']);
    await c.clicar('C');
    expect(c.visor()).toEqual(['', '0']);
    c.m.desmontar();
  });

  it('lets a focused button take Enter and leaves modified keys alone', async () => {
    const c = await abrir();
    const sete = [...c.m.el.querySelectorAll<HTMLButtonElement>('.calc-teclas button')].find(
      (b) => b.textContent === '7',
    )!;
    await c.tecla('1');
    expect((await c.tecla('Enter', sete)).defaultPrevented).toBe(false);
    expect((await c.tecla('2', c.raiz, { ctrlKey: true })).defaultPrevented).toBe(false);
    expect((await c.tecla('x')).defaultPrevented).toBe(false);
    expect(c.visor()[0]).toBe('1');
    expect((await c.tecla('Delete')).defaultPrevented).toBe(true);
    expect(c.visor()[0]).toBe('');
    c.m.desmontar();
  });

  it.each([
    ['12 345', '12 345', '12.345'],
    ['palavra', '', '0'],
  ])('pasting %j', async (colado, expressao, resultado) => {
    const c = await abrir();
    const ev = new Event('paste', { bubbles: true, cancelable: true }) as ClipboardEvent;
    Object.defineProperty(ev, 'clipboardData', { value: { getData: () => colado } });
    await act(async () => {
      c.raiz.dispatchEvent(ev);
    });
    await assentar();
    expect(c.visor()).toEqual([expressao, resultado]);
    expect(ev.defaultPrevented).toBe(expressao !== '');
    c.m.desmontar();
  });

  it('lists the last three calculations and puts a result back into the input', async () => {
    const historico = [1, 2, 3, 4].map((n) => ({ conta: `${n}×1`, resultado: n + 0.25 }));
    const c = await abrir(historico);
    const botoes = [...c.m.el.querySelectorAll<HTMLButtonElement>('.calc-historico button')];
    expect(botoes.map(texto)).toEqual(['2×1 = 2,25', '3×1 = 3,25', '4×1 = 4,25']);
    await act(async () => botoes[0].click());
    await assentar();
    expect(c.visor()).toEqual(['2.25', '2,25']);
    c.m.desmontar();
  });
});

describe('calculator tile and menu', () => {
  it.each([
    ['pt-BR', [{ conta: '1234,5×1', resultado: 1234.5 }], '1234,5×1', '1.234,5', false],
    ['en', [{ conta: '1234.5*1', resultado: 1234.5 }], '1234.5*1', '1,234.5', false],
    ['pt-BR', [], 'Calculadora', '', true],
  ] as const)('%s with %j', async (lingua, historico, rotulo, valor, desabilitado) => {
    idioma(lingua);
    const w = definicao('calculadora');
    const config = { opcoesWidgets: { calculadora: { historico: [...historico] } } };
    const m = await montar(
      h(w.Compacto, { leitura: {} as never, opcoes: { historico: [...historico] }, config }),
      config,
    );
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe(rotulo);
    expect(texto(m.el.querySelector('.ladrilho-valor'))).toBe(valor);
    const [item] = w.useAcoesMenu!(config, w);
    expect(item).toMatchObject({ id: 'copiar', desabilitado: desabilitado, copiar: valor });
    m.desmontar();
  });
});
