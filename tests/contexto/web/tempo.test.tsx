import { act } from 'preact/test-utils';
import { useState } from 'preact/hooks';
import { aplicarIdioma, reiniciarIdioma } from '../../../web/src/idioma';
import {
  capitalizar,
  cidadeDoFuso,
  diaEMes,
  diferencaMinutos,
  doisDigitos,
  formatarData,
  formatarHora,
  formatarSoHora,
  formatoHora,
  mesCurto,
  nomeDaCidade,
  partesDaHora,
  pulsoDoContador,
  pulsoDoRelogio,
  semanaCurta,
  tabelaFusos,
} from '../../../web/src/tempo';
import { limparMontados, montar } from './ajuda';

const tzOriginal = process.env.TZ;
afterEach(() => {
  process.env.TZ = tzOriginal;
  reiniciarIdioma();
  limparMontados();
  vi.useRealTimers();
});

const portugues = (hora24?: boolean) => aplicarIdioma({ idioma: 'pt-BR', formato: 'pt-BR', hora24, segundos: false });
const ingles = (formato = 'en-US', hora24?: boolean) =>
  aplicarIdioma({ idioma: 'en', formato, hora24, segundos: false });

// 2026-01-15 15:05:09 UTC (a Thursday) and 2026-07-15 15:05:09 UTC.
const inverno = Date.UTC(2026, 0, 15, 15, 5, 9);
const verao = Date.UTC(2026, 6, 15, 15, 5, 9);

describe.each(['UTC', 'Asia/Tokyo', 'America/Los_Angeles', 'Pacific/Kiritimati'])('with the system zone %s', (tz) => {
  beforeEach(() => {
    process.env.TZ = tz;
  });

  it('takes an instant apart in a given zone whatever the system zone', () => {
    expect(partesDaHora(inverno, 'America/Sao_Paulo')).toEqual({
      ano: 2026,
      mes: 1,
      dia: 15,
      hora: 12,
      minuto: 5,
      segundo: 9,
      semana: 4,
    });
    expect(partesDaHora(Date.UTC(2026, 0, 15, 23, 30), 'Asia/Tokyo')).toMatchObject({ dia: 16, hora: 8, semana: 5 });
    expect(partesDaHora(Date.UTC(2026, 0, 1, 0, 0), 'UTC')).toMatchObject({ hora: 0, minuto: 0 });
  });

  it('takes an instant apart in the system zone when none is given', () => {
    const d = new Date(inverno);
    expect(partesDaHora(inverno)).toEqual({
      ano: d.getFullYear(),
      mes: d.getMonth() + 1,
      dia: d.getDate(),
      hora: d.getHours(),
      minuto: d.getMinutes(),
      segundo: d.getSeconds(),
      semana: d.getDay(),
    });
  });

  it.each([
    [inverno, 'Asia/Tokyo', 'America/Sao_Paulo', 720],
    [verao, 'Asia/Tokyo', 'America/Sao_Paulo', 720],
    [inverno, 'Europe/Lisbon', 'America/Sao_Paulo', 180],
    [verao, 'Europe/Lisbon', 'America/Sao_Paulo', 240],
    [inverno, 'Asia/Kolkata', 'America/Sao_Paulo', 510],
    [inverno, 'America/Sao_Paulo', 'Asia/Kolkata', -510],
    [Date.UTC(2026, 0, 15, 1, 0), 'Pacific/Auckland', 'America/Los_Angeles', 21 * 60],
  ])('zone difference at %d between %s and %s is %d min', (instante, a, b, minutos) => {
    expect(diferencaMinutos(instante, a, b)).toBe(minutos);
  });

  it('formats page-zone times in the system zone in either language', () => {
    const d = new Date(inverno);
    portugues(true);
    expect(formatarHora(inverno)).toBe(`${doisDigitos(d.getHours())}:${doisDigitos(d.getMinutes())}`);
    expect(formatarHora(inverno, 'Asia/Tokyo')).toBe('00:05');
    expect(formatarSoHora(inverno)).toBe(doisDigitos(d.getHours()));
    ingles('en-US', false);
    const h12 = d.getHours() % 12 || 12;
    expect(formatarHora(inverno).replace(/\s/g, ' ')).toBe(
      `${h12}:${doisDigitos(d.getMinutes())} ${d.getHours() < 12 ? 'AM' : 'PM'}`,
    );
  });
});

describe('hour formats', () => {
  it.each([
    ['pt-BR', undefined, '09:05'],
    ['pt-BR', true, '09:05'],
    ['pt-BR', false, '9:05\u202fAM'],
    ['en-US', undefined, '9:05\u202fAM'],
    ['en-US', true, '09:05'],
    ['en-GB', undefined, '09:05'],
  ] as const)('locale %s with hora24 %s shows %s', (formato, hora24, esperado) => {
    if (formato === 'pt-BR') portugues(hora24);
    else ingles(formato, hora24);
    const texto = formatarHora(Date.UTC(2026, 0, 15, 9, 5), 'UTC');
    // Locales differ in the AM/PM text; the shape is what matters.
    expect(texto.replace(/\s?(a\.?\s?m\.?)$/i, ' AM')).toBe(esperado.replace('\u202f', ' '));
    expect(formatoHora(hora24).minute).toBe('2-digit');
  });

  it('follows a change of the system zone while a named zone keeps its formatter', () => {
    ingles('en-GB', true);
    process.env.TZ = 'UTC';
    expect([formatarHora(inverno, null), formatarHora(inverno, 'Asia/Tokyo')]).toEqual(['15:05', '00:05']);
    process.env.TZ = 'Asia/Kolkata';
    expect([formatarHora(inverno, null), formatarHora(inverno, 'Asia/Tokyo')]).toEqual(['20:35', '00:05']);
    expect(formatarData({ weekday: 'long', day: 'numeric' }, 'Asia/Tokyo')).toBe(
      formatarData({ day: 'numeric', weekday: 'long' }, 'Asia/Tokyo'),
    );
  });

  it('builds a formatter of the system zone once, not at every time it shows', () => {
    ingles('en-GB', true);
    process.env.TZ = 'Asia/Kolkata';
    formatarHora(inverno, null);
    partesDaHora(inverno);
    const Original = Intl.DateTimeFormat;
    let construidos = 0;
    const espiao = vi.spyOn(Intl, 'DateTimeFormat').mockImplementation(function (
      ...a: ConstructorParameters<typeof Intl.DateTimeFormat>
    ) {
      construidos++;
      return new Original(...a);
    } as unknown as typeof Intl.DateTimeFormat);
    try {
      const horas = Array.from({ length: 100 }, (_, i) => formatarHora(inverno + i * 60_000, null));
      const dias = Array.from({ length: 100 }, (_, i) => partesDaHora(inverno + i * 86_400_000).dia);
      expect([horas[0], horas[99], dias[0], dias[99]]).toEqual(['20:35', '22:14', 15, 24]);
      expect(construidos).toBe(0);
    } finally {
      espiao.mockRestore();
    }
  });

  it('builds the short date parts of the page zone', () => {
    portugues();
    const quinta = Date.UTC(2026, 2, 5, 15, 0);
    expect([semanaCurta(quinta), mesCurto(quinta), diaEMes(quinta)]).toEqual(['qui', 'mar', '05/03']);
    ingles();
    expect(diaEMes(Date.UTC(2026, 2, 5, 15, 0))).toBe('03/05');
    expect([capitalizar('quinta-feira'), capitalizar(''), doisDigitos(7), doisDigitos(12)]).toEqual([
      'Quinta-feira',
      '',
      '07',
      '12',
    ]);
  });
});

describe('city table', () => {
  it('has 39 rows with unique ids and three-letter codes', () => {
    expect(tabelaFusos).toHaveLength(39);
    expect(new Set(tabelaFusos.map((l) => l.id)).size).toBe(39);
    expect(tabelaFusos.every((l) => /^[A-Z]{3}$/.test(l.sigla))).toBe(true);
    for (const l of tabelaFusos) expect(() => new Intl.DateTimeFormat('en-US', { timeZone: l.fuso })).not.toThrow();
  });

  it.each([
    ['toquio', 'toquio'],
    ['miami', 'miami'],
    ['atlantida', 'sao-paulo'],
    ['', 'sao-paulo'],
    [undefined, 'sao-paulo'],
  ])('the row of %j is %s', (id, esperado) => {
    expect(cidadeDoFuso(id).id).toBe(esperado);
  });

  it('names a city in the interface language', () => {
    portugues();
    expect(nomeDaCidade(cidadeDoFuso('toquio'))).toBe('Tóquio');
    ingles();
    expect(nomeDaCidade(cidadeDoFuso('toquio'))).toBe('Tokyo');
  });
});

describe('tickers', () => {
  // A minute clock that ticked a minute after it started would show the old minute for up to a minute.
  it.each([
    [1000, 300, [1000, 2000, 3000]],
    [60_000, 300, [60_000, 120_000]],
    [60_000, 37_300, [60_000, 120_000]],
    [30_000, 10_300, [30_000, 60_000, 90_000]],
  ])('a %d ms clock started %d ms after 12:00 ticks on whole periods', async (periodo, partida, marcas) => {
    const inicio = Date.UTC(2026, 0, 15, 12, 0, 0);
    vi.useFakeTimers({ now: inicio + partida });
    const vistos: number[] = [];
    function Relogio() {
      const d = pulsoDoRelogio(periodo);
      vistos.push(d.getTime() - inicio);
      return null;
    }
    montar(<Relogio />);
    for (const m of marcas) {
      await act(async () => {
        await vi.advanceTimersByTimeAsync(m - (Date.now() - inicio));
      });
    }
    expect(vistos.filter((t, i, a) => t !== a[i - 1])).toEqual([partida, ...marcas]);
  });

  it('a resumed count never shows less than when it was paused', async () => {
    vi.useFakeTimers({ now: 0 });
    let mudar!: (v: boolean) => void;
    const vistos: [boolean, number][] = [];
    function Contador() {
      const [ativo, setAtivo] = useState(true);
      mudar = setAtivo;
      vistos.push([ativo, pulsoDoContador(ativo, 100)]);
      return null;
    }
    montar(<Contador />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(350);
    });
    expect(vistos.at(-1)).toEqual([true, 300]);
    act(() => mudar(false));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(3_600_000);
    });
    const antes = vistos.length;
    act(() => mudar(true));
    // The first render after resuming already reads the current time.
    expect(vistos[antes]).toEqual([true, 3_600_350]);
    expect(vi.getTimerCount()).toBe(1);
  });
});
