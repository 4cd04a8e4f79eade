// Fitting a panel window to its content and reporting ready only after the first fit.
import { act } from 'preact/test-utils';
import { useEffect, useState } from 'preact/hooks';
import { MolduraPainel } from '../../../../web/src/paineis';
import { adiada, limparMontados, montar, prepararPonte } from '../ajuda';

// happy-dom lays nothing out: the content element reports the size the test gives it, and
// the frame has 1px borders on every side.
let conteudo = { altura: 100, largura: 250 };
const originais = {
  rect: HTMLElement.prototype.getBoundingClientRect,
};
function medidas(el: HTMLElement, qual: 'offsetHeight' | 'clientHeight' | 'offsetWidth' | 'clientWidth'): number {
  if (!el.classList.contains('painel')) return 0;
  return qual.startsWith('offset') ? 102 : 100;
}

beforeAll(() => {
  HTMLElement.prototype.getBoundingClientRect = function (this: HTMLElement) {
    if (this.classList.contains('painel-conteudo'))
      return {
        height: conteudo.altura,
        width: conteudo.largura,
        top: 0,
        left: 0,
        right: conteudo.largura,
        bottom: conteudo.altura,
        x: 0,
        y: 0,
        toJSON() {},
      } as DOMRect;
    return originais.rect.call(this);
  };
  for (const q of ['offsetHeight', 'clientHeight', 'offsetWidth', 'clientWidth'] as const) {
    Object.defineProperty(HTMLElement.prototype, q, {
      configurable: true,
      get(this: HTMLElement) {
        return medidas(this, q);
      },
    });
  }
});
afterAll(() => {
  HTMLElement.prototype.getBoundingClientRect = originais.rect;
});

let tempo = 0;
function ponte(ajustar?: (a: Record<string, unknown>) => unknown) {
  const registro: string[] = [];
  const p = prepararPonte({
    comandos: {
      ajustar_painel: (a) => {
        registro.push(`ajustar ${JSON.stringify(a)} @${Date.now() - tempo}`);
        if (ajustar) return ajustar(a);
        // The back end resizes the window to what was asked.
        Object.defineProperty(window, 'innerHeight', { configurable: true, value: a.altura });
        window.dispatchEvent(new Event('resize'));
        return a.altura;
      },
      painel_pronto: () => {
        registro.push(`pronto @${Date.now() - tempo}`);
        return null;
      },
    },
  });
  return { p, registro };
}

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date', 'requestAnimationFrame'],
  });
  tempo = Date.now();
  conteudo = { altura: 100, largura: 250 };
  document.documentElement.classList.remove('painel-pronto');
});
afterEach(() => {
  limparMontados();
  vi.useRealTimers();
});

// Small steps, so that views re-rendered by timers show their changes between them.
async function avancar(ms: number) {
  for (let feito = 0; feito < ms;) {
    const passo = Math.min(10, ms - feito);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(passo);
    });
    feito += passo;
  }
}

function Mudando({ ate }: { ate: number }) {
  const [n, setN] = useState(0);
  useEffect(() => {
    const t = setInterval(() => setN((x) => (Date.now() - tempo < ate ? x + 1 : x)), 50);
    return () => clearInterval(t);
  }, []);
  return <p>{n}</p>;
}

describe('panel frame', () => {
  it.each([
    ['content that settles at once', 80, 0],
    ['content that keeps changing for 1 s', 350, 1000],
  ])('%s is first fitted and shown after %i ms', async (_, esperado, ate) => {
    const { registro } = ponte();
    montar(
      <MolduraPainel>
        <Mudando ate={ate} />
      </MolduraPainel>,
    );
    await avancar(esperado - 1);
    expect(registro).toEqual([]);
    await avancar(40);
    expect(registro[0]).toBe(`ajustar {"altura":102} @${esperado}`);
    expect(registro[1]).toMatch(/^pronto @\d+$/);
    expect(document.documentElement.classList.contains('painel-pronto')).toBe(true);
  });

  it.each([
    [{ altura: 900, largura: 250 }, false, { altura: 600 }],
    [{ altura: 120, largura: 250 }, true, { altura: 122, largura: 252 }],
    [{ altura: 120, largura: 358 }, true, { altura: 122, largura: 360 }],
    [{ altura: 99.2, largura: 10.1 }, true, { altura: 102, largura: 13 }],
  ])('content %j (width fitted: %s) asks for %j', async (c, comLargura, pedido) => {
    conteudo = c;
    const { p } = ponte();
    montar(
      <MolduraPainel ajustarLargura={comLargura}>
        <p>x</p>
      </MolduraPainel>,
    );
    await avancar(400);
    expect(p.chamadasDe('ajustar_painel')).toEqual([pedido]);
  });

  it('reports ready only after the first fit was answered, and a refused fit still ends', async () => {
    const resposta = adiada<unknown>();
    const { p, registro } = ponte(() => resposta.promessa);
    montar(
      <MolduraPainel>
        <p>x</p>
      </MolduraPainel>,
    );
    await avancar(500);
    expect(p.chamadasDe('painel_pronto')).toHaveLength(0);
    expect(document.documentElement.classList.contains('painel-pronto')).toBe(false);
    resposta.rejeitar('painel ou altura inválida');
    await avancar(50);
    expect(registro.map((x) => x.split(' ')[0])).toEqual(['ajustar', 'pronto']);
  });

  it('does not ask again for a height the back end clamped, and stops when it goes away', async () => {
    const { p } = ponte(() => 300);
    const { desmontar } = montar(
      <MolduraPainel>
        <p>x</p>
      </MolduraPainel>,
    );
    await avancar(600);
    expect(p.chamadasDe('ajustar_painel')).toEqual([{ altura: 102 }]);
    expect(p.chamadasDe('painel_pronto')).toHaveLength(1);
    desmontar();
    expect(document.documentElement.classList.contains('painel-pronto')).toBe(false);
  });

  it('never fits a frame that keeps its size, yet reports ready on the same timing', async () => {
    const { registro } = ponte();
    montar(
      <MolduraPainel ajustavel={false} className="painel-galeria">
        <p>x</p>
      </MolduraPainel>,
    );
    await avancar(120);
    expect(registro).toHaveLength(1);
    expect(registro[0]).toMatch(/^pronto/);
    expect(document.querySelector('main.painel')?.className).toBe('painel painel-galeria');
    expect(document.querySelector('.painel-conteudo')).toBeNull();
  });

  it.each([
    ['base', '8px'],
    ['topo', '-8px'],
    [undefined, '-8px'],
  ])('slides in from the bar at %s', (posicao, esperado) => {
    ponte();
    montar(<MolduraPainel posicao={posicao} />);
    expect(document.documentElement.style.getPropertyValue('--entrada-painel')).toBe(esperado);
  });
});
