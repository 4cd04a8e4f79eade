import casosDeArgumentos from '../../nucleo/despacho/casos-argumentos.json';
import {
  emit,
  emitTo,
  invoke,
  listen,
  monitorAtual,
  reiniciarPonte,
  rotuloJanela,
  type NomeComando,
} from '../../../web/src/ponte';
import { instalarPonteFalsa } from '../../../web/src/ponte/falsa';
import { prepararPonte } from './ajuda';

describe('bridge', () => {
  it('rejects with the plain error text whatever the handler threw', async () => {
    prepararPonte({
      comandos: {
        bateria: () => Promise.reject('ocupado'),
        discos: () => {
          throw new Error('tela-cheia');
        },
        ativar_janela: (a) => ({ eco: a }),
      },
    });
    await expect(invoke('bateria')).rejects.toBe('ocupado');
    await expect(invoke('discos')).rejects.toBe('tela-cheia');
    await expect(invoke('ativar_janela', { id: 1 })).resolves.toEqual({ eco: { id: 1 } });
  });

  it('hands each event to every listener of its name until it unsubscribes', async () => {
    const ponte = prepararPonte({ rotulo: 'painel-2' });
    const a: unknown[] = [];
    const b: unknown[] = [];
    const pararA = listen('conta-conectada', (p, alvo) => a.push([p, alvo]));
    listen('conta-conectada', (p) => b.push(p));
    listen('faixa-coberta', () => b.push('errado'));
    ponte.dispararEvento('conta-conectada', '1');
    pararA();
    ponte.dispararEvento('conta-conectada', '2', 'painel-2');
    ponte.dispararEvento('conta-conectada', '3', 'main');
    expect(a).toEqual([['1', null]]);
    expect(b).toEqual(['1', '2']);
    // Page events reach this window too when they match.
    await emit('conta-conectada', '4');
    await emitTo('painel-2', 'conta-conectada', '5');
    await emitTo('main', 'conta-conectada', '6');
    await Promise.resolve();
    expect(b).toEqual(['1', '2', '4', '5']);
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

// The fake bridge stands for the back end: only the table's commands, their arguments read the
// same way (the cases are the dispatcher's own), and its texts for the rest.
describe('fake bridge', () => {
  it('reads arguments exactly as the dispatcher does', async () => {
    const ponte = prepararPonte();
    const nativo = ponte.nativo;
    for (const c of casosDeArgumentos) {
      ponte.definir(c.comando as NomeComando, () => 'corpo');
      const r = await nativo.invocar(c.comando, c.args as Record<string, unknown>).then(
        (v) => ({ ok: v }),
        (e) => ({ erro: e }),
      );
      expect([c.comando, c.args, r]).toEqual([c.comando, c.args, c.erro === null ? { ok: 'corpo' } : { erro: c.erro }]);
    }
  });

  it('answers only declared commands, with the back end texts', async () => {
    const ponte = prepararPonte({ comandos: { ler_config: () => ({}) } });
    await expect(ponte.nativo.invocar('LER_CONFIG')).rejects.toBe('Command LER_CONFIG not found');
    await expect(ponte.nativo.invocar('metricas', { qual: 'a' })).rejects.toBe('Command metricas not found');
    await expect(invoke('mixer')).rejects.toBe('comando ainda não disponível: mixer');
    // Values JSON can't carry arrive as null, and keys set to undefined as absent.
    await expect(ponte.nativo.invocar('ajustar_painel', { altura: Number.NaN })).rejects.toBe(
      'invalid args `altura` for command `ajustar_painel`: invalid type: null, expected f64',
    );
    await expect(ponte.nativo.invocar('fechar_painel', { esc: undefined })).rejects.toBe(
      'comando ainda não disponível: fechar_painel',
    );
    // Handlers for names outside the table are a mistake of the test, caught at once.
    expect(() => instalarPonteFalsa({ comandos: { metricas: () => 1 } as never })).toThrow(
      'ponte falsa: metricas não é um comando da tabela',
    );
    expect(() => ponte.definir('metricas' as never, () => 1)).toThrow('metricas não é um comando da tabela');
  });
});
