import { h } from 'preact';
import { act } from 'preact/test-utils';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';
import type { ItemMenu } from '../../../../web/src/registro';
import { assentar, definicao, idioma, montar, texto } from './ajuda';

interface Tema {
  escuro: boolean;
  sistemaEscuro: boolean;
  alteravel?: boolean;
  semFonte?: boolean;
}

let itens: ItemMenu[] = [];
function Menu() {
  const w = definicao('tema');
  itens = w.useAcoesMenu!({}, w);
  return null;
}

/** The fake back end: the stored theme, and a way to hold or refuse the next switch. */
function backEnd(inicial: Tema | 'erro') {
  const b = {
    estado: inicial,
    recusar: false,
    segurar: null as null | ((liberar: () => void) => void),
    comandos: {
      tema_windows: (a: Record<string, unknown>) => {
        if (b.estado === 'erro') throw 'O Windows não deixou trocar o tema.';
        if (typeof a.escuro === 'boolean') {
          if (b.estado.alteravel === false)
            throw 'Este ambiente de trabalho só informa se o tema é claro ou escuro; a troca é feita nas configurações dele.';
          if (b.recusar) throw 'O Windows não deixou trocar o tema.';
          b.estado = { escuro: a.escuro, sistemaEscuro: a.escuro };
        }
        const resposta = { ...b.estado };
        if (!b.segurar) return resposta;
        return new Promise((ok) => b.segurar!(() => ok(resposta)));
      },
    },
  };
  return b;
}

const botao = (el: HTMLElement) => el.querySelector<HTMLButtonElement>('button.tema');
const icone = (el: HTMLElement) =>
  el.querySelector('svg')?.getAttribute('data-icone') ?? el.querySelector('.ladrilho-icone')!.innerHTML;

describe('theme tile', () => {
  beforeEach(() => idioma('pt-BR'));

  it('says why while the first answer fails', async () => {
    const b = backEnd('erro');
    const m = await montar(
      h(definicao('tema').Compacto, { leitura: {} as never, opcoes: {}, config: {} }),
      {},
      b.comandos,
    );
    expect(texto(m.el.querySelector('.ladrilho-indisponivel .ladrilho-valor'))).toBe('Sem leitura');
    m.desmontar();
  });

  it.each([
    ['pt-BR', true, 'true', doSistema('computador.temaClaro', 'pt')],
    ['pt-BR', false, 'false', doSistema('computador.temaEscuro', 'pt')],
    ['en', true, 'true', doSistema('computador.temaClaro', 'en')],
    ['en', false, 'false', doSistema('computador.temaEscuro', 'en')],
  ] as const)('in %s with dark %s is pressed %s with the title "%s"', async (lingua, escuro, pressionado, titulo) => {
    idioma(lingua);
    const b = backEnd({ escuro, sistemaEscuro: escuro });
    const m = await montar(
      h(definicao('tema').Compacto, { leitura: {} as never, opcoes: {}, config: {} }),
      {},
      b.comandos,
    );
    const el = botao(m.el)!;
    expect(el.getAttribute('aria-pressed')).toBe(pressionado);
    expect(el.getAttribute('title')).toBe(titulo);
    m.desmontar();
  });

  it('shows the other look at once, then takes the answer; a refusal goes back', async () => {
    const b = backEnd({ escuro: false, sistemaEscuro: false });
    const m = await montar(
      h(definicao('tema').Compacto, { leitura: {} as never, opcoes: {}, config: {} }),
      {},
      b.comandos,
    );
    const iconeClaro = icone(m.el);
    let liberar = () => {};
    b.segurar = (l) => (liberar = l);
    await act(async () => botao(m.el)!.click());
    expect(botao(m.el)!.getAttribute('aria-pressed')).toBe('true');
    expect(icone(m.el)).not.toBe(iconeClaro);
    expect(m.ponte.chamadasDe('tema_windows').at(-1)).toEqual({ escuro: true });
    liberar();
    await assentar();
    expect(botao(m.el)!.getAttribute('aria-pressed')).toBe('true');
    expect(b.estado).toEqual({ escuro: true, sistemaEscuro: true });

    b.segurar = null;
    b.recusar = true;
    await act(async () => botao(m.el)!.click());
    await assentar();
    expect(m.ponte.chamadasDe('tema_windows').at(-1)).toEqual({ escuro: false });
    expect(botao(m.el)!.getAttribute('aria-pressed')).toBe('true');
    expect(botao(m.el)!.classList.contains('falhou')).toBe(true);
    m.desmontar();
  });
});

// A desktop that only tells the scheme (its portal), or tells nothing at all (a bare window manager): the
// tile and its menu item say so before any press, in the page's language, and name no Windows on Linux.
describe('theme on a desktop that only tells it or tells nothing', () => {
  const soLeitura = { escuro: true, sistemaEscuro: true, alteravel: false };
  const semFonte = { escuro: false, sistemaEscuro: false, alteravel: false, semFonte: true };
  it.each([
    [
      'pt-BR',
      'only tells it',
      soLeitura,
      doSistema('computador.temaSoLeitura', 'pt'),
      doSistema('computador.temaSoLeituraPorque', 'pt'),
    ],
    [
      'en',
      'only tells it',
      { ...soLeitura, escuro: false, sistemaEscuro: false },
      doSistema('computador.temaSoLeitura', 'en'),
      doSistema('computador.temaSoLeituraPorque', 'en'),
    ],
    [
      'pt-BR',
      'tells nothing',
      semFonte,
      doSistema('computador.temaSemFonte', 'pt'),
      doSistema('computador.temaSemFontePorque', 'pt'),
    ],
    [
      'en',
      'tells nothing',
      semFonte,
      doSistema('computador.temaSemFonte', 'en'),
      doSistema('computador.temaSemFontePorque', 'en'),
    ],
  ] as const)('in %s, a desktop that %s: the tile and the menu say why', async (lingua, _, estado, curto, porque) => {
    idioma(lingua);
    const b = backEnd(estado);
    const m = await montar(
      h('div', {}, h(definicao('tema').Compacto, { leitura: {} as never, opcoes: {}, config: {} }), h(Menu, {})),
      {},
      b.comandos,
    );
    expect(botao(m.el)).toBeNull();
    const ladrilho = m.el.querySelector<HTMLElement>('.ladrilho-indisponivel')!;
    expect(texto(ladrilho.querySelector('.ladrilho-valor'))).toBe(curto);
    expect(ladrilho.getAttribute('title')).toBe(porque);
    expect(itens.map((i) => [i.id, !!i.desabilitado, i.nota])).toEqual([['alternar-tema', true, curto]]);
    expect(m.ponte.chamadasDe('tema_windows').every((a) => !('escuro' in (a as object)))).toBe(true);
    m.desmontar();
  });
});

describe('theme tile menu', () => {
  beforeEach(() => idioma('pt-BR'));

  it('is disabled until the first answer, then switches to the other look', async () => {
    const b = backEnd({ escuro: true, sistemaEscuro: true });
    let liberar = () => {};
    b.segurar = (l) => (liberar = l);
    const m = await montar(h(Menu, {}), {}, b.comandos);
    expect(itens.map((i) => [i.id, !!i.desabilitado])).toEqual([['alternar-tema', true]]);
    liberar();
    await assentar();
    expect(itens.map((i) => [i.id, i.icone, i.texto, !!i.desabilitado])).toEqual([
      ['alternar-tema', 'sol', doSistema('computador.temaClaro', 'pt'), false],
    ]);
    b.segurar = null;
    await act(async () => {
      await itens[0].agir!();
    });
    await assentar();
    expect(m.ponte.chamadasDe('tema_windows').at(-1)).toEqual({ escuro: false });
    expect(itens.map((i) => [i.icone, i.texto])).toEqual([['lua', doSistema('computador.temaEscuro', 'pt')]]);
    m.desmontar();
  });
});
