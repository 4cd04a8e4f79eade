import { emit, emitTo, invoke, listen, monitorAtual, reiniciarPonte, rotuloJanela } from '../../../web/src/ponte';
import { prepararPonte } from './ajuda';

describe('bridge', () => {
  it('rejects with the plain error text whatever the handler threw', async () => {
    prepararPonte({
      comandos: {
        texto: () => Promise.reject('ocupado'),
        erro: () => {
          throw new Error('tela-cheia');
        },
        ok: (a) => ({ eco: a }),
      },
    });
    await expect(invoke('texto')).rejects.toBe('ocupado');
    await expect(invoke('erro')).rejects.toBe('tela-cheia');
    await expect(invoke('nenhum')).rejects.toBe('comando desconhecido: nenhum');
    await expect(invoke('ok', { a: 1 })).resolves.toEqual({ eco: { a: 1 } });
  });

  it('hands each event to every listener of its name until it unsubscribes', async () => {
    const ponte = prepararPonte({ rotulo: 'painel-2' });
    const a: unknown[] = [];
    const b: unknown[] = [];
    const pararA = listen('config', (p, alvo) => a.push([p, alvo]));
    listen('config', (p) => b.push(p));
    listen('outro', () => b.push('errado'));
    ponte.dispararEvento('config', 1);
    pararA();
    ponte.dispararEvento('config', 2, 'painel-2');
    ponte.dispararEvento('config', 3, 'main');
    expect(a).toEqual([[1, null]]);
    expect(b).toEqual([1, 2]);
    // Page events reach this window too when they match.
    await emit('config', 4);
    await emitTo('painel-2', 'config', 5);
    await emitTo('main', 'config', 6);
    await Promise.resolve();
    expect(b).toEqual([1, 2, 4, 5]);
    expect(rotuloJanela()).toBe('painel-2');
  });

  it('fails softly without the shell object', async () => {
    reiniciarPonte();
    Object.defineProperty(window, '__TRELVO__', { value: undefined, configurable: true, writable: true });
    await expect(invoke('ler_config')).rejects.toBe('ponte indisponível');
    await expect(monitorAtual()).rejects.toBe('ponte indisponível');
    expect(typeof listen('config', () => {})).toBe('function');
    expect(rotuloJanela()).toBe('main');
  });
});
