import {
  contagemFoco,
  cronometro,
  decorrido,
  foco,
  formatarCronometro,
  lerFoco,
  linhasVoltas,
  mudarTempoFoco,
  padraoCronometro,
  padraoFoco,
  padraoTemporizador,
  passo,
  passosFoco,
  restanteFoco,
  restanteTemporizador,
  segundosAbaixo,
  segundosAcima,
  sessoesHoje,
  temporizador,
  textoDoDia,
  textoDuracao,
  type OpcoesCronometro,
  type OpcoesFoco,
  type OpcoesTemporizador,
} from '../../../../web/src/widgets/temporizadores/logica';

const T0 = Date.parse('2026-05-14T12:00:00Z');
const min = 60_000;

describe('countdown', () => {
  const mudar = (o: OpcoesTemporizador, m: Partial<OpcoesTemporizador>) => ({ ...o, ...m });

  it.each([
    [0, '5:00'],
    [1, '4:59'],
    [1000, '4:59'],
    [1001, '4:58'],
    [5 * min - 999, '0:00'],
    [5 * min - 1, '0:00'],
    [5 * min + 10_000, '0:00'],
  ])('%s ms after the start of 5 minutes shows %s', (ms, texto) => {
    const o = mudar(padraoTemporizador, temporizador.comecar(padraoTemporizador, T0));
    expect(textoDuracao(segundosAbaixo(restanteTemporizador(o, T0 + ms)))).toBe(texto);
  });

  it('shows the full duration when stopped', () => {
    expect(restanteTemporizador({ ...padraoTemporizador, minutos: 60 }, T0)).toBe(60 * min);
    expect(textoDuracao(segundosAbaixo(60 * min))).toBe('1:00:00');
  });

  it('pauses at 3:20 and resumes from 3:20 ten minutes later', () => {
    let o = mudar(padraoTemporizador, temporizador.comecar(padraoTemporizador, T0));
    o = mudar(o, temporizador.pausar(o, T0 + 100_000));
    expect(o).toMatchObject({ fimEm: null, restante: 200_000 });
    const retomada = T0 + 100_000 + 10 * min;
    o = mudar(o, temporizador.comecar(o, retomada));
    expect(o).toMatchObject({ fimEm: retomada + 200_000, restante: null });
    expect(textoDuracao(segundosAbaixo(restanteTemporizador(o, retomada)))).toBe('3:20');
  });

  it('finishes only once the time reads zero, back at full duration', () => {
    const o = mudar(padraoTemporizador, temporizador.comecar(padraoTemporizador, T0));
    expect(temporizador.fim(o, T0 + 5 * min - 1)).toBeNull();
    const fim = temporizador.fim(o, T0 + 5 * min)!;
    expect(fim).toEqual({ fimEm: null, restante: null, acabou: true });
    const depois = mudar(o, fim);
    expect(temporizador.fim(depois, T0 + 6 * min)).toBeNull();
    expect(restanteTemporizador(depois, T0 + 6 * min)).toBe(5 * min);
    expect(temporizador.fim({ ...padraoTemporizador, restante: 0 }, T0)).toBeNull();
  });

  it.each([
    ['zerar', temporizador.zerar(), { fimEm: null, restante: null, acabou: false }],
    ['escolher 10', temporizador.escolher(10), { minutos: 10, fimEm: null, restante: null, acabou: false }],
    ['visto', temporizador.visto(), { acabou: false }],
  ])('%s', (_n, mudanca, esperado) => {
    expect(mudanca).toEqual(esperado);
  });
});

describe('stopwatch', () => {
  const mudar = (o: OpcoesCronometro, m: Partial<OpcoesCronometro>) => ({ ...o, ...m });

  it('counts across pauses', () => {
    let o = mudar(padraoCronometro, cronometro.comecar(padraoCronometro, T0));
    expect(decorrido(o, T0 + 1500)).toBe(1500);
    o = mudar(o, cronometro.pausar(o, T0 + 1500));
    expect(decorrido(o, T0 + 99_000)).toBe(1500);
    o = mudar(o, cronometro.comecar(o, T0 + 100_000));
    expect(decorrido(o, T0 + 100_250)).toBe(1750);
    expect(mudar(o, cronometro.zerar())).toEqual(padraoCronometro);
  });

  it('keeps the last 50 laps, numbered again from 1', () => {
    let o: OpcoesCronometro = { ...padraoCronometro, voltas: Array.from({ length: 50 }, (_, i) => (i + 1) * 1000) };
    o = mudar(o, cronometro.volta(o, 51_000));
    expect(o.voltas).toHaveLength(50);
    expect(o.voltas[0]).toBe(2000);
    const linhas = linhasVoltas(o.voltas);
    expect(linhas[0]).toEqual({ n: 50, parcial: 1000, total: 51_000 });
    expect(linhas[49]).toEqual({ n: 1, parcial: 2000, total: 2000 });
  });

  it.each([
    [59 * min + 59_900, 'pt-BR', '59:59,9'],
    [59 * min + 59_900, 'en-US', '59:59.9'],
    [60 * min, 'pt-BR', '1:00:00'],
    [60 * min + 900, 'en-US', '1:00:00'],
    [0, 'pt-BR', '0:00,0'],
    [65_432, 'en-US', '1:05.4'],
  ])('formatarCronometro(%s, %s) = %s', (ms, locale, texto) => {
    expect(formatarCronometro(ms, locale)).toBe(texto);
  });
});

describe('focus cycle', () => {
  const mudar = (o: OpcoesFoco, m: Partial<OpcoesFoco>) => ({ ...o, ...m });
  const hoje = textoDoDia(T0);

  it.each([
    [0, '25:00'],
    [999, '25:00'],
    [1000, '24:59'],
    [25 * min - 1000, '0:01'],
    [25 * min - 1, '0:01'],
  ])('%s ms into a 25-minute session shows %s (rounded up)', (ms, texto) => {
    const o = mudar(padraoFoco, foco.comecar(padraoFoco, T0));
    expect(textoDuracao(segundosAcima(restanteFoco(o, T0 + ms)))).toBe(texto);
  });

  it('runs a whole cycle of four sessions with breaks and a long break', () => {
    let o: OpcoesFoco = { ...padraoFoco };
    let agora = T0;
    const visto: string[] = [];
    for (let i = 0; i < 9; i++) {
      o = mudar(o, foco.comecar(o, agora));
      agora += totalMin(o) * min;
      o = mudar(o, foco.fim(o, agora)!);
      visto.push(`${o.fase}${contagemFoco(o)}/${o.feitas}`);
      o = mudar(o, foco.visto());
    }
    expect(visto).toEqual([
      'pausa1/1',
      'foco2/1',
      'pausa2/2',
      'foco3/2',
      'pausa3/3',
      'foco4/3',
      'longa4/4',
      'foco1/0',
      'pausa1/1',
    ]);
    expect(o.hoje).toBe(5);
    expect(o.dia).toBe(hoje);

    function totalMin(x: OpcoesFoco) {
      return x[x.fase];
    }
  });

  it('finishes into the next phase, stopped at its full length', () => {
    const o = mudar({ ...padraoFoco, feitas: 3, hoje: 6, dia: hoje }, foco.comecar({ ...padraoFoco, feitas: 3 }, T0));
    expect(foco.fim(o, T0 + 25 * min - 1)).toBeNull();
    const depois = mudar(o, foco.fim(o, T0 + 25 * min)!);
    expect(depois).toMatchObject({ fase: 'longa', feitas: 4, hoje: 7, fimEm: null, restante: null, acabou: true });
    expect(restanteFoco(depois, T0 + 30 * min)).toBe(15 * min);
  });

  it("doesn't count a skipped session for today but advances the cycle", () => {
    const o = { ...padraoFoco, feitas: 1, hoje: 2, dia: hoje, restante: 60_000 };
    expect(foco.pular(o, T0)).toEqual({
      fase: 'pausa',
      feitas: 2,
      hoje: 2,
      dia: hoje,
      fimEm: null,
      restante: null,
      acabou: false,
    });
    expect(foco.pular({ ...o, fase: 'pausa' }, T0)).toMatchObject({ fase: 'foco', feitas: 1 });
    expect(foco.pular({ ...o, fase: 'longa' }, T0)).toMatchObject({ fase: 'foco', feitas: 0 });
  });

  it("starts today's count again on a new day", () => {
    const ontem = textoDoDia(T0 - 24 * 3600_000);
    const o = { ...padraoFoco, hoje: 6, dia: ontem };
    expect(sessoesHoje(o, T0)).toBe(0);
    const fim = foco.fim(mudar(o, foco.comecar(o, T0)), T0 + 25 * min)!;
    expect(fim).toMatchObject({ hoje: 1, dia: hoje });
  });

  it('resets the cycle but keeps the count of today', () => {
    expect(foco.zerarCiclo()).toEqual({ fase: 'foco', feitas: 0, fimEm: null, restante: null, acabou: false });
  });

  it.each([
    [
      { fase: 'pausa', feitas: 0 },
      { fase: 'foco', acabou: false },
    ],
    [
      { fase: 'pausa', feitas: 0, acabou: true, restante: 5 },
      { fase: 'pausa', acabou: true },
    ],
    [{ fase: 'longa', feitas: 2 }, { fase: 'longa' }],
    [undefined, padraoFoco],
  ] as const)('reads %j as %j', (guardadas, esperado) => {
    expect(lerFoco(guardadas as Partial<OpcoesFoco> | undefined)).toMatchObject(esperado);
  });

  it.each([
    [{ fase: 'foco', feitas: 0 }, 1],
    [{ fase: 'foco', feitas: 4 }, 4],
    [{ fase: 'pausa', feitas: 2 }, 2],
    [{ fase: 'longa', feitas: 4 }, 4],
  ] as const)('count of %j is %s', (o, c) => {
    expect(contagemFoco({ ...padraoFoco, ...o })).toBe(c);
  });

  it('option steps clamp, drop a paused remainder of the current phase and cap the done count', () => {
    const [pFoco, pPausa, , pCada] = passosFoco;
    expect(passo(90, pFoco, 1)).toBe(90);
    expect(passo(5, pFoco, -1)).toBe(5);
    expect(passo(1, pPausa, -1)).toBe(1);
    expect(passo(4, pCada, 1)).toBe(5);
    const pausado = { ...padraoFoco, restante: 60_000 };
    expect(mudarTempoFoco(pausado, 'foco', 30)).toEqual({ foco: 30, restante: null });
    expect(mudarTempoFoco(pausado, 'pausa', 10)).toEqual({ pausa: 10 });
    expect(mudarTempoFoco({ ...padraoFoco, cada: 6, feitas: 5 }, 'cada', 3)).toEqual({ cada: 3, feitas: 3 });
    expect(mudarTempoFoco({ ...padraoFoco, cada: 6, feitas: 2 }, 'cada', 3)).toEqual({ cada: 3, feitas: 2 });
  });
});
