// The calendar engine over small feeds: lines, zones (IANA, Windows, vendor prefix, the feed's
// own definition, unknown), floating and all-day values, recurrence rules and their caps,
// exclusions and moved or cancelled occurrences, meeting links, and a feed that is not one.
// The machine is in São Paulo: the times below are its wall clock.
process.env.TZ = 'America/Sao_Paulo';

import { aplicarIdioma, escolherIdioma } from '../../../../web/src/idioma';
import {
  LIMITE_TRABALHO_FEED,
  avisoAgendaTrabalhosa,
  lerCalendarioIcs,
  servicoDaReuniao,
  type EventoAgenda,
} from '../../../../web/src/widgets/agenda/logica-ics';
import { ErroDoComando } from '../../../../web/src/ponte';
import { fusosWindows } from '../../../../web/src/widgets/agenda/logica-fusos';
import { pareceCalendario, tipoDaFalha } from '../../../../web/src/widgets/agenda/logica-leitura';

beforeAll(() => aplicarIdioma(escolherIdioma('pt-BR', { interface: 'pt-BR', formato: 'pt-BR' })));

const feed = (...eventos: string[]) => ['BEGIN:VCALENDAR', 'VERSION:2.0', ...eventos, 'END:VCALENDAR'].join('\r\n');
const ev = (...linhas: string[]) => ['BEGIN:VEVENT', ...linhas, 'END:VEVENT'].join('\r\n');
const iso = (ms: number) => new Date(ms).toISOString().replace('.000Z', 'Z');
const ler = (texto: string, de = '2026-01-01T00:00:00Z', ate = '2027-01-01T00:00:00Z') => {
  const avisos: string[] = [];
  const r = lerCalendarioIcs(texto, Date.parse(de), Date.parse(ate), (a) => avisos.push(a));
  return { r, avisos, inicios: r.map((e: EventoAgenda) => iso(e.inicio)) };
};

describe('lines, texts and values', () => {
  it('unfolds lines, unescapes texts, skips alarms and gives untitled events a title', () => {
    const { r } = ler(
      feed(
        ev(
          'UID:a',
          'DTSTART:20260310T130000Z',
          'DTEND:20260310T140000Z',
          'SUMMARY:Reunião de\r\n\t planejamento\\, Q1\\nfinal',
          'BEGIN:VALARM',
          'DESCRIPTION:alarme',
          'TRIGGER:-PT10M',
          'END:VALARM',
        ),
        ev('DTSTART:20260311T130000Z', 'SUMMARY:'),
        ev('SUMMARY:sem início'),
      ),
    );
    expect(r.map((e) => e.titulo)).toEqual(['Reunião de planejamento, Q1 final', '(sem título)']);
    expect(r[0]).toMatchObject({ uid: 'a', fim: Date.parse('2026-03-10T14:00:00Z'), diaInteiro: false });
    expect(r[0]).not.toHaveProperty('recorrencia');
    expect(r[1]).not.toHaveProperty('uid');
    expect(r[1].fim).toBe(r[1].inicio);
  });

  it.each([
    ['IANA zone', 'DTSTART;TZID=America/New_York:20260310T090000', '2026-03-10T13:00:00Z'],
    ['Windows name in any case', 'DTSTART;TZID="w. EUROPE standard time":20260310T090000', '2026-03-10T08:00:00Z'],
    ['vendor prefix', 'DTSTART;TZID=/citadel.org/20190914_1/America/New_York:20260310T090000', '2026-03-10T13:00:00Z'],
    ['UTC', 'DTSTART:20260310T090000Z', '2026-03-10T09:00:00Z'],
    ['floating: the app zone', 'DTSTART:20260310T090000', '2026-03-10T12:00:00Z'],
    ['skipped hour moves forward', 'DTSTART;TZID=America/New_York:20260308T023000', '2026-03-08T07:30:00Z'],
    ['repeated hour: the earlier instant', 'DTSTART;TZID=America/New_York:20261101T013000', '2026-11-01T05:30:00Z'],
  ])('%s', (_, linha, esperado) => {
    const { inicios, avisos } = ler(feed(ev('UID:z', linha, 'SUMMARY:x')));
    expect(inicios).toEqual([esperado]);
    expect(avisos).toEqual([]);
  });

  it('a zone defined only in the feed uses its definition; an unknown one warns once and uses the app zone', () => {
    const vtz = [
      'BEGIN:VTIMEZONE',
      'TZID:Hora de Marte',
      'BEGIN:STANDARD',
      'DTSTART:19700101T000000',
      'TZOFFSETFROM:+0500',
      'TZOFFSETTO:+0500',
      'END:STANDARD',
      'END:VTIMEZONE',
    ].join('\r\n');
    const { inicios, avisos } = ler(
      feed(
        vtz,
        ev('UID:m', 'DTSTART;TZID=hora de marte:20260310T100000', 'SUMMARY:m'),
        ev('UID:u1', 'DTSTART;TZID=Fuso/Inexistente:20260311T100000', 'SUMMARY:u1'),
        ev('UID:u2', 'DTSTART;TZID=Fuso/Inexistente:20260312T100000', 'SUMMARY:u2'),
      ),
    );
    expect(inicios).toEqual(['2026-03-10T05:00:00Z', '2026-03-11T13:00:00Z', '2026-03-12T13:00:00Z']);
    expect(avisos).toEqual(['Fuso iCal desconhecido ou sem definição utilizável. Usando o fuso do app.']);
  });

  it('all-day events last a day without DTEND and end at local midnight across a clock change', () => {
    // A machine in Lisbon, whose clock moves forward on 29 March.
    process.env.TZ = 'Europe/Lisbon';
    try {
      const { r } = ler(
        feed(
          ev('UID:d1', 'DTSTART;VALUE=DATE:20260328', 'DTEND;VALUE=DATE:20260330', 'SUMMARY:Fim de semana'),
          ev('UID:d2', 'DTSTART;VALUE=DATE:20260310', 'SUMMARY:Dia'),
        ),
      );
      expect(r.map((e) => [e.diaInteiro, iso(e.inicio), iso(e.fim)])).toEqual([
        [true, '2026-03-10T00:00:00Z', '2026-03-11T00:00:00Z'],
        [true, '2026-03-28T00:00:00Z', '2026-03-29T23:00:00Z'],
      ]);
    } finally {
      process.env.TZ = 'America/Sao_Paulo';
    }
  });

  it('a malformed feed yields nothing, and the reader tells a calendar from a page', () => {
    expect(ler('<html><body>BEGIN:VEVENT</body></html>').r).toEqual([]);
    expect(ler(feed(ev('DTSTART:2026-03-10', 'SUMMARY:x'), 'BEGIN:VEVENT\r\nDTSTART:20260310T100000Z')).r).toEqual([]);
    expect(pareceCalendario(feed())).toBe(true);
    expect(pareceCalendario('<!doctype html><html></html>')).toBe(false);
    expect(pareceCalendario('begin:vcalendar\nEND:VCALENDAR\n')).toBe(true);
  });

  it.each([
    // A feed's failure is filed by the back end's kind, whatever its words.
    [new ErroDoComando('o servidor respondeu 401', 'credencial'), 'agenda-acesso'],
    [new ErroDoComando('proibido', 'permissao'), 'agenda-acesso'],
    [new ErroDoComando('não há nada aqui', 'recurso'), 'agenda-link'],
    [new ErroDoComando('o servidor respondeu 404'), 'agenda-consulta'],
    [new ErroDoComando('sem conexão', 'rede'), 'agenda-consulta'],
    [new Error('agenda-formato'), 'agenda-formato'],
  ])('a feed that fails with %s is %s', (erro, tipo) => {
    expect(tipoDaFalha(erro)).toBe(tipo);
  });

  it('the Windows table comes from CLDR', () => {
    expect(fusosWindows.get('e. south america standard time')).toBe('America/Sao_Paulo');
    expect(fusosWindows.get('utc')).toBe('Etc/UTC');
    expect(fusosWindows.size).toBeGreaterThan(130);
  });
});

describe('recurrence', () => {
  const semana = (regra: string, inicio = '20260302T100000Z', ...extra: string[]) =>
    ler(
      feed(
        ev(
          'UID:r',
          `DTSTART:${inicio}`,
          'DTEND:' + inicio.replace('T10', 'T11'),
          `RRULE:${regra}`,
          'SUMMARY:r',
          ...extra,
        ),
      ),
      '2026-01-01T00:00:00Z',
      '2026-06-01T00:00:00Z',
    );

  it.each([
    [
      'COUNT',
      'FREQ=DAILY;COUNT=3',
      '20260302T100000Z',
      ['2026-03-02T10:00:00Z', '2026-03-03T10:00:00Z', '2026-03-04T10:00:00Z'],
    ],
    [
      'UNTIL as a date includes that date',
      'FREQ=DAILY;UNTIL=20260304',
      '20260302T100000Z',
      ['2026-03-02T10:00:00Z', '2026-03-03T10:00:00Z', '2026-03-04T10:00:00Z'],
    ],
    [
      'weekly BYDAY',
      'FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4',
      '20260302T100000Z',
      ['2026-03-02T10:00:00Z', '2026-03-04T10:00:00Z', '2026-03-09T10:00:00Z', '2026-03-11T10:00:00Z'],
    ],
    [
      'BYMONTHDAY',
      'FREQ=MONTHLY;BYMONTHDAY=15,-1;COUNT=4',
      '20260302T100000Z',
      ['2026-03-15T10:00:00Z', '2026-03-31T10:00:00Z', '2026-04-15T10:00:00Z', '2026-04-30T10:00:00Z'],
    ],
    [
      'last Friday',
      'FREQ=MONTHLY;BYDAY=-1FR;COUNT=3',
      '20260302T100000Z',
      ['2026-03-27T10:00:00Z', '2026-04-24T10:00:00Z', '2026-05-29T10:00:00Z'],
    ],
    [
      'last weekday',
      'FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=3',
      '20260302T100000Z',
      ['2026-03-31T10:00:00Z', '2026-04-30T10:00:00Z', '2026-05-29T10:00:00Z'],
    ],
    [
      'the 31st skips short months',
      'FREQ=MONTHLY;COUNT=2',
      '20260331T100000Z',
      ['2026-03-31T10:00:00Z', '2026-05-31T10:00:00Z'],
    ],
    ['second Sunday of March', 'FREQ=YEARLY;BYMONTH=3;BYDAY=2SU', '20260302T100000Z', ['2026-03-08T10:00:00Z']],
    ['an hourly rule yields its start', 'FREQ=HOURLY;COUNT=5', '20260302T100000Z', ['2026-03-02T10:00:00Z']],
  ])('%s', (_, regra, inicio, esperado) => {
    expect(semana(regra, inicio).inicios).toEqual(esperado);
  });

  it('WKST changes which weeks a fortnightly rule started on a Sunday falls in', () => {
    // From Monday, the Sunday start belongs to the week of 23 Feb: the next weeks are 9 and 23 March.
    expect(semana('FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=4', '20260301T100000Z').inicios).toEqual([
      '2026-03-09T10:00:00Z',
      '2026-03-11T10:00:00Z',
      '2026-03-23T10:00:00Z',
      '2026-03-25T10:00:00Z',
    ]);
    expect(semana('FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;WKST=SU;COUNT=4', '20260301T100000Z').inicios).toEqual([
      '2026-03-02T10:00:00Z',
      '2026-03-04T10:00:00Z',
      '2026-03-16T10:00:00Z',
      '2026-03-18T10:00:00Z',
    ]);
  });

  it('a weekly meeting keeps its wall time across a daylight-saving change', () => {
    const { inicios } = ler(
      feed(ev('UID:w', 'DTSTART;TZID=Europe/Berlin:20260319T090000', 'RRULE:FREQ=WEEKLY;COUNT=3', 'SUMMARY:w')),
    );
    expect(inicios).toEqual(['2026-03-19T08:00:00Z', '2026-03-26T08:00:00Z', '2026-04-02T07:00:00Z']);
  });

  it('EXDATE removes one occurrence; a moved one replaces it with its instant; a cancelled one removes it', () => {
    const { r } = ler(
      feed(
        ev(
          'UID:s',
          'DTSTART;TZID=America/Sao_Paulo:20260302T100000',
          'DTEND;TZID=America/Sao_Paulo:20260302T110000',
          'RRULE:FREQ=DAILY;COUNT=5',
          'EXDATE;TZID=America/Sao_Paulo:20260303T100000',
          'RDATE:20260310T130000Z',
          'SUMMARY:s',
        ),
        ev(
          'UID:s',
          'RECURRENCE-ID;TZID=America/Sao_Paulo:20260304T100000',
          'DTSTART;TZID=America/Sao_Paulo:20260304T150000',
          'DTEND;TZID=America/Sao_Paulo:20260304T160000',
          'SUMMARY:s movida',
        ),
        ev('UID:s', 'RECURRENCE-ID;TZID=America/Sao_Paulo:20260305T100000', 'STATUS:CANCELLED'),
      ),
    );
    expect(r.map((e) => [iso(e.inicio), e.titulo, e.recorrencia === undefined ? null : iso(e.recorrencia)])).toEqual([
      ['2026-03-02T13:00:00Z', 's', '2026-03-02T13:00:00Z'],
      ['2026-03-04T18:00:00Z', 's movida', '2026-03-04T13:00:00Z'],
      ['2026-03-06T13:00:00Z', 's', '2026-03-06T13:00:00Z'],
      ['2026-03-10T13:00:00Z', 's', '2026-03-10T13:00:00Z'],
    ]);
  });

  it('a daily rule from ten years ago reaches today; with COUNT=5000 it stops at its 3,000th', () => {
    const desde = 'DTSTART:20160101T100000Z';
    const janela = ['2026-03-10T00:00:00Z', '2026-03-11T00:00:00Z'] as const;
    expect(ler(feed(ev('UID:l', desde, 'RRULE:FREQ=DAILY', 'SUMMARY:l')), ...janela).inicios).toEqual([
      '2026-03-10T10:00:00Z',
    ]);
    expect(ler(feed(ev('UID:l', desde, 'RRULE:FREQ=DAILY;COUNT=5000', 'SUMMARY:l')), ...janela).inicios).toEqual([]);
    expect(
      ler(
        feed(ev('UID:l', desde, 'RRULE:FREQ=DAILY;COUNT=5000', 'SUMMARY:l')),
        '2024-03-17T00:00:00Z',
        '2024-03-20T00:00:00Z',
      ).inicios,
    ).toEqual(['2024-03-17T10:00:00Z', '2024-03-18T10:00:00Z']);
  });
});

describe('a hostile feed', () => {
  const todosOsDias = ['SU', 'MO', 'TU', 'WE', 'TH', 'FR', 'SA']
    .flatMap((d) => ['', '1', '2', '3', '4', '5', '-1', '-2', '-3', '-4', '-5'].map((n) => n + d))
    .join(',');
  // Calls of Date.UTC while reading: the calendar arithmetic the rules examine.
  const contarDatas = <T>(f: () => T): { valor: T; datas: number } => {
    const utc = Date.UTC;
    let datas = 0;
    Date.UTC = ((...a: Parameters<typeof Date.UTC>) => {
      datas++;
      return utc(...a);
    }) as typeof Date.UTC;
    try {
      return { valor: f(), datas };
    } finally {
      Date.UTC = utc;
    }
  };

  it.each([
    ['impossible BYDAY entries', `FREQ=MONTHLY;BYDAY=${Array.from({ length: 94 }, (_, i) => `${i + 6}MO`).join(',')}`],
    ['every weekday, on a day February lacks', `FREQ=MONTHLY;BYDAY=${todosOsDias};BYMONTHDAY=31;BYMONTH=2`],
    [
      'a set position past any month',
      `FREQ=YEARLY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12;BYDAY=${todosOsDias};BYSETPOS=366`,
    ],
    ['a daily rule on a day that never comes', 'FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30;COUNT=100'],
  ])('%s: the work stays bounded and the other events stay', (_, regra) => {
    const { valor, datas } = contarDatas(() =>
      ler(
        feed(
          ev('UID:semanal', 'DTSTART:20260302T100000Z', 'RRULE:FREQ=WEEKLY;COUNT=2', 'SUMMARY:semanal'),
          ...Array.from({ length: 40 }, (_, i) =>
            ev(`UID:h${i}`, 'DTSTART;TZID=Europe/Berlin:20200101T100000', `RRULE:${regra}`, 'SUMMARY:h'),
          ),
          ev('UID:avulso', 'DTSTART:20260310T130000Z', 'SUMMARY:avulso'),
        ),
      ),
    );
    expect(datas).toBeLessThan(3 * LIMITE_TRABALHO_FEED);
    expect(valor.r.map((e) => e.titulo)).toEqual(['semanal', 'semanal', 'avulso']);
    expect(valor.avisos.length).toBeLessThanOrEqual(1);
  });

  it('rules that use up the whole feed budget leave out the rest of the rules with one warning', () => {
    const regra = `RRULE:FREQ=YEARLY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12;BYDAY=${todosOsDias};BYSETPOS=366`;
    const { r, avisos } = ler(
      feed(
        ...Array.from({ length: 40 }, (_, i) => ev(`UID:h${i}`, 'DTSTART:20200101T100000Z', regra, 'SUMMARY:h')),
        ev('UID:tarde', 'DTSTART:20260302T100000Z', 'RRULE:FREQ=WEEKLY;COUNT=2', 'SUMMARY:tarde'),
        ev('UID:avulso', 'DTSTART:20260310T130000Z', 'SUMMARY:avulso'),
      ),
    );
    expect(r.map((e) => e.titulo)).toEqual(['avulso']);
    expect(avisos).toEqual([avisoAgendaTrabalhosa]);
  });

  it.each([
    ['daily', 'FREQ=DAILY;INTERVAL=99999999999'],
    ['weekly', 'FREQ=WEEKLY;INTERVAL=9999999999999999999999'],
    ['monthly', 'FREQ=MONTHLY;INTERVAL=99999999'],
    ['yearly', 'FREQ=YEARLY;INTERVAL=999999;BYMONTH=3'],
  ])('a %s rule that leaves the dates a Date can hold ends there; the feed keeps its events', (_, regra) => {
    const { inicios, avisos } = ler(
      feed(
        ev('UID:bom', 'DTSTART:20260301T080000Z', 'SUMMARY:bom'),
        ev('UID:longe', 'DTSTART;TZID=America/New_York:20260310T090000', `RRULE:${regra}`, 'SUMMARY:longe'),
      ),
    );
    expect(inicios).toEqual(['2026-03-01T08:00:00Z', '2026-03-10T13:00:00Z']);
    expect(avisos).toEqual([]);
  });

  it.each([
    ['monthly on weekdays', 'DTSTART:19900101T100000Z', 'RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1'],
    ['yearly', 'DTSTART:19000310T100000Z', 'RRULE:FREQ=YEARLY'],
    ['weekly', 'DTSTART:18500305T100000Z', 'RRULE:FREQ=WEEKLY;BYDAY=TU'],
  ])('a %s rule from long ago still reaches today', (_, inicio, regra) => {
    const { inicios } = ler(
      feed(ev('UID:v', inicio, regra, 'SUMMARY:v')),
      '2026-03-01T00:00:00Z',
      '2026-03-11T00:00:00Z',
    );
    expect(inicios).toEqual([
      ...(regra.includes('WEEKLY') ? ['2026-03-03T10:00:00Z'] : []),
      ...(regra.includes('MONTHLY') ? ['2026-03-02T10:00:00Z'] : []),
      ...(regra.includes('YEARLY') ? ['2026-03-10T10:00:00Z'] : []),
      ...(regra.includes('WEEKLY') ? ['2026-03-10T10:00:00Z'] : []),
    ]);
  });
});

describe('meeting links', () => {
  const link = (...linhas: string[]) =>
    ler(feed(ev('UID:k', 'DTSTART:20260310T130000Z', 'SUMMARY:k', ...linhas))).r[0].link;

  it.each([
    [
      'Teams only in DESCRIPTION',
      ['DESCRIPTION:Entrar: https://teams.microsoft.com/l/meetup-join/abc'],
      'https://teams.microsoft.com/l/meetup-join/abc',
    ],
    [
      'Zoom in LOCATION wins over Meet in DESCRIPTION',
      ['DESCRIPTION:https://meet.google.com/abc-defg-hij', 'LOCATION:https://us02web.zoom.us/j/123'],
      'https://us02web.zoom.us/j/123',
    ],
    [
      'trailing parenthesis and full stop dropped',
      ['DESCRIPTION:(veja https://meet.google.com/abc-defg-hij).'],
      'https://meet.google.com/abc-defg-hij',
    ],
    [
      'conference property first, scheme in lower case',
      ['X-GOOGLE-CONFERENCE:HTTPS://meet.google.com/xyz', 'LOCATION:https://zoom.us/j/1'],
      'https://meet.google.com/xyz',
    ],
    ['a look-alike host is not a meeting', ['DESCRIPTION:https://meet.google.com.exemplo.net/abc'], undefined],
  ])('%s', (_, linhas, esperado) => {
    expect(link(...linhas)).toBe(esperado);
  });

  it('names the service and refuses links that are too long or unsafe', () => {
    expect(servicoDaReuniao('https://empresa.webex.com/meet/ana')).toBe('Webex');
    expect(servicoDaReuniao('https://teams.live.com/meet/1')).toBe('Microsoft Teams');
    expect(servicoDaReuniao(`https://zoom.us/j/${'1'.repeat(2048 - 18)}`)).toBe('Zoom');
    expect(servicoDaReuniao(`https://zoom.us/j/${'1'.repeat(2049 - 18)}`)).toBeNull();
    expect(servicoDaReuniao('https://zoom.us/j/1"onclick')).toBeNull();
    expect(servicoDaReuniao('http://zoom.us/j/1')).toBeNull();
  });
});

describe('date layers', () => {
  const data = (dia: number) => new Date(dia * 86_400_000).toISOString().slice(0, 10);

  it('Easter-based and fixed holidays of 2026, with the state and optional days', async () => {
    const { feriadosDoAno, pascoa } = await import('../../../../web/src/widgets/agenda/logica-datas');
    expect(data(pascoa(2026))).toBe('2026-04-05');
    expect(data(pascoa(2027))).toBe('2027-03-28');
    const sp = feriadosDoAno(2026, 'SP', true).map((f) => `${data(f.dia)} ${f.chaveNome.slice(8)} ${f.tipo}`);
    expect(sp).toEqual([
      '2026-01-01 confraternizacaoUniversal nacional',
      '2026-02-16 carnavalSegunda facultativo',
      '2026-02-17 carnavalTerca facultativo',
      '2026-04-03 sextaFeiraSanta nacional',
      '2026-04-21 tiradentes nacional',
      '2026-05-01 diaDoTrabalhador nacional',
      '2026-06-04 corpusChristi facultativo',
      '2026-07-09 revolucaoConstitucionalista estadual',
      '2026-09-07 independenciaDoBrasil nacional',
      '2026-10-12 nossaSenhoraAparecida nacional',
      '2026-11-02 finados nacional',
      '2026-11-15 proclamacaoDaRepublica nacional',
      '2026-11-20 conscienciaNegra nacional',
      '2026-12-25 natal nacional',
    ]);
    const rj = feriadosDoAno(2026, 'RJ', true).filter((f) => data(f.dia).startsWith('2026-02'));
    expect(rj.map((f) => [data(f.dia), f.chaveNome, f.tipo])).toEqual([
      ['2026-02-16', 'feriado.carnavalSegunda', 'facultativo'],
      ['2026-02-17', 'feriado.carnaval', 'estadual'],
    ]);
    expect(feriadosDoAno(2026, 'PE', false).filter((f) => data(f.dia) === '2026-06-24')).toHaveLength(1);
    expect(feriadosDoAno(2026, '', false)).toHaveLength(10);
  });

  it('holidays follow the city and the legend, and a range across years computes both', async () => {
    const { feriadosNoIntervalo, diaDaData } = await import('../../../../web/src/widgets/agenda/logica-datas');
    const de = diaDaData(2026, 12, 1);
    const ate = diaDaData(2027, 1, 31);
    const mostrar = { opcoesWidgets: { agenda: { ocultas: [] } } };
    expect(
      feriadosNoIntervalo(
        { ...mostrar, cidade: { nome: 'São Paulo', latitude: -23.5, longitude: -46.6, pais: 'BR', uf: 'SP' } },
        de,
        ate,
      ).map((f) => data(f.dia)),
    ).toEqual(['2026-12-25', '2027-01-01']);
    expect(
      feriadosNoIntervalo(
        { ...mostrar, cidade: { nome: 'Lisboa', latitude: 38.7, longitude: -9.1, pais: 'PT' } },
        de,
        ate,
      ),
    ).toEqual([]);
    expect(
      feriadosNoIntervalo({ cidade: { nome: 'Recife', latitude: -8, longitude: -34.9, pais: 'BR' } }, de, ate),
    ).toEqual([]); // hidden by default
  });

  it('Copom and IPCA days', async () => {
    const { diasDoCopom, ipcaEmbutido } = await import('../../../../web/src/widgets/agenda/logica-datas');
    expect(diasDoCopom.map(data).slice(0, 2)).toEqual(['2026-01-28', '2026-03-18']);
    const ipca = ipcaEmbutido();
    expect(data(ipca.get(2025 * 12 + 11)!)).toBe('2026-01-09');
    expect(data(ipca.get(2026 * 12 + 10)!)).toBe('2026-12-11');
    expect(data(ipca.get(2026 * 12 + 11)!)).toBe('2027-01-12');
  });
});

describe('fetched date layers', () => {
  const data = (dia: number) => new Date(dia * 86_400_000).toISOString().slice(0, 10);
  type Json = (url: string, o: Record<string, unknown>) => Promise<unknown>;
  const contexto = (json: Json) => {
    const logs: string[] = [];
    const chamadas: { url: string; o: Record<string, unknown> }[] = [];
    const ctx = {
      config: {},
      opcoes: {},
      json: (url: string, o: Record<string, unknown>) => {
        chamadas.push({ url, o });
        return json(url, o);
      },
      post: () => Promise.reject(new Error('sem post')),
      texto: () => Promise.reject(new Error('sem texto')),
      textoDoSegredo: () => Promise.reject(new Error('sem segredo')),
      log: (nivel: string, msg: string) => logs.push(`${nivel} ${msg}`),
    };
    return { ctx: ctx as never, logs, chamadas };
  };

  it('IPCA: the recorded calendar replaces the built-in days it names and skips what is not a release', async () => {
    const { buscarIpca, diasDoIpcaDaResposta } = await import('../../../../web/src/widgets/agenda/logica-camadas');
    const { readFileSync } = await import('node:fs');
    const gravada = JSON.parse(readFileSync('tests/servicos/ibge-calendario-ipca.json', 'utf8')) as {
      items: unknown[];
    };
    const { ctx, chamadas } = contexto(() => Promise.resolve(gravada));
    const dias = (await buscarIpca(ctx)).map(data);
    expect(chamadas).toEqual([
      { url: 'https://servicodados.ibge.gov.br/api/v3/calendario/9256?qtd=100', o: { validadeSeg: 86_400 } },
    ]);
    expect(dias).toContain('2026-03-11'); // February 2026's index, fetched
    expect(dias).not.toContain('2026-03-12'); // its built-in day, replaced
    expect(dias).toContain('2026-04-10'); // March: the item dated 31/02 is ignored, the built-in day stays
    expect(dias).toContain('2027-02-10'); // January 2027, only in the fetched calendar
    expect(dias).not.toContain('2026-03-20'); // another kind of publication
    expect(dias).not.toContain('2026-03-25'); // another product
    expect(dias).toEqual([...dias].sort());
    // A bare array is read the same way.
    expect(diasDoIpcaDaResposta(gravada.items).get(2026 * 12 + 1)).toBe(Date.UTC(2026, 2, 11) / 86_400_000);
    expect(() => diasDoIpcaDaResposta({ items: 'x' })).toThrow('Formato inválido para o calendário do IPCA.');
  });

  it('IPCA: a failed fetch writes its line and rejects, so the reading keeps its days', async () => {
    const { buscarIpca } = await import('../../../../web/src/widgets/agenda/logica-camadas');
    for (const resposta of [
      () => Promise.reject(new Error('o servidor respondeu 503')),
      () => Promise.resolve({ pagina: 1 }),
    ]) {
      const { ctx, logs } = contexto(resposta);
      await expect(buscarIpca(ctx)).rejects.toThrow();
      expect(logs).toEqual(['aviso Falha ao buscar o calendário do IPCA.']);
    }
  });

  describe('Mercado Pago releases', () => {
    const agora = Date.parse('2026-03-10T12:00:00-03:00');
    const r = (id: unknown, quando: string, valor: unknown, extra: Record<string, unknown> = {}) => ({
      id,
      status: 'approved',
      currency_id: 'BRL',
      money_release_date: quando,
      money_release_status: 'pending',
      transaction_details: { net_received_amount: valor },
      ...extra,
    });
    const resultados = [
      r(1, '2026-03-12T10:00:00.000-04:00', '12.50'),
      r('abc', '2026-03-12T20:00:00.000-03:00', 7.25, { money_release_status: null }), // future, status unknown
      r(2, '2026-03-12T10:00:00.000-03:00', 99, { money_release_status: 'released' }),
      r(3, '2026-03-12T10:00:00.000-03:00', 99, { currency_id: 'USD' }),
      r(4, '2026-03-10T08:00:00.000-03:00', 99, { money_release_status: undefined }), // past, status unknown
      r(5, '2026-03-09T10:00:00.000-03:00', 99), // before today
      r(6, '2026-03-12T10:00:00.000-03:00', 0),
      r(undefined, '2026-03-12T10:00:00.000-03:00', 99),
      r(1, '2026-03-12T10:00:00.000-04:00', '12.50'), // the first one again
      r(7, '2026-03-13T23:30:00.000-03:00', 10), // the 14th in UTC, the 13th in São Paulo
    ];
    const paginas = (
      limite: number,
      total = resultados.length,
      ajustar: (p: Record<string, unknown>, offset: number) => void = () => {},
    ) => {
      return (url: string) => {
        const offset = Number(new URL(url).searchParams.get('offset'));
        const p: Record<string, unknown> = {
          paging: { total, offset, limit: limite },
          results: resultados.slice(offset, offset + limite),
        };
        ajustar(p, offset);
        return Promise.resolve(p);
      };
    };

    it('pages through the search, sums each payment once per São Paulo day, and keeps only what is still to come', async () => {
      const { somarLiberacoes } = await import('../../../../web/src/widgets/agenda/logica-camadas');
      const { ctx, chamadas } = contexto(paginas(4));
      const porDia = await somarLiberacoes(ctx, agora);
      expect(Object.entries(porDia).map(([d, c]) => [data(Number(d)), c])).toEqual([
        ['2026-03-12', 1975],
        ['2026-03-13', 1000],
      ]);
      const q = new URL(chamadas[0].url);
      expect(`${q.origin}${q.pathname}`).toBe('https://api.mercadopago.com/v1/payments/search');
      expect([...q.searchParams.keys()]).toEqual([
        'status',
        'range',
        'begin_date',
        'end_date',
        'sort',
        'criteria',
        'limit',
        'offset',
      ]);
      expect([q.searchParams.get('begin_date'), q.searchParams.get('end_date')]).toEqual([
        '2026-03-10T03:00:00.000Z',
        '2026-05-09T03:00:00.000Z',
      ]);
      expect(chamadas.map((c) => new URL(c.url).searchParams.get('offset'))).toEqual(['0', '4', '8']);
      expect(chamadas[0].o).toEqual({ validadeSeg: 1800, segredo: 'oauth' });
    });

    it.each([
      [
        'an offset other than the one asked',
        (p: Record<string, unknown>, o: number) => o === 4 && ((p.paging as { offset: number }).offset = 5),
        'paginação inválida na busca de liberações',
      ],
      [
        'fewer results than the paging promises',
        (p: Record<string, unknown>) => (p.results as unknown[]).pop(),
        'paginação inválida na busca de liberações',
      ],
      [
        'a page limit of 0',
        (p: Record<string, unknown>) => ((p.paging as { limit: number }).limit = 0),
        'paginação inválida na busca de liberações',
      ],
    ])('fails the whole search on %s', async (_, ajustar, erro) => {
      const { somarLiberacoes } = await import('../../../../web/src/widgets/agenda/logica-camadas');
      const { ctx } = contexto(paginas(4, resultados.length, ajustar));
      await expect(somarLiberacoes(ctx, agora)).rejects.toThrow(erro);
    });

    it('stops past offset 10,000', async () => {
      const { somarLiberacoes } = await import('../../../../web/src/widgets/agenda/logica-camadas');
      const vazia = Array.from({ length: 50 }, () => null);
      const { ctx, chamadas } = contexto((url) =>
        Promise.resolve({
          paging: { total: 50_000, offset: Number(new URL(url).searchParams.get('offset')), limit: 50 },
          results: vazia,
        }),
      );
      await expect(somarLiberacoes(ctx, agora)).rejects.toThrow('limite de paginação na busca de liberações');
      expect(chamadas).toHaveLength(201);
    });

    it('without a sign-in there is no layer; a refused sign-in is logged and asks to sign in again', async () => {
      const { buscarLiberacoes } = await import('../../../../web/src/widgets/agenda/logica-camadas');
      const { instalarPonteFalsa } = await import('../../../../web/src/ponte/falsa');
      const { reiniciarPonte } = await import('../../../../web/src/ponte');
      for (const [conectada, json, esperado, log] of [
        [false, paginas(4), null, []],
        [
          true,
          () => Promise.reject(new ErroDoComando('o servidor respondeu 401', 'credencial')),
          'login',
          ['aviso busca de liberações falhou: o servidor respondeu 401'],
        ],
        [true, paginas(4, 3), 'sem aviso', ['aviso busca de liberações falhou: consulta']],
      ] as const) {
        reiniciarPonte();
        instalarPonteFalsa({
          comandos: { segredo_existe: (a) => conectada && a.widget === 'mercado-pago' && a.nome === 'oauth' },
        });
        const { ctx, logs, chamadas } = contexto(json);
        const l = await buscarLiberacoes(ctx, agora);
        expect(logs).toEqual(log);
        if (esperado === null) {
          expect([l, chamadas.length]).toEqual([null, 0]);
        } else {
          expect(l!.porDia).toBeNull();
          if (esperado === 'login')
            expect(l!.avisoLogin).toBe(
              'A conexão com Mercado Pago expirou ou foi desfeita. Entre de novo para voltar a ver os dados.',
            );
          else expect(l!.avisoLogin).toBeNull();
        }
      }
    });
  });

  it('marks a day with money to be released, and the AI resets become zero-length entries', async () => {
    const { marcasDosDias } = await import('../../../../web/src/widgets/agenda/logica-painel');
    const { reiniciosComoEntradas } = await import('../../../../web/src/widgets/agenda/logica-camadas');
    const { diaDaData } = await import('../../../../web/src/widgets/agenda/logica-datas');
    const dia = diaDaData(2026, 3, 12);
    const marcas = marcasDosDias([], dia - 3, dia + 3, { [dia]: 197_550, [dia + 10]: 500 });
    expect(marcas.get(dia)).toMatchObject({ texto: 'R$\u00a01.975,50 a liberar', cores: ['var(--agenda-3)'] });
    expect(marcas.has(dia + 10)).toBe(false); // outside the grid
    const s = Date.parse('2026-03-12T15:00:00Z') / 1000;
    const e = reiniciosComoEntradas({ claude: s, codex: 0 });
    expect(e).toEqual([
      {
        inicio: s * 1000,
        fim: s * 1000,
        diaInteiro: false,
        titulo: 'Reinício semanal do Claude',
        local: '',
        origem: 'limites-ia',
        cor: 'var(--cor-ia)',
        icone: 'ia',
      },
    ]);
  });

  it.each([
    // city zone, instant, hours from São Paulo
    ['Asia/Tokyo', '2026-01-15T12:00:00Z', 12, '+12 h'],
    ['Asia/Kolkata', '2026-01-15T12:00:00Z', 8.5, '+8,5 h'],
    ['America/New_York', '2026-01-15T12:00:00Z', -2, '-2 h'],
    ['America/New_York', '2026-07-15T12:00:00Z', -1, '-1 h'],
    ['America/Sao_Paulo', '2026-07-15T12:00:00Z', 0, '0 h'],
    ['Asia/Kathmandu', '2026-07-15T12:00:00Z', 8.75, '+8,75 h'],
  ])('the other city %s at %s is %s hours from the app zone', async (fuso, instante, horas, textoEsperado) => {
    const { diferencaDeFuso, textoDaDiferenca } = await import('../../../../web/src/widgets/agenda/logica-painel');
    const h = diferencaDeFuso(fuso, Date.parse(instante));
    expect(h).toBe(horas);
    expect(textoDaDiferenca(h)).toBe(textoEsperado);
  });
});
