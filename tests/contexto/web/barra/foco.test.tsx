import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { avisarMexeu, deslizar } from '../../../../web/src/arrastar';
import { limparMontados } from '../ajuda';
import { avancar, montarBarra } from './ajuda-barra';

afterEach(() => {
  limparMontados();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('focus after a panel closes', () => {
  it.each([
    ['closed with Escape: the tile gets the focus back and the bar takes it', true, 1],
    ['closed otherwise: the focus stays', false, 0],
  ])('%s', async (_n, esc, focos) => {
    const b = await montarBarra({ widgets: ['relogios-mundo', 'clima'] });
    const botao = b.el.querySelector<HTMLButtonElement>('.widget-casca[data-widget="relogios-mundo"] button')!;
    botao.focus();
    act(
      () =>
        void botao.dispatchEvent(
          new KeyboardEvent('keydown', { key: 'F10', shiftKey: true, bubbles: true, cancelable: true }),
        ),
    );
    expect(b.ponte.chamadasDe('abrir_painel').map((a) => a.widget)).toEqual(['barra-menu-relogios-mundo']);
    botao.blur();
    await b.disparar('cartao-aberto', { geracao: 1, aberto: true, esc: false, widget: 'barra-menu-relogios-mundo' });
    expect(botao.getAttribute('aria-expanded')).toBe('true');
    await b.disparar('cartao-aberto', { geracao: 1, aberto: false, esc });
    expect(document.activeElement === botao).toBe(esc);
    expect(b.ponte.chamadasDe('focar_barra').length).toBe(focos);
    expect(botao.getAttribute('aria-expanded')).toBe('false');
  });
});

describe('a widget just added', () => {
  it.each([
    ['one new widget is scrolled into view 500 ms later', ['relogio', 'clima'], ['relogio', 'clima', 'volume'], 1],
    ['two at once scroll to neither', ['relogio'], ['relogio', 'clima', 'volume'], 0],
    ['a removal scrolls to nothing', ['relogio', 'clima'], ['relogio'], 0],
  ])('%s', async (_n, antes, depois, vezes) => {
    vi.useFakeTimers();
    const rolar = vi.fn();
    const original = Element.prototype.scrollIntoView;
    Element.prototype.scrollIntoView = rolar;
    onTestFinished(() => {
      Element.prototype.scrollIntoView = original;
    });
    const b = await montarBarra({ widgets: antes });
    await b.disparar('config', { widgets: depois });
    await avancar(499);
    expect(rolar).not.toHaveBeenCalled();
    await avancar(1);
    expect(rolar).toHaveBeenCalledTimes(vezes);
  });
});

describe('sliding into place', () => {
  it.each([
    ['0.5 px or less: nothing, not even the glass', 0.5, false, 0, 0],
    ['reduced motion: no animation, the glass is told at once', 30, true, 0, 1],
    ['otherwise a 160 ms ease-out slide, the glass told at its end', 30, false, 1, 1],
  ])('%s', (_n, distancia, reduzido, animacoes, avisos) => {
    vi.stubGlobal('matchMedia', (q: string) => ({
      matches: reduzido && q.includes('reduced-motion'),
      addEventListener() {},
      removeEventListener() {},
    }));
    const el = document.createElement('div');
    const chamadas: unknown[][] = [];
    el.animate = ((quadros: unknown, opcoes: unknown) => {
      chamadas.push([quadros, opcoes]);
      const a = { onfinish: null as null | (() => void) };
      queueMicrotask(() => a.onfinish?.());
      return a;
    }) as unknown as typeof el.animate;
    let mexeu = 0;
    const contar = () => mexeu++;
    window.addEventListener('barra-mexeu', contar);
    deslizar(el, distancia);
    return Promise.resolve().then(() => {
      window.removeEventListener('barra-mexeu', contar);
      vi.unstubAllGlobals();
      expect(chamadas.length).toBe(animacoes);
      if (animacoes)
        expect(chamadas[0]).toEqual([
          [{ transform: 'translateX(30px)' }, { transform: 'none' }],
          { duration: 160, easing: 'ease-out' },
        ]);
      expect(mexeu).toBe(avisos);
    });
  });

  it('"barra-mexeu" is a plain window event', () => {
    const ouvinte = vi.fn();
    window.addEventListener('barra-mexeu', ouvinte);
    avisarMexeu();
    window.removeEventListener('barra-mexeu', ouvinte);
    expect(ouvinte).toHaveBeenCalledTimes(1);
  });
});
