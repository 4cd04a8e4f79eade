import {
  SondagemVidro,
  barraEscura,
  caixasDoVidro,
  lerQuadro,
  tintaDoVidro,
  type DepsSondagem,
} from '../../../../web/src/barra/vidro';

function quadro(versao: number, largura: number, altura: number, preencher = 0): ArrayBuffer {
  const b = new ArrayBuffer(16 + largura * altura * 4);
  const v = new DataView(b);
  v.setBigUint64(0, BigInt(versao), true);
  v.setUint32(8, largura, true);
  v.setUint32(12, altura, true);
  new Uint8Array(b, 16).fill(preencher);
  return b;
}
const vazio = () => new ArrayBuffer(0);

describe('glass frame', () => {
  it('reads the little-endian header and the pixels', () => {
    const q = lerQuadro(quadro(2 ** 40 + 3, 960, 27, 9))!;
    expect([q.versao, q.largura, q.altura, q.pixels.length, q.pixels[0]]).toEqual([2 ** 40 + 3, 960, 27, 103680, 9]);
  });
  it.each([
    ['empty', vazio()],
    ['header only', quadro(1, 0, 0)],
    ['short of its pixels', quadro(1, 4, 4).slice(0, 40)],
  ])('is no frame when %s', (_, b) => {
    expect(lerQuadro(b)).toBeNull();
  });
});

/** The poller over a fake clock: each reply is taken from `respostas` in turn (the last repeats). */
function sondar(respostas: (ArrayBuffer | 'falha')[]) {
  let agora = 0;
  let transparencia = true;
  const timers: { em: number; f: () => void }[] = [];
  const pedidos: { em: number; versao: number }[] = [];
  const ativo: boolean[] = [];
  const quadros: number[] = [];
  const deps: DepsSondagem = {
    pedir: (versao) => {
      pedidos.push({ em: agora, versao });
      const r = respostas.length > 1 ? respostas.shift()! : respostas[0];
      return r === 'falha' ? Promise.reject(new Error('falhou')) : Promise.resolve(r);
    },
    transparencia: () => transparencia,
    agora: () => agora,
    esperar: (f, ms) => {
      const t = { em: agora + ms, f };
      timers.push(t);
      return () => timers.splice(timers.indexOf(t), 1);
    },
    aoQuadro: (q) => quadros.push(q.versao),
    aoAtivo: (a) => ativo.push(a),
    aoFalhar: () => {},
  };
  const s = new SondagemVidro(deps);
  const assentar = async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  };
  return {
    s,
    pedidos,
    ativo,
    quadros,
    respostas,
    definirTransparencia: (v: boolean) => {
      transparencia = v;
      s.transparenciaMudou();
    },
    /** Runs the timers due until `ate`. */
    async passar(ate: number) {
      await assentar();
      for (;;) {
        timers.sort((a, b) => a.em - b.em);
        const t = timers[0];
        if (!t || t.em > ate) break;
        timers.shift();
        agora = t.em;
        t.f();
        await assentar();
      }
      agora = ate;
    },
    intervalos: () => pedidos.slice(1).map((p, i) => p.em - pedidos[i].em),
  };
}

describe('glass polling', () => {
  it('polls 125 ms after a frame and backs off to 1 s while nothing changes', async () => {
    const t = sondar([quadro(1, 2, 2), quadro(2, 2, 2), vazio()]);
    t.s.iniciar();
    await t.passar(5000);
    expect(t.quadros).toEqual([1, 2]);
    expect(t.ativo).toEqual([true]);
    expect(t.pedidos.slice(0, 3).map((p) => p.versao)).toEqual([0, 1, 2]);
    expect(t.intervalos().slice(0, 7)).toEqual([125, 125, 250, 500, 1000, 1000, 1000]);
  });

  it('a new frame after the back-off polls quickly again', async () => {
    const t = sondar([quadro(1, 1, 1), vazio(), vazio(), quadro(2, 1, 1), vazio()]);
    t.s.iniciar();
    await t.passar(1500);
    expect(t.intervalos().slice(0, 5)).toEqual([125, 250, 500, 125, 250]);
  });

  it('gives up after 2.5 s without a frame, and at once on a failure before the first', async () => {
    const t = sondar([vazio()]);
    t.s.iniciar();
    await t.passar(10000);
    expect(t.ativo).toEqual([false]);
    expect(t.pedidos.at(-1)!.em).toBe(2500);

    const f = sondar(['falha']);
    f.s.iniciar();
    await f.passar(10000);
    expect([f.ativo, f.pedidos.length]).toEqual([[false], 1]);
  });

  it('keeps its frame through a failure after the first one', async () => {
    const t = sondar([quadro(1, 1, 1), 'falha', vazio()]);
    t.s.iniciar();
    await t.passar(3000);
    expect(t.ativo).toEqual([true]);
    expect(t.intervalos().slice(0, 3)).toEqual([125, 250, 500]);
  });

  it('stops while transparency is off and starts again when it comes back', async () => {
    const t = sondar([quadro(1, 1, 1), vazio()]);
    t.s.iniciar();
    await t.passar(1000);
    t.definirTransparencia(false);
    const antes = t.pedidos.length;
    await t.passar(20000);
    expect(t.pedidos.length).toBe(antes);
    expect(t.ativo).toEqual([true, false]);

    t.respostas.splice(0, t.respostas.length, quadro(5, 1, 1), vazio());
    t.definirTransparencia(true);
    await t.passar(21000);
    expect(t.pedidos[antes]).toEqual({ em: 20000, versao: 0 });
    expect(t.quadros).toEqual([1, 5]);
    expect(t.ativo).toEqual([true, false, true]);
  });

  it('polls again when a compositing manager arrives after the give-up, and lets the glass go when it quits', async () => {
    const t = sondar([vazio()]);
    t.s.iniciar();
    await t.passar(10000);
    expect(t.ativo).toEqual([false]);
    const antes = t.pedidos.length;

    t.respostas.splice(0, t.respostas.length, vazio(), quadro(3, 1, 1), vazio());
    t.s.composicaoMudou(true);
    await t.passar(11000);
    expect(t.pedidos[antes]).toEqual({ em: 10000, versao: 0 });
    expect(t.quadros).toEqual([3]);
    expect(t.ativo).toEqual([false, true]);

    t.s.composicaoMudou(false);
    const depois = t.pedidos.length;
    await t.passar(60000);
    expect(t.pedidos.length).toBe(depois);
    expect(t.ativo).toEqual([false, true, false]);

    // And a second one is followed as the first was.
    t.respostas.splice(0, t.respostas.length, quadro(4, 1, 1), vazio());
    t.s.composicaoMudou(true);
    await t.passar(61000);
    expect(t.quadros).toEqual([3, 4]);
    expect(t.ativo).toEqual([false, true, false, true]);
  });

  it.each([
    // Before the first frame the 2.5 s count restarts from the arrival: the last poll is at 2000 + 2500.
    ['waiting for the first frame', [vazio()], 2000, 4500, [false]],
    // With frames the back-off goes on, to a poll a second.
    ['showing frames', [quadro(1, 1, 1), vazio()], 3000, 9875, [true]],
  ])('an arrival while %s keeps the polling going', async (_, respostas, quando, ultimo, ativo) => {
    const t = sondar(respostas);
    t.s.iniciar();
    await t.passar(quando);
    t.s.composicaoMudou(true);
    await t.passar(10000);
    expect(t.pedidos.at(-1)!.em).toBe(ultimo);
    expect(t.ativo).toEqual(ativo);
  });

  it('an arrival while transparency is off waits for transparency', async () => {
    const t = sondar([quadro(1, 1, 1)]);
    t.definirTransparencia(false);
    t.s.iniciar();
    t.s.composicaoMudou(true);
    await t.passar(5000);
    expect([t.pedidos.length, t.ativo]).toEqual([0, [false]]);
  });

  it('does not start while transparency is off', async () => {
    const t = sondar([quadro(1, 1, 1)]);
    t.definirTransparencia(false);
    t.s.iniciar();
    await t.passar(5000);
    expect([t.pedidos.length, t.ativo]).toEqual([0, [false]]);
  });
});

describe('glass boxes and tint', () => {
  const r = (left: number, top: number, width: number, height: number) => new DOMRect(left, top, width, height);
  it('clips across, drops the small and those sticking out', () => {
    const canvas = r(10, 0, 1000, 48);
    const caixas = caixasDoVidro(
      canvas,
      [
        r(0, 4, 60, 40),
        r(100, 4, 40, 40),
        r(1005, 4, 10, 40),
        r(200, -2, 40, 40),
        r(300, -0.5, 40, 49),
        r(400, 4, 7, 40),
        r(500, 10, 40, 0.5),
      ],
      2,
    );
    expect(caixas).toEqual([
      [0, 8, 100, 80],
      [180, 8, 80, 80],
      [580, -1, 80, 98],
    ]);
  });
  it('keeps at most 48', () => {
    const muitas = Array.from({ length: 60 }, (_, i) => r(i * 16, 0, 12, 40));
    expect(caixasDoVidro(r(0, 0, 2000, 48), muitas, 1)).toHaveLength(48);
  });
  it.each([
    ['escuro', false, true],
    ['claro', true, false],
    [null, true, true],
    [null, false, false],
  ] as const)('data-tema %s with the system dark %s is dark %s', (tema, sistema, escura) => {
    expect(barraEscura(tema, sistema)).toBe(escura);
    expect(tintaDoVidro(escura)[0]).toBe(escura ? 0.07 : 0.98);
  });
});
