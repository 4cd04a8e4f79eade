// Fitting a panel window to its content: the ready report carries the first size, later changes fit again.
import { act } from 'preact/test-utils';
import { useEffect, useRef, useState } from 'preact/hooks';
import { MolduraPainel } from '../../../../web/src/paineis';
import { invoke } from '../../../../web/src/ponte';
import { esquecerRegistrosUnicos } from '../../../../web/src/log';
import { limparMontados, montar, prepararPonte } from '../ajuda';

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
// Each answer of the back end to the content's questions takes this long.
const msResposta = 40;
function ponte(ajustar?: (a: Record<string, unknown>) => unknown, pronto?: () => unknown) {
  const registro: string[] = [];
  const p = prepararPonte({
    comandos: {
      ler_config: () => new Promise((r) => setTimeout(() => r({}), msResposta)),
      ajustar_painel: (a) => {
        registro.push(`ajustar ${JSON.stringify(a)} @${Date.now() - tempo}`);
        if (ajustar) return ajustar(a);
        // The back end resizes the window to what was asked.
        Object.defineProperty(window, 'innerHeight', { configurable: true, value: a.altura });
        window.dispatchEvent(new Event('resize'));
        return a.altura;
      },
      painel_pronto: (a) => {
        registro.push(`pronto ${JSON.stringify(a)} @${Date.now() - tempo}`);
        return pronto ? pronto() : null;
      },
      widget_log: () => null,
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
  esquecerRegistrosUnicos();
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

/** Grows in every animation frame until `ate` ms after the start (content coming in pieces,
 *  written straight into the page as a view's own code may). */
function Chegando({ ate }: { ate: number }) {
  const p = useRef<HTMLParagraphElement>(null);
  useEffect(() => {
    let quadro = 0;
    const passo = () => {
      if (Date.now() - tempo >= ate) return;
      p.current!.append('x');
      quadro = requestAnimationFrame(passo);
    };
    quadro = requestAnimationFrame(passo);
    return () => cancelAnimationFrame(quadro);
  }, []);
  return <p ref={p} />;
}

/** Asks the back end `vezes` times, each question after the last answer, then shows its data. */
function Pedindo({ vezes }: { vezes: number }) {
  const [n, setN] = useState(0);
  useEffect(() => {
    if (n < vezes) void invoke('ler_config').then(() => setN(n + 1));
  }, [n]);
  return <p>{n < vezes ? 'carregando' : 'dados'}</p>;
}

describe('panel frame', () => {
  // [case, content, first fit not before (ms), first fit by (ms)]
  it.each([
    ['content complete at its first render', <p>x</p>, 0, 40],
    ['content that asks once', <Pedindo vezes={1} />, msResposta, msResposta + 40],
    ['content whose answers keep arriving for 200 ms', <Pedindo vezes={5} />, 5 * msResposta, 5 * msResposta + 40],
    ['content that keeps asking', <Pedindo vezes={1000} />, 350, 351],
    ['content coming in every frame for 100 ms', <Chegando ate={100} />, 100, 140],
    ['content coming in every frame for 1 s', <Chegando ate={1000} />, 350, 351],
  ])('%s reports ready with its size once it has its data', async (_, filho, desde, ate) => {
    const { registro } = ponte();
    montar(<MolduraPainel>{filho}</MolduraPainel>);
    if (desde > 0) {
      await avancar(desde - 1);
      expect(registro).toEqual([]);
    }
    await avancar(ate - Math.max(0, desde - 1));
    expect(registro[0]).toMatch(/^pronto \{"altura":102\} @\d+$/);
    const em = Number(registro[0].split('@')[1]);
    expect(em).toBeGreaterThanOrEqual(desde);
    expect(em).toBeLessThanOrEqual(ate);
    expect(document.documentElement.classList.contains('painel-pronto')).toBe(true);
    // No size asked before it nor after it while the content keeps its size.
    await avancar(400);
    expect(registro).toHaveLength(1);
  });

  it('measures once and sends that size with the ready report, whatever size the window has', async () => {
    for (const altura of [500, 102, 60]) {
      Object.defineProperty(window, 'innerHeight', { configurable: true, value: altura });
      const medidasFeitas = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect');
      const { registro } = ponte();
      montar(
        <MolduraPainel>
          <p>x</p>
        </MolduraPainel>,
      );
      await avancar(100);
      expect(
        registro.map((x) => x.split(' @')[0]),
        `janela de ${altura}`,
      ).toEqual(['pronto {"altura":102}']);
      expect(medidasFeitas.mock.calls.length, `janela de ${altura}`).toBe(1);
      medidasFeitas.mockRestore();
      limparMontados();
      document.documentElement.classList.remove('painel-pronto');
    }
  });

  it.each([
    [{ altura: 900, largura: 250 }, false, { altura: 600 }],
    [{ altura: 120, largura: 250 }, true, { altura: 122, largura: 252 }],
    [{ altura: 120, largura: 358 }, true, { altura: 122, largura: 360 }],
    [{ altura: 99.2, largura: 10.1 }, true, { altura: 102, largura: 13 }],
  ])('content %j (width fitted: %s) reports ready with %j', async (c, comLargura, pedido) => {
    conteudo = c;
    const { p } = ponte();
    montar(
      <MolduraPainel ajustarLargura={comLargura}>
        <p>x</p>
      </MolduraPainel>,
    );
    await avancar(400);
    expect(p.chamadasDe('painel_pronto')).toEqual([pedido]);
    expect(p.chamadasDe('ajustar_painel')).toEqual([]);
  });

  it('is ready when the back end refuses the size it reported, and logs the refusal', async () => {
    const { p } = ponte(undefined, () => Promise.reject('só o menu do widget ajusta a largura'));
    montar(
      <MolduraPainel>
        <p>x</p>
      </MolduraPainel>,
    );
    await avancar(100);
    expect(p.chamadasDe('painel_pronto')).toEqual([{ altura: 102 }]);
    expect(document.documentElement.classList.contains('painel-pronto')).toBe(true);
    expect(p.chamadasDe('widget_log')).toEqual([
      { widget: 'painel', nivel: 'aviso', msg: 'painel_pronto: só o menu do widget ajusta a largura' },
    ]);
  });

  it('once shown, fits again when the content changes size, never asking again for a clamped height', async () => {
    // The calendar's views change under `.cal`; with its options list open, each change fits.
    const { p } = ponte(() => 150);
    const { desmontar } = montar(
      <MolduraPainel>
        <div class="cal">
          <div class="cal-opcoes" />
        </div>
      </MolduraPainel>,
    );
    await avancar(100);
    expect(p.chamadasDe('painel_pronto')).toEqual([{ altura: 102 }]);
    const mudar = async (altura: number) => {
      conteudo = { ...conteudo, altura };
      await act(async () => {
        document.querySelector('.cal')!.appendChild(document.createElement('p'));
      });
      await avancar(200);
    };
    await mudar(100);
    expect(p.chamadasDe('ajustar_painel'), 'the size sent with the report counts as asked').toEqual([]);
    await mudar(200);
    expect(p.chamadasDe('ajustar_painel')).toEqual([{ altura: 202 }]);
    await mudar(200);
    expect(p.chamadasDe('ajustar_painel'), 'the back end gave 150: not asked again').toEqual([{ altura: 202 }]);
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
    expect(registro[0]).toMatch(/^pronto \{\} @/);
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
