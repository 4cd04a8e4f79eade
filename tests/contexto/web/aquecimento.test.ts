import { aquecerFormatos, type TrabalhadorDeAquecimento } from '../../../web/src/tempo/aquecimento';
import { prepararPonte } from './ajuda';

class TrabalhadorFalso implements TrabalhadorDeAquecimento {
  onmessage: ((e: MessageEvent) => void) | null = null;
  onerror: ((e: ErrorEvent) => void) | null = null;
  terminado = 0;
  terminate() {
    this.terminado++;
  }
}

describe("the date formatters' warm-up worker", () => {
  it.each([
    ['answers', (w: TrabalhadorFalso) => w.onmessage?.(new MessageEvent('message', { data: true })), []],
    [
      'fails to load',
      (w: TrabalhadorFalso) => w.onerror?.(new ErrorEvent('error', { message: 'sem rede' })),
      [{ widget: 'pagina', nivel: 'aviso', msg: 'aquecer os formatos de data: sem rede' }],
    ],
    [
      'fails without a message',
      (w: TrabalhadorFalso) => w.onerror?.(new ErrorEvent('error')),
      [{ widget: 'pagina', nivel: 'aviso', msg: 'aquecer os formatos de data: o trabalhador não carregou' }],
    ],
  ] as const)('is ended once when it %s, and a failure is logged', (_caso, acontecer, logs) => {
    const ponte = prepararPonte({ comandos: { widget_log: () => null } });
    const w = new TrabalhadorFalso();
    aquecerFormatos(() => w);
    expect(w.terminado).toBe(0);
    acontecer(w);
    expect(w.terminado).toBe(1);
    expect(ponte.chamadasDe('widget_log')).toEqual(logs);
  });

  it('a worker that cannot be made is logged, and the page goes on', () => {
    const ponte = prepararPonte({ comandos: { widget_log: () => null } });
    expect(() =>
      aquecerFormatos(() => {
        throw new Error('recusado pela política');
      }),
    ).not.toThrow();
    expect(ponte.chamadasDe('widget_log')).toEqual([
      { widget: 'pagina', nivel: 'aviso', msg: 'aquecer os formatos de data: recusado pela política' },
    ]);
  });
});
