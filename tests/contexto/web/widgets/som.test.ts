import {
  FilaDeVolume,
  aplicarNoMixer,
  fracaoDoVolume,
  iconeDaSaida,
  iconeDoAltoFalante,
  nivelDaRoda,
  type EstadoDoVolume,
  type PedidoDeVolume,
} from '../../../../web/src/widgets/som/logica';

/** A queue over a hand-driven back end: each request waits until the test answers it. */
function fila(inicial: EstadoDoVolume | null) {
  let polled = inicial;
  const pedidos: PedidoDeVolume[] = [];
  const respostas: ((r: EstadoDoVolume | Error) => void)[] = [];
  const mostrados: (EstadoDoVolume | null)[] = [];
  let falhas = 0;
  const f = new FilaDeVolume({
    base: () => polled,
    enviar: (p) => {
      pedidos.push(p);
      return new Promise((ok, erro) => respostas.push((r) => (r instanceof Error ? erro(r) : ok(r))));
    },
    respondido: (e) => {
      polled = e;
    },
    falhou: () => falhas++,
    mostrar: (e) => mostrados.push(e),
  });
  const responder = async (r: EstadoDoVolume | Error) => {
    respostas.shift()!(r);
    for (let i = 0; i < 5; i++) await Promise.resolve();
  };
  return { f, pedidos, mostrados, responder, falhas: () => falhas, polled: () => polled };
}

describe('volume queue', () => {
  it('keeps one request in flight and sends the changes made meanwhile together', async () => {
    const q = fila({ nivel: 10, mudo: false });
    for (const n of [20, 35, 48, 60]) q.f.mudar({ nivel: n });
    expect(q.pedidos).toEqual([{ nivel: 20, mudo: false }]);
    // The level shown follows the slider while the first request is out.
    expect(q.mostrados.at(-1)).toEqual({ nivel: 60, mudo: false });
    await q.responder({ nivel: 20, mudo: false });
    expect(q.pedidos).toEqual([
      { nivel: 20, mudo: false },
      { nivel: 60, mudo: false },
    ]);
    await q.responder({ nivel: 60, mudo: false });
    expect(q.pedidos).toHaveLength(2);
    expect(q.mostrados.at(-1)).toBeNull();
    expect(q.polled()).toEqual({ nivel: 60, mudo: false });
  });

  it.each([
    ['raising a muted level unmutes', { nivel: 30, mudo: true }, { nivel: 40 }, { nivel: 40, mudo: false }],
    ['lowering to 0 keeps mute as it was (muted)', { nivel: 30, mudo: true }, { nivel: 0 }, { nivel: 0, mudo: true }],
    [
      'lowering to 0 keeps mute as it was (unmuted)',
      { nivel: 30, mudo: false },
      { nivel: 0 },
      { nivel: 0, mudo: false },
    ],
    ['toggling mute flips the base', { nivel: 30, mudo: false }, { mudo: true }, { mudo: true }],
  ])('%s', (_, base, mudanca, pedido) => {
    const q = fila(base);
    q.f.mudar(mudanca);
    expect(q.pedidos).toEqual([pedido]);
  });

  it('drops a change before any state is known and polls again after a failure', async () => {
    const q = fila(null);
    q.f.mudar({ nivel: 50 });
    q.f.alternarMudo();
    q.f.roda(-100);
    expect(q.pedidos).toEqual([]);
    const r = fila({ nivel: 50, mudo: false });
    r.f.alternarMudo();
    // The second toggle works from the state being sent, not the stale poll.
    r.f.alternarMudo();
    await r.responder(new Error('Nenhuma saída de som'));
    expect(r.falhas()).toBe(1);
    expect(r.pedidos).toEqual([{ mudo: true }, { mudo: false }]);
  });

  it('turns the wheel by 2 within 0..100', () => {
    const q = fila({ nivel: 99, mudo: false });
    for (let i = 0; i < 3; i++) q.f.roda(-120);
    expect(q.mostrados.at(-1)).toEqual({ nivel: 100, mudo: false });
    expect([nivelDaRoda(1, 53), nivelDaRoda(50, 1), nivelDaRoda(50, -1), nivelDaRoda(50, 0)]).toEqual([
      0,
      48,
      52,
      null,
    ]);
  });
});

describe('sound helpers', () => {
  it('picks the speaker icon by level and mute, the output icon by type', () => {
    const casos: [EstadoDoVolume, string][] = [
      [{ nivel: 80, mudo: true }, 'mudo'],
      [{ nivel: 0, mudo: false }, 'mudo'],
      [{ nivel: 33, mudo: false }, 'somMinimo'],
      [{ nivel: 34, mudo: false }, 'somBaixo'],
      [{ nivel: 66, mudo: false }, 'somBaixo'],
      [{ nivel: 67, mudo: false }, 'som'],
    ];
    expect(casos.map(([e]) => iconeDoAltoFalante(e))).toEqual(casos.map(([, i]) => i));
    expect((['altoFalante', 'fone', 'tela'] as const).map(iconeDaSaida)).toEqual(['som', 'fone', 'areaDeTrabalho']);
    expect([fracaoDoVolume({ nivel: 40, mudo: false }), fracaoDoVolume({ nivel: 40, mudo: true })]).toEqual([0.4, 0]);
  });

  it('applies a mixer change to the entry of that process only', () => {
    const lista = [
      { pid: 0, nome: 'Sistema', icone: null, nivel: 100, mudo: false },
      { pid: 7, nome: 'Firefox', icone: null, nivel: 50, mudo: false },
    ];
    expect(aplicarNoMixer(lista, 7, { mudo: true }).map((s) => [s.pid, s.nivel, s.mudo])).toEqual([
      [0, 100, false],
      [7, 50, true],
    ]);
  });
});
