import { act } from 'preact/test-utils';
import type { Configuracao } from '../../../web/src/config/tipos';
import { historicoDeValores, useConsulta, type Aviso, type Consulta } from '../../../web/src/leitura/consulta';
import { erroParaLog } from '../../../web/src/leitura/erros';
import { ErroDoComando, tipoDoComando } from '../../../web/src/ponte';
import { lerWidget, recarregarWidget, useLeitura, type Leitura } from '../../../web/src/leitura/leitura';
import type { ContextoBusca } from '../../../web/src/leitura/tipos';
import { adiada, esperar, limparMontados, montar, prepararPonte } from './ajuda';

const T0 = Date.UTC(2026, 0, 10, 12, 0, 0);

beforeEach(() => {
  vi.useFakeTimers({ now: T0 });
});
afterEach(() => {
  limparMontados();
  vi.useRealTimers();
});

type Buscar = (ctx: ContextoBusca) => Promise<unknown>;
const widget = (buscar: Buscar, extra: Record<string, unknown> = {}) => ({
  id: 'clima',
  opcoesPadrao: {},
  buscar,
  ...extra,
});

let leitura: Leitura;
function Leitor({ w, config, ativo }: { w: ReturnType<typeof widget>; config: Configuracao; ativo?: boolean }) {
  leitura = useLeitura(w, config, ativo);
  return null;
}

async function avancar(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function respostaHttp(
  antigo = false,
  obtidoEmSeg = T0 / 1000,
  erro: string | null = null,
  tipoDoErro: string | null = null,
) {
  return { corpo: '{"temp":21}', obtidoEm: obtidoEmSeg, antigo, erro, tipoDoErro };
}

describe('reading schedule', () => {
  it.each([
    [60, 'antigo', 60],
    [1800, 'antigo', 90],
    [1800, 'novo', 1800],
    [10, 'novo', 30],
    [undefined, 'novo', 900],
    [1800, 'falha', 90],
    [60, 'falha', 60],
  ] as const)('intervaloSeg %s after a %s read waits %d s', async (intervaloSeg, resultado, espera) => {
    prepararPonte({
      comandos: {
        widget_http: () =>
          resultado === 'falha' ? Promise.reject('sem conexão') : respostaHttp(resultado === 'antigo'),
        widget_log: () => null,
      },
    });
    const buscar = vi.fn((ctx: ContextoBusca) => ctx.json('https://x/', { validadeSeg: 60 }));
    montar(<Leitor w={widget(buscar, { intervaloSeg })} config={{}} />);
    await esperar();
    expect(buscar).toHaveBeenCalledTimes(1);
    await avancar(espera * 1000 - 1);
    expect(buscar).toHaveBeenCalledTimes(1);
    await avancar(1);
    expect(buscar).toHaveBeenCalledTimes(2);
  });

  it('keeps the data of the last good read beside the error of a failed one', async () => {
    let falhar = false;
    const ponte = prepararPonte({
      comandos: {
        widget_http: (a) =>
          falhar && a.url === 'https://b/' ? Promise.reject('o servidor respondeu 503: corpo') : respostaHttp(),
        widget_log: () => null,
      },
    });
    const buscar = async (ctx: ContextoBusca) => {
      const a = await ctx.json('https://a/', { validadeSeg: 60 });
      const b = await ctx.json('https://b/', { validadeSeg: 60 });
      return [a, b];
    };
    montar(<Leitor w={widget(buscar, { id: 'github', intervaloSeg: 60 })} config={{}} />);
    await esperar(10);
    expect(leitura).toMatchObject({ dados: [{ temp: 21 }, { temp: 21 }], erro: null, carregando: false });
    falhar = true;
    await avancar(60_000);
    expect(leitura).toMatchObject({
      dados: [{ temp: 21 }, { temp: 21 }],
      erro: 'o servidor respondeu 503: corpo',
      carregando: false,
    });
    expect(ponte.chamadasDe('widget_log')).toEqual([
      { widget: 'github', nivel: 'aviso', msg: 'busca falhou: consulta' },
    ]);
  });

  it('logs a failure that repeats at each retry once, a new one again, and the count when reads work again', async () => {
    const respostas = [
      'sem conexão',
      'sem conexão',
      'sem conexão',
      'o servidor respondeu 503',
      'sem conexão',
      null,
      'sem conexão',
    ];
    const ponte = prepararPonte({
      comandos: {
        widget_http: () => {
          const r = respostas.shift();
          return r ? Promise.reject(r) : respostaHttp();
        },
        widget_log: () => null,
      },
    });
    const buscar = (ctx: ContextoBusca) => ctx.json('https://x/', { validadeSeg: 60 });
    montar(<Leitor w={widget(buscar, { intervaloSeg: 60 })} config={{}} />);
    await esperar();
    for (let i = 0; i < 6; i++) await avancar(60_000);
    expect(respostas).toEqual([]);
    expect(ponte.chamadasDe('widget_log')).toEqual([
      { widget: 'clima', nivel: 'aviso', msg: 'busca falhou: sem conexão' },
      { widget: 'clima', nivel: 'aviso', msg: 'busca falhou: o servidor respondeu 503' },
      { widget: 'clima', nivel: 'aviso', msg: 'busca falhou: sem conexão' },
      { widget: 'clima', nivel: 'info', msg: 'busca voltou a responder depois de 5 falhas seguidas' },
      { widget: 'clima', nivel: 'aviso', msg: 'busca falhou: sem conexão' },
    ]);
  });

  it('ignores a late answer after a restart and after the view went away', async () => {
    const respostas: ReturnType<typeof adiada>[] = [];
    prepararPonte({ comandos: { widget_log: () => null } });
    const buscar = () => {
      const d = adiada();
      respostas.push(d);
      return d.promessa;
    };
    const m = montar(<Leitor w={widget(buscar)} config={{}} />);
    await esperar();
    expect(leitura.carregando).toBe(true);
    act(() => leitura.tentarDeNovo());
    await esperar();
    expect(respostas).toHaveLength(2);
    respostas[0].resolver('velho');
    await esperar();
    expect(leitura.dados).toBeNull();
    respostas[1].resolver('novo');
    await esperar();
    expect(leitura.dados).toBe('novo');
    m.desmontar();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('leaves no timer and applies nothing after unmount', async () => {
    const d = adiada();
    prepararPonte();
    const m = montar(<Leitor w={widget(() => d.promessa)} config={{}} />);
    await esperar();
    const antes = leitura;
    m.desmontar();
    d.resolver('tarde');
    await esperar();
    expect(vi.getTimerCount()).toBe(0);
    expect(leitura).toBe(antes);
  });

  it('reads again at once when the widget account changes, and only for that widget', async () => {
    const ponte = prepararPonte();
    const buscar = vi.fn(async () => 1);
    montar(<Leitor w={widget(buscar)} config={{}} />);
    await esperar();
    act(() => ponte.dispararEvento('conta-conectada', 'outro'));
    await esperar();
    expect(buscar).toHaveBeenCalledTimes(1);
    act(() => ponte.dispararEvento('conta-conectada', 'clima'));
    await esperar();
    expect(buscar).toHaveBeenCalledTimes(2);
  });

  it('starts over on a new dependency, not on an unrelated setting', async () => {
    prepararPonte();
    const buscar = vi.fn(async (ctx: ContextoBusca) => ctx.config.cidade?.nome);
    const w = widget(buscar, { dependeDe: (c: Configuracao) => c.cidade });
    const m = montar(
      <Leitor w={w} config={{ cidade: { nome: 'recife', latitude: -8, longitude: -34.9 }, tema: 'claro' }} />,
    );
    await esperar();
    expect(leitura.dados).toBe('recife');
    const { el } = m;
    const { render } = await import('preact');
    act(() =>
      render(
        <Leitor w={w} config={{ cidade: { nome: 'recife', latitude: -8, longitude: -34.9 }, tema: 'escuro' }} />,
        el,
      ),
    );
    await esperar();
    expect(buscar).toHaveBeenCalledTimes(1);
    const d = adiada();
    buscar.mockImplementationOnce(() => d.promessa as never);
    act(() =>
      render(
        <Leitor w={w} config={{ cidade: { nome: 'lisboa', latitude: 38.7, longitude: -9.1 }, tema: 'escuro' }} />,
        el,
      ),
    );
    expect(leitura.dados).toBeNull();
    d.resolver('lisboa');
    await esperar();
    expect([leitura.dados, buscar.mock.calls.length]).toEqual(['lisboa', 2]);
  });

  it('reads nothing while inactive or without a reader', async () => {
    const ponte = prepararPonte();
    const buscar = vi.fn(async () => 1);
    montar(<Leitor w={widget(buscar)} config={{}} ativo={false} />);
    montar(<Leitor w={{ id: 'sem', opcoesPadrao: {} } as never} config={{}} />);
    await avancar(3_600_000);
    expect(buscar).not.toHaveBeenCalled();
    expect(ponte.chamadas).toEqual([]);
  });
});

describe('one read', () => {
  it('reports the oldest answer time, staleness and the first service error of account widgets', async () => {
    const ponte = prepararPonte({
      comandos: {
        widget_http: (a) =>
          a.url === 'https://velho/'
            ? respostaHttp(true, T0 / 1000 - 3600, 'o servidor respondeu 429 (limite)', 'limite')
            : respostaHttp(false, T0 / 1000 - 60),
      },
    });
    const buscar = async (ctx: ContextoBusca) => {
      await ctx.texto('https://novo/', { validadeSeg: 60, revalidarDesde: 5 });
      return ctx.json('https://velho/', { validadeSeg: 60, segredo: 'chave' });
    };
    const conta = await lerWidget(widget(buscar, { id: 'stripe' }), {}, {});
    expect(conta).toMatchObject({
      atualizadoEm: T0 - 3_600_000,
      antigo: true,
      erro: 'o servidor respondeu 429 (limite)',
      dados: { temp: 21 },
    });
    // The kept copy's failure keeps its kind, for the view to tell it apart.
    expect(tipoDoComando(conta.falha)).toBe('limite');
    const outro = await lerWidget(widget(buscar), {}, {});
    expect(outro.erro).toBeNull();
    // The reader owns revalidarDesde: a plain read sends none.
    expect(ponte.chamadasDe('widget_http')[0]).toMatchObject({
      url: 'https://novo/',
      revalidarDesde: null,
      segredo: null,
      validar: false,
      corpo: null,
    });
    expect(ponte.chamadasDe('widget_http')[1]).toMatchObject({ urlSegredo: null, segredo: 'chave' });
  });

  it('without any network call reports the moment it ended', async () => {
    prepararPonte();
    const r = await lerWidget(
      widget(async () => 'local'),
      {},
      {},
    );
    expect(r.atualizadoEm).toBe(T0);
  });

  it.each([
    [undefined, /JSON|Unexpected|token/i],
    ['chave', /^resposta inválida do servidor$/],
  ])('a body that is not JSON fails (secret %s)', async (segredo, erro) => {
    prepararPonte({
      comandos: { widget_http: () => ({ corpo: 'segredo=abc123 <html>', obtidoEm: 1, antigo: false, erro: null }) },
    });
    const r = lerWidget(
      widget((ctx) => ctx.post('https://x/', { a: 1 }, { validadeSeg: 1, segredo })),
      {},
      {},
    );
    await expect(r).rejects.toThrow(erro);
  });

  it('a forced re-read skips older cache entries and tells every window, even when it fails', async () => {
    const ponte = prepararPonte({ comandos: { widget_http: () => Promise.reject('sem conexão') } });
    const w = widget((ctx) => ctx.json('https://x/', { validadeSeg: 60, revalidarDesde: 1 }));
    await expect(recarregarWidget(w, {})).rejects.toThrow(/^sem conexão$/);
    expect(ponte.chamadasDe('widget_http')[0].revalidarDesde).toBe(T0 / 1000);
    expect(ponte.emitidos).toEqual([{ evento: 'conta-conectada', payload: 'clima', alvo: null }]);
  });

  it.each([
    [
      new ErroDoComando('o servidor respondeu 401 (chave inválida)', 'credencial'),
      'o servidor respondeu 401 (chave inválida)',
    ],
    [new ErroDoComando('recusado (403)', 'credencial'), 'recusado (403)'],
    ['perfil não encontrado', 'perfil não encontrado'],
    [new ErroDoComando('sem conexão com a internet', 'rede'), 'rede'],
    [new ErroDoComando('conta não conectada', 'credencial'), 'conta não conectada'],
    [new ErroDoComando('o servidor respondeu 502 com {"token":"abc"}', 'falha'), 'consulta'],
    ['algo estranho: abc123', 'consulta'],
  ])('logs the failure %s as %s', (falha, log) => {
    expect(erroParaLog(falha)).toBe(log);
  });
});

describe('polling a command', () => {
  // Any declared command with one text argument does; the fake's answers are markers of any type.
  let consulta: Consulta<unknown>;
  // Each call waits until the test settles it.
  function ponteDeChamadasAdiadas() {
    const pendentes: ReturnType<typeof adiada>[] = [];
    const ponte = prepararPonte({
      comandos: {
        conexoes_ajustes: () => {
          const d = adiada();
          pendentes.push(d);
          return d.promessa;
        },
      },
    });
    return { pendentes, ponte };
  }
  function Sonda({
    args = { qual: '-' },
    periodo = 1000,
    aoFalhar,
  }: {
    args?: { qual: string };
    periodo?: number | Aviso;
    aoFalhar?: (e: unknown) => void;
  }) {
    consulta = useConsulta('conexoes_ajustes', args, periodo, aoFalhar) as Consulta<unknown>;
    return null;
  }

  it('ignores a refresh while a call runs; between polls it polls at once and moves the next one', async () => {
    const { pendentes, ponte } = ponteDeChamadasAdiadas();
    montar(<Sonda />);
    await esperar();
    act(() => consulta.atualizar());
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(1);
    pendentes[0].resolver(7);
    await esperar();
    expect([consulta.valor, consulta.lidoEm]).toEqual([7, T0]);
    await avancar(400);
    act(() => consulta.atualizar());
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(2);
    pendentes[1].resolver(8);
    await esperar();
    await avancar(999);
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(2);
    await avancar(1);
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(3);
  });

  it('with an event instead of a period, reads at start and at each event, one more when it came mid-read', async () => {
    const { pendentes, ponte } = ponteDeChamadasAdiadas();
    const m = montar(<Sonda periodo={{ aviso: 'som-mudou' }} />);
    await esperar();
    pendentes[0].resolver(1);
    await esperar();
    await avancar(60_000);
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(1);
    act(() => ponte.dispararEvento('som-mudou'));
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(2);
    // Two events while that read runs: it may predate them, so one more read follows it, not two.
    act(() => ponte.dispararEvento('som-mudou'));
    act(() => ponte.dispararEvento('som-mudou'));
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(2);
    pendentes[1].resolver(2);
    await esperar();
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(3);
    pendentes[2].resolver(3);
    await esperar();
    expect(consulta.valor).toBe(3);
    // Another event is not this query's; after the view is gone its event reads nothing.
    act(() => ponte.dispararEvento('midia-mudou'));
    m.desmontar();
    act(() => ponte.dispararEvento('som-mudou'));
    await avancar(60_000);
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(3);
  });

  it('an event that carries the answer is taken as a read, and a read on its way when it came is dropped', async () => {
    const { pendentes, ponte } = ponteDeChamadasAdiadas();
    const m = montar(<Sonda periodo={{ aviso: 'medidas-mudou', comValor: true }} />);
    await esperar();
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(1);
    act(() => ponte.dispararEvento('medidas-mudou', 7));
    await esperar();
    expect(consulta.valor).toBe(7);
    // The older answer lands after the event's: the event's stays.
    pendentes[0].resolver(1);
    await esperar();
    expect(consulta.valor).toBe(7);
    act(() => ponte.dispararEvento('medidas-mudou', 8));
    await avancar(60_000);
    expect(consulta.valor).toBe(8);
    expect(ponte.chamadasDe('conexoes_ajustes')).toHaveLength(1);
    m.desmontar();
  });

  it('regular polls fall on multiples of the period, whenever each view started', async () => {
    const instantes: Record<string, number[]> = {};
    prepararPonte({
      comandos: {
        conexoes_ajustes: (a) => {
          (instantes[String(a.qual)] ??= []).push(Date.now() - T0);
          return 1;
        },
      },
    });
    montar(<Sonda args={{ qual: 'a' }} periodo={2000} />);
    await avancar(700);
    montar(<Sonda args={{ qual: 'b' }} periodo={2000} />);
    await avancar(4000);
    expect(instantes).toEqual({ a: [0, 2000, 4000], b: [700, 2000, 4000] });
  });

  it('keeps the value through failures and through new arguments until their first answer', async () => {
    const respostas = new Map<string, ReturnType<typeof adiada>>();
    prepararPonte({
      comandos: {
        conexoes_ajustes: (a) => {
          const d = adiada();
          respostas.set(String(a.qual), d);
          return d.promessa;
        },
      },
    });
    const m = montar(<Sonda args={{ qual: 'a' }} />);
    await esperar();
    respostas.get('a')!.resolver(1);
    await esperar();
    await avancar(1000);
    respostas.get('a')!.rejeitar('falhou');
    await esperar();
    expect(consulta.valor).toBe(1);
    const { render } = await import('preact');
    act(() => render(<Sonda args={{ qual: 'b' }} />, m.el));
    await esperar();
    expect(consulta.valor).toBe(1);
    respostas.get('b')!.resolver(2);
    await esperar();
    expect(consulta.valor).toBe(2);
  });

  it('hands each failure to the latest callback without restarting the polls, and none after unmount', async () => {
    const { pendentes, ponte } = ponteDeChamadasAdiadas();
    const [primeira, segunda] = [vi.fn(), vi.fn()];
    const m = montar(<Sonda aoFalhar={primeira} />);
    await esperar();
    const { render } = await import('preact');
    act(() => render(<Sonda aoFalhar={segunda} />, m.el));
    pendentes[0].rejeitar(new ErroDoComando('sem microfone', 'ausente'));
    await esperar();
    expect([primeira.mock.calls, segunda.mock.calls, ponte.chamadasDe('conexoes_ajustes').length]).toEqual([
      [],
      [[new ErroDoComando('sem microfone', 'ausente')]],
      1,
    ]);
    expect(consulta.tipoDaFalha).toBe('ausente');
    await avancar(1000);
    pendentes[1].resolver(3);
    await esperar();
    await avancar(1000);
    act(() => render(null, m.el));
    pendentes[2].rejeitar('tarde');
    await esperar();
    expect([consulta.valor, segunda.mock.calls]).toEqual([3, [[new ErroDoComando('sem microfone', 'ausente')]]]);
  });

  it.each([
    ['a view that does not read the time of the read renders only for a changed answer', false, 3],
    ['a view that reads the time of the read renders at every read', true, 5],
  ])('%s', async (_, leCarimbo, renders) => {
    const respostas = [{ a: 1 }, { a: 1 }, { a: 2 }, { a: 2 }];
    let i = 0;
    prepararPonte({ comandos: { conexoes_ajustes: () => respostas[Math.min(i++, respostas.length - 1)] } });
    let n = 0;
    const valores: unknown[] = [];
    function Contador() {
      const c = useConsulta('conexoes_ajustes', { qual: '-' }, 1000);
      n++;
      if (leCarimbo) void c.lidoEm;
      valores.push(c.valor);
      return null;
    }
    montar(<Contador />);
    await esperar();
    // One period at a time: a render asked for within one act is flushed once at its end.
    for (let k = 0; k < 3; k++) await avancar(1000);
    expect(i).toBe(4);
    expect(n).toBe(renders);
    // The unchanged answer left the first object in place.
    expect(valores.at(-1)).toEqual({ a: 2 });
    expect(valores.filter((v) => JSON.stringify(v) === '{"a":1}').every((v, _, l) => v === l[0])).toBe(true);
  });

  it('keeps one history point per new stamp, at most n', () => {
    let hist: number[] = [];
    function H({ v, t }: { v: number | null; t: number }) {
      hist = historicoDeValores(v, t, 3);
      return null;
    }
    prepararPonte();
    const m = montar(<H v={null} t={0} />);
    const passos: [number | null, number][] = [
      [1, 1],
      [1, 1],
      [2, 2],
      [3, 3],
      [4, 4],
      [null, 5],
    ];
    return (async () => {
      const { render } = await import('preact');
      for (const [v, t] of passos) act(() => render(<H v={v} t={t} />, m.el));
      expect(hist).toEqual([2, 3, 4]);
    })();
  });
});
