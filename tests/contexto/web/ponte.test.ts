import casosDeArgumentos from '../../nucleo/despacho/casos-argumentos.json';
import {
  ErroDoComando,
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

/** A refusal as [text, kind], or what else the promise rejected with. */
const recusa = (p: Promise<unknown>) =>
  p.then(
    (v) => ['resolveu', v],
    (e: unknown) => (e instanceof ErroDoComando ? [e.message, e.tipo] : ['outra rejeição', e]),
  );

describe('bridge', () => {
  it('rejects with the back end text and its kind whatever the handler threw', async () => {
    prepararPonte({
      comandos: {
        bateria: () => Promise.reject('ocupado'),
        discos: () => {
          throw new Error('tela-cheia');
        },
        volume: () => Promise.reject(new ErroDoComando('Nenhuma saída de som', 'ausente')),
        // The wire's own form, as the shell's bridge delivers it; a kind the contract lacks is a plain failure.
        mixer: () => Promise.reject({ texto: 'sem conexão', tipo: 'rede' }),
        conexoes: () => Promise.reject({ texto: 'x', tipo: 'desconhecido' }),
        ativar_janela: (a) => ({ eco: a }),
      },
    });
    expect(await recusa(invoke('bateria'))).toEqual(['ocupado', 'falha']);
    expect(await recusa(invoke('discos'))).toEqual(['tela-cheia', 'falha']);
    expect(await recusa(invoke('volume'))).toEqual(['Nenhuma saída de som', 'ausente']);
    expect(await recusa(invoke('mixer'))).toEqual(['sem conexão', 'rede']);
    expect(await recusa(invoke('conexoes'))).toEqual(['x', 'falha']);
    // Logs and messages quote the text alone.
    expect(String(await invoke('volume').catch((e: unknown) => e))).toBe('Nenhuma saída de som');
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
    expect(await recusa(invoke('ler_config'))).toEqual(['ponte indisponível', 'falha']);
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
        (e: { texto: string; tipo: string }) => ({ erro: e.texto, tipo: e.tipo }),
      );
      expect([c.comando, c.args, r]).toEqual([
        c.comando,
        c.args,
        c.erro === null ? { ok: 'corpo' } : { erro: c.erro, tipo: 'falha' },
      ]);
    }
  });

  it('answers only declared commands, with the back end texts', async () => {
    const ponte = prepararPonte({ comandos: { ler_config: () => ({}) } });
    const falha = (texto: string) => ({ texto, tipo: 'falha' });
    await expect(ponte.nativo.invocar('LER_CONFIG')).rejects.toEqual(falha('Command LER_CONFIG not found'));
    await expect(ponte.nativo.invocar('metricas', { qual: 'a' })).rejects.toEqual(falha('Command metricas not found'));
    expect(await recusa(invoke('mixer'))).toEqual(['comando ainda não disponível: mixer', 'falha']);
    // Values JSON can't carry arrive as null, and keys set to undefined as absent.
    await expect(ponte.nativo.invocar('ajustar_painel', { altura: Number.NaN })).rejects.toEqual(
      falha('invalid args `altura` for command `ajustar_painel`: invalid type: null, expected f64'),
    );
    await expect(ponte.nativo.invocar('fechar_painel', { esc: undefined })).rejects.toEqual(
      falha('comando ainda não disponível: fechar_painel'),
    );
    // Handlers for names outside the table are a mistake of the test, caught at once.
    expect(() => instalarPonteFalsa({ comandos: { metricas: () => 1 } as never })).toThrow(
      'ponte falsa: metricas não é um comando da tabela',
    );
    expect(() => ponte.definir('metricas' as never, () => 1)).toThrow('metricas não é um comando da tabela');
  });
});
