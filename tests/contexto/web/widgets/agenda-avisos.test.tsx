// The reminder scheduler: which events get a meeting reminder or a media pause, which holidays an
// eve reminder, the keys that keep a reminder from firing twice, the toasts' texts in both
// languages, and the mounted scheduler handing its list to the back end.
// The machine is in São Paulo: the times below are its wall clock.
process.env.TZ = 'America/Sao_Paulo';

import { h } from 'preact';
import type { Configuracao } from '../../../../web/src/config/tipos';
import type { EventoAgenda } from '../../../../web/src/widgets/agenda/logica-ics';
import { pedidosDeAviso, type PedidoAviso } from '../../../../web/src/widgets/agenda/logica-avisos';
import { avisosDaAgenda, type AvisosAgenda } from '../../../../web/src/widgets/agenda/opcoes';
import { pecaPartilhada } from '../../../../web/src/registro/partilha';
import { idioma, montar } from './ajuda';

const DIA = 86_400_000;
// 2026-03-10 12:00 in São Paulo (UTC−3), the app zone of the pt-BR interface.
const agora = Date.parse('2026-03-10T15:00:00Z');
const hoje = Math.floor(Date.parse('2026-03-10T00:00:00Z') / DIA);
const zoom = 'https://empresa.zoom.us/j/1';
// Tomorrow 09:00 in São Paulo.
const amanha9h = Date.parse('2026-03-11T12:00:00Z');

const evento = (e: Partial<EventoAgenda>): EventoAgenda => ({
  inicio: amanha9h,
  fim: amanha9h + 3_600_000,
  diaInteiro: false,
  titulo: 'Planejamento',
  local: '',
  origem: 'link',
  ...e,
});

function pedidos(
  eventos: EventoAgenda[] | null,
  avisos: Partial<AvisosAgenda> = {},
  config: Partial<Configuracao> = {},
  quando = agora,
): PedidoAviso[] {
  return pedidosDeAviso({
    config: config as Configuracao,
    avisos: { ...avisosDaAgenda({}), ...avisos },
    eventos,
    hoje,
    agora: quando,
  });
}
const tipos = (l: PedidoAviso[]) => l.map((p) => p.aviso.tipo);

beforeEach(() => idioma('pt-BR'));

describe('meeting reminders and media pauses', () => {
  it('with the defaults, a meeting tomorrow at 09:00 gives one reminder with its join caption and link', () => {
    const l = pedidos([evento({ uid: 'u1', link: zoom })]);
    expect(l).toEqual([
      {
        chave: JSON.stringify(['reuniao', ['ical', 'u1', null], amanha9h]),
        aviso: {
          tipo: 'reuniao',
          inicio: amanha9h,
          titulo: 'Planejamento',
          entrar: 'Entrar',
          link: zoom,
          texto: 'Começa às 09:00',
        },
      },
    ]);
    expect(tipos(pedidos([evento({ uid: 'u1', link: zoom })], { pausarMusica: true }))).toEqual(['reuniao', 'pausa']);
    expect(pedidos([evento({ uid: 'u1' })])[0].aviso).not.toHaveProperty('link');
  });

  it.each([
    ['an all-day event', evento({ uid: 'd', diaInteiro: true, link: zoom }), []],
    ['one that started 30 s ago', evento({ uid: 's', inicio: agora - 30_000, link: zoom }), ['pausa']],
    ['one that started 2 min ago', evento({ uid: 's', inicio: agora - 120_000, link: zoom }), []],
    ['one without a link: no pause', evento({ uid: 's' }), ['reuniao']],
  ])('%s', (_, e, esperado) => {
    expect(tipos(pedidos([e], { pausarMusica: true }))).toEqual(esperado);
  });

  it('meeting reminders and the pause both off: the agenda gives nothing', () => {
    expect(pedidos([evento({ uid: 'u', link: zoom })], { reuniao: false, pausarMusica: false })).toEqual([]);
    expect(pedidos(null)).toEqual([]);
  });

  it('each occurrence of a recurring event has its own key; a moved event keeps its occurrence and gets a new key', () => {
    const semana = [
      evento({ uid: 'w', recorrencia: amanha9h }),
      evento({ uid: 'w', recorrencia: amanha9h + 7 * DIA, inicio: amanha9h + 7 * DIA }),
    ];
    const chaves = pedidos(semana).map((p) => p.chave);
    expect(new Set(chaves).size).toBe(2);
    const movida = pedidos([evento({ uid: 'w', recorrencia: amanha9h, inicio: amanha9h + 3_600_000 })])[0].chave;
    expect(JSON.parse(movida)[1]).toEqual(JSON.parse(chaves[0])[1]);
    expect(movida).not.toBe(chaves[0]);
  });

  it('the same occurrence from two calendars keeps the copy with the link', () => {
    const config = {
      opcoesWidgets: {
        agenda: {
          agendas: [
            { id: 'a', nome: 'A', cor: 0 },
            { id: 'b', nome: 'B', cor: 1 },
          ],
        },
      },
    };
    const l = pedidos(
      [evento({ uid: 'x', origem: 'a' }), evento({ uid: 'x', origem: 'b', link: zoom })],
      {},
      config as Partial<Configuracao>,
    );
    expect(l).toHaveLength(1);
    expect(l[0].aviso).toMatchObject({ link: zoom });
  });

  it('events without a uid are known by their visible data, the own events by their id', () => {
    const config = {
      opcoesWidgets: { agenda: { locais: [{ id: 'l1', titulo: 'Dentista', dia: hoje + 1, hora: '15:30' }] } },
    };
    const l = pedidos([evento({ titulo: 'Sem uid', local: 'Sala 2' })], {}, config as Partial<Configuracao>);
    expect(l.map((p) => JSON.parse(p.chave) as unknown[])).toEqual([
      ['reuniao', ['sem-uid', 'link', amanha9h, 'Sem uid', 'Sala 2'], amanha9h],
      ['reuniao', ['local', 'l1'], Date.parse('2026-03-11T18:30:00Z')],
    ]);
  });

  it('hidden calendars give no reminders', () => {
    const config = { opcoesWidgets: { agenda: { ocultas: ['link'] } } };
    expect(pedidos([evento({ uid: 'u' })], {}, config as Partial<Configuracao>)).toEqual([]);
  });
});

describe('holiday eves', () => {
  const comFeriados = {
    cidade: { nome: 'São Paulo', latitude: 0, longitude: 0, uf: 'SP' },
    opcoesWidgets: { agenda: { ocultas: [] } },
  } as unknown as Partial<Configuracao>;

  it('a holiday on day D is announced on D − 1 at 18:00 in the app zone, one optional day off differently', () => {
    // Carnival 2026: Monday 16 and Tuesday 17 February are optional days off; Good Friday is 3 April.
    const l = pedidos(null, { reuniao: false, feriado: true }, comFeriados, Date.parse('2026-02-10T12:00:00Z'));
    const desde = (iso: string) =>
      pedidosDeAviso({
        config: comFeriados as Configuracao,
        avisos: { ...avisosDaAgenda({}), reuniao: false, feriado: true },
        eventos: null,
        hoje: Math.floor(Date.parse(iso) / DIA),
        agora: Date.parse(iso),
      });
    expect(l.every((p) => p.aviso.tipo === 'feriado')).toBe(true);
    const carnaval = desde('2026-02-10T12:00:00Z').find((p) => p.chave.includes('carnavalSegunda'));
    expect(carnaval).toEqual({
      chave: JSON.stringify(['feriado', Date.UTC(2026, 1, 16) / DIA, 'feriado.carnavalSegunda']),
      aviso: {
        tipo: 'feriado',
        inicio: Date.parse('2026-02-15T21:00:00Z'),
        texto: expect.any(String),
        titulo: 'Amanhã é ponto facultativo',
      },
    });
    const sexta = desde('2026-03-20T12:00:00Z').find((p) => p.chave.includes('sextaFeiraSanta'));
    expect(sexta?.aviso).toMatchObject({ titulo: 'Amanhã é feriado', inicio: Date.parse('2026-04-02T21:00:00Z') });
  });

  it('holidays today, past 60 days, hidden or outside Brazil give none', () => {
    const dia = (iso: string) => Math.floor(Date.parse(iso) / DIA);
    const lista = (config: Partial<Configuracao>, iso: string) =>
      pedidosDeAviso({
        config: config as Configuracao,
        avisos: { ...avisosDaAgenda({}), feriado: true },
        eventos: null,
        hoje: dia(iso),
        agora: Date.parse(iso),
      }).map((p) => p.chave);
    expect(lista(comFeriados, '2026-04-21T12:00:00Z').some((c) => c.includes('tiradentes'))).toBe(false);
    // Tiradentes (21 April) is 60 days after 20 February and 61 after the 19th.
    expect(lista(comFeriados, '2026-02-20T12:00:00Z').some((c) => c.includes('tiradentes'))).toBe(true);
    expect(lista(comFeriados, '2026-02-19T12:00:00Z').some((c) => c.includes('tiradentes'))).toBe(false);
    expect(
      lista({ ...comFeriados, opcoesWidgets: { agenda: { ocultas: ['feriados'] } } }, '2026-02-19T12:00:00Z'),
    ).toEqual([]);
    const fora = {
      ...comFeriados,
      cidade: { nome: 'Lisboa', latitude: 0, longitude: 0, pais: 'PT' },
    } as unknown as Partial<Configuracao>;
    expect(lista(fora, '2026-02-19T12:00:00Z')).toEqual([]);
  });
});

it('in English the toasts say "Starts at", "Join" and "Tomorrow is a holiday"', () => {
  idioma('en', 'en-US');
  const [r] = pedidos([evento({ uid: 'u', link: zoom })]);
  expect(r.aviso).toMatchObject({ entrar: 'Join' });
  expect((r.aviso as { texto: string }).texto).toMatch(/^Starts at \d{1,2}:\d{2}/);
  const comFeriados = {
    cidade: { nome: 'x', latitude: 0, longitude: 0, uf: 'SP' },
    opcoesWidgets: { agenda: { ocultas: [] } },
  } as unknown as Configuracao;
  const f = pedidosDeAviso({
    config: comFeriados,
    avisos: { ...avisosDaAgenda({}), feriado: true },
    eventos: null,
    hoje: Math.floor(Date.parse('2026-04-15T00:00:00Z') / DIA),
    agora: Date.parse('2026-04-15T12:00:00Z'),
  });
  expect(f.find((p) => p.chave.includes('tiradentes'))?.aviso).toMatchObject({
    titulo: 'Tomorrow is a holiday',
    texto: 'Tiradentes Day',
  });
});

describe('mounted in the bar', () => {
  afterEach(() => vi.useRealTimers());

  it('sends the sample once and the list on every change, and logs a refused hand-over', async () => {
    vi.useFakeTimers({ now: Date.parse('2026-04-15T12:00:00Z'), toFake: ['Date'] });
    const Agendador = pecaPartilhada('AgendadorAvisos');
    expect(Agendador).toBeDefined();
    const config = {
      cidade: { nome: 'x', latitude: 0, longitude: 0, uf: 'SP' },
      opcoesWidgets: { agenda: { ocultas: [], avisos: { reuniao: false, feriado: true } } },
    } as unknown as Configuracao;
    const listas: unknown[] = [];
    const exemplos: unknown[] = [];
    const logs: unknown[] = [];
    let recusar = false;
    const m = await montar(h(Agendador!, { config }), config, {
      programar_avisos_agenda: (a) => {
        listas.push(a.pedidos);
        if (recusar) throw new Error('sending on a closed channel');
        return null;
      },
      agenda_aviso_teste: (a) => (exemplos.push(a), null),
      widget_log: (a) => (logs.push(a), null),
    });
    expect(m.el.innerHTML).toBe('');
    expect(exemplos).toEqual([
      { titulo: 'Reunião de exemplo', texto: expect.stringMatching(/^Começa às \d{2}:\d{2}$/), entrar: 'Entrar' },
    ]);
    expect(listas).toHaveLength(1);
    expect((listas[0] as PedidoAviso[]).map((p) => p.aviso.tipo)).toEqual(expect.arrayContaining(['feriado']));

    // Holidays turned off: an empty list is still sent; refused, it is logged.
    recusar = true;
    const semFeriados = {
      ...config,
      opcoesWidgets: { agenda: { ocultas: [], avisos: { reuniao: false, feriado: false } } },
    } as Configuracao;
    const { render } = await import('preact');
    const { act } = await import('preact/test-utils');
    await act(async () => render(h(Agendador!, { config: semFeriados }), m.el));
    for (let i = 0; i < 20; i++) await act(async () => await Promise.resolve());
    expect(listas.at(-1)).toEqual([]);
    expect(logs).toContainEqual({ widget: 'agenda', nivel: 'aviso', msg: 'Falha ao programar os avisos da agenda.' });
    expect(exemplos).toHaveLength(1);
    m.desmontar();
  });
});
