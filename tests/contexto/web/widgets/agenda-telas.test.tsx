// The clock, clock-and-weather, week strip, day card and day timeline tiles in both languages:
// the time they show, the clock's formats and cities, the weather beside the time, and the
// timeline's entries from the calendar read and the user's own events.
// The machine is in São Paulo: the times below are its wall clock.
process.env.TZ = 'America/Sao_Paulo';

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { h } from 'preact';
import type { Leitura } from '../../../../web/src/leitura/tipos';
import { MenuLadrilho } from '../../../../web/src/barra/MenuLadrilho';
import { LadrilhoWidget } from '../../../../web/src/ladrilho/LadrilhoWidget';
import { ErroDoComando } from '../../../../web/src/ponte';
import { definicao, idioma, montar, passar, texto } from './ajuda';

const gravada = readFileSync(join(process.cwd(), 'tests/servicos/previsao-clima.json'), 'utf8');
const cidade = { cidade: { nome: 'São Paulo', latitude: -23.5329, longitude: -46.6395 } };
const leituraVazia: Leitura = {
  dados: null,
  erro: null,
  atualizadoEm: null,
  antigo: false,
  carregando: false,
  tentarDeNovo: () => {},
};

async function tile(
  id: string,
  opcoes: Record<string, unknown> = {},
  config: Record<string, unknown> = {},
  comandos = {},
) {
  return montar(h(definicao(id).Compacto, { leitura: leituraVazia, opcoes, config }), config, comandos);
}

afterEach(() => vi.useRealTimers());

describe('clock tile', () => {
  it.each([
    // language, locale, Windows 24-hour, options, instant, main text, label
    ['pt-BR', 'pt-BR', undefined, {}, '2026-01-16T00:05:09Z', '21:05', 'qui, 15 jan'],
    ['pt-BR', 'pt-BR', undefined, { segundos: 'sim' }, '2026-01-16T00:05:09Z', '21:05:09', 'qui, 15 jan'],
    ['pt-BR', 'pt-BR', undefined, { formato: '12h' }, '2026-01-16T00:05:09Z', '9:05 PM', 'qui, 15 jan'],
    ['en', 'en-US', undefined, {}, '2026-01-16T00:05:09Z', '9:05 PM', 'Thu, Jan 15'],
    ['en', 'en-US', undefined, { formato: '24h', mostrarData: false }, '2026-01-16T00:05:09Z', '21:05', ''],
    ['en', 'en-GB', true, { segundos: 'nao' }, '2026-01-15T12:05:09Z', '09:05', 'Thu 15 Jan'],
  ] as const)(
    '%s/%s h24=%s %j at %s shows %s, label %s',
    async (lingua, formato, h24, opcoes, instante, hora, rotulo) => {
      vi.useFakeTimers({ now: Date.parse(instante) });
      idioma(lingua, formato, h24);
      const m = await tile('relogio', opcoes);
      expect(texto(m.el.querySelector('.rl-relogio-agora'))).toBe(hora);
      expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe(rotulo);
      m.desmontar();
    },
  );

  it('ticks with the clock and keeps its width with the widest morning and evening samples', async () => {
    vi.useFakeTimers({ now: Date.parse('2026-01-16T00:05:59.500Z') });
    idioma('pt-BR');
    const m = await tile('relogio', { formato: '12h' });
    expect(texto(m.el.querySelector('.rl-relogio-agora'))).toBe('9:05 PM');
    expect([...m.el.querySelectorAll('.rl-relogio-amostra')].map((e) => texto(e))).toEqual(['10:08 AM', '10:08 PM']);
    await passar(1000);
    expect(texto(m.el.querySelector('.rl-relogio-agora'))).toBe('9:06 PM');
    m.desmontar();
  });

  it.each([
    [{ segundos: 'nao' }, 2],
    [{ segundos: 'sim' }, 120],
  ])('with %j it wakes %d times in two minutes', async (opcoes, vezes) => {
    vi.useFakeTimers({ now: Date.parse('2026-01-16T00:05:09.500Z') });
    idioma('pt-BR');
    const m = await tile('relogio', opcoes);
    const armados = vi.spyOn(globalThis, 'setTimeout');
    await passar(120_000);
    expect(armados).toHaveBeenCalledTimes(vezes);
    expect(texto(m.el.querySelector('.rl-relogio-agora'))).toMatch(/^21:07/);
    armados.mockRestore();
    m.desmontar();
  });

  it('names the first other city, keeping each city once and dropping unknown ids', async () => {
    vi.useFakeTimers({ now: Date.parse('2026-01-16T00:05:00Z') });
    for (const [lingua, nome] of [
      ['pt-BR', 'Nova York'],
      ['en', 'New York'],
    ] as const) {
      idioma(lingua);
      const m = await tile('relogio', { fusos: ['nova-york', 'nova-york', 'atlantida'], mostrarData: false });
      const c = m.el.querySelector('.rl-relogio-cidade')!;
      expect(texto(c)).toBe(lingua === 'en' ? 'NYC 7:05 PM' : 'NYC 19:05');
      expect(c.getAttribute('title')).toBe(nome);
      m.desmontar();
    }
  });

  it('the options editor saves the format and removes a city with "none"', async () => {
    idioma('pt-BR');
    const config = { opcoesWidgets: { relogio: { fusos: ['lisboa', 'toquio'] } } };
    const mudar = vi.fn();
    const m = await montar(
      h(definicao('relogio').Opcoes!, { opcoes: { fusos: ['lisboa', 'toquio'] }, config, mudar }),
      config,
    );
    const selects = [...m.el.querySelectorAll('select')];
    expect(selects).toHaveLength(6); // format, seconds, two cities, one free row and the reminders' lead time
    selects[2].value = '';
    selects[2].dispatchEvent(new Event('change', { bubbles: true }));
    expect(mudar).toHaveBeenLastCalledWith(expect.objectContaining({ fusos: ['toquio'] }));
    m.desmontar();
  });
  it('the clock editor reaches the agenda reminders, saved into the agenda and saying when a save fails', async () => {
    vi.useRealTimers();
    idioma('pt-BR');
    const { assentar } = await import('./ajuda');
    const config = { opcoesWidgets: { relogio: {} } };
    const m = await montar(h(definicao('relogio').Opcoes!, { opcoes: {}, config, mudar: () => {} }), config);
    const reuniao = () => m.el.querySelector<HTMLInputElement>('input[role="switch"]:not(:checked)')!;
    expect(texto(m.el)).toContain('Lembretes');
    reuniao().click();
    await assentar();
    const avisos = (m.config().opcoesWidgets!.agenda as { avisos: Record<string, unknown> }).avisos;
    expect(Object.values(avisos)).toContain(true);
    expect(m.el.querySelector('[role="alert"]')).toBeNull();
    m.desmontar();

    const recusa = await montar(h(definicao('relogio').Opcoes!, { opcoes: {}, config, mudar: () => {} }), config, {
      salvar_opcoes_widget: () => Promise.reject('disco cheio'),
    });
    recusa.el.querySelector<HTMLInputElement>('input[role="switch"]:not(:checked)')!.click();
    await assentar();
    expect(texto(recusa.el.querySelector('[role="alert"]'))).toBe('Não foi possível salvar as opções.');
    recusa.desmontar();
  });
});

describe('day tiles with the weather', () => {
  const AGORA = Date.parse('2026-03-10T12:20:00Z'); // 09:20 in São Paulo
  const climaServido = () => ({ corpo: gravada, obtidoEm: AGORA / 1000 - 600, antigo: false, erro: null });

  it('clock and weather: time, day and the current temperature, or a dash without data', async () => {
    vi.useFakeTimers({ now: AGORA });
    idioma('pt-BR');
    const m = await tile('relogio-clima', {}, cidade, { widget_http: climaServido });
    expect(texto(m.el.querySelector('.rc-hora'))).toBe('09:20');
    expect(texto(m.el.querySelector('.rc-dia'))).toBe('Ter 10');
    expect(texto(m.el.querySelector('.rc-temp'))).toMatch(/^-?\d+°$/);
    expect(m.el.querySelector('.rc-temp svg')).not.toBeNull();
    m.desmontar();
    const sem = await tile('relogio-clima', {}, {}, {});
    expect(texto(sem.el.querySelector('.rc-temp'))).toBe('—');
    sem.desmontar();
  });

  it('week strip: seven days from today with the month as tooltip', async () => {
    vi.useFakeTimers({ now: AGORA });
    for (const [lingua, dias, mes] of [
      ['pt-BR', 'ter 10|qua 11|qui 12|sex 13|sáb 14|dom 15|seg 16', 'Março'],
      ['en', 'Tue 10|Wed 11|Thu 12|Fri 13|Sat 14|Sun 15|Mon 16', 'March'],
    ] as const) {
      idioma(lingua);
      const m = await tile('semana', {}, {}, {});
      const celulas = [...m.el.querySelectorAll('.sem-dia')];
      expect(celulas.map((c) => `${texto(c.querySelector('small'))} ${texto(c.querySelector('b'))}`).join('|')).toBe(
        dias,
      );
      expect(celulas[0].classList.contains('hoje')).toBe(true);
      expect(m.el.querySelector('.rl-semana')!.getAttribute('title')).toBe(mes);
      m.desmontar();
    }
  });

  it('week strip shows each day’s forecast when the weather has data', async () => {
    vi.useFakeTimers({ now: AGORA });
    idioma('pt-BR');
    const m = await tile('semana', {}, cidade, { widget_http: climaServido });
    expect(m.el.querySelectorAll('.sem-tempo svg').length).toBeGreaterThanOrEqual(5);
    m.desmontar();
  });

  it('day card: weekday, date and time', async () => {
    vi.useFakeTimers({ now: AGORA });
    idioma('pt-BR');
    const m = await tile('hoje', {}, {}, {});
    expect(texto(m.el.querySelector('.hoje-data small'))).toBe('TERÇA-FEIRA');
    expect(texto(m.el.querySelector('.hoje-data b'))).toBe('10 Mar');
    expect(texto(m.el.querySelector('.hoje-hora'))).toBe('09:20');
    m.desmontar();
  });
});

describe('day timeline', () => {
  // 10 March 2026 in São Paulo; day number 20522.
  const DIA = 20522;
  const sp = (hhmm: string, dia = '2026-03-10') => Date.parse(`${dia}T${hhmm}:00-03:00`);
  const lidos = [
    {
      inicio: sp('23:00', '2026-03-09'),
      fim: sp('01:00'),
      diaInteiro: false,
      titulo: 'Virada',
      local: '',
      origem: 'link',
    },
    { inicio: sp('06:00'), fim: sp('06:30'), diaInteiro: false, titulo: 'Cedo', local: '', origem: 'link' },
    { inicio: sp('10:00'), fim: sp('11:00'), diaInteiro: false, titulo: 'Revisão', local: '', origem: 'link' },
    { inicio: sp('22:00'), fim: sp('23:00'), diaInteiro: false, titulo: 'Tarde', local: '', origem: 'link' },
    {
      inicio: sp('09:00', '2026-03-11'),
      fim: sp('10:00', '2026-03-11'),
      diaInteiro: false,
      titulo: 'Amanhã',
      local: '',
      origem: 'link',
    },
  ];
  const config = { opcoesWidgets: { agenda: { locais: [{ id: 'a', titulo: 'Dentista', dia: DIA, hora: '15:00' }] } } };

  async function linha(agora: string, comLidos = lidos) {
    vi.useRealTimers();
    vi.useFakeTimers({ now: Date.parse(agora) });
    idioma('pt-BR');
    const ics = 'BEGIN:VCALENDAR\r\nEND:VCALENDAR';
    const m = await montar(
      h(definicao('linha-do-dia').Compacto, { leitura: leituraVazia, opcoes: {}, config }),
      config,
      {
        segredo_existe: () => comLidos.length > 0,
        widget_http: () => ({ corpo: ics, obtidoEm: Date.now() / 1000, antigo: false, erro: null }),
      },
    );
    return m;
  }

  it('lists today’s entries (own events included) and labels the next one', async () => {
    const { entradasDoDia, itemDaLinha, posicaoNaRegua } = await import('../../../../web/src/widgets/agenda/logica');
    idioma('pt-BR');
    const hoje = entradasDoDia(config, lidos, DIA);
    expect(hoje.map((e) => e.titulo)).toEqual(['Virada', 'Cedo', 'Revisão', 'Dentista', 'Tarde']);
    expect([posicaoNaRegua(sp('06:00')), posicaoNaRegua(sp('22:00')), posicaoNaRegua(sp('14:00'))]).toEqual([
      0, 100, 50,
    ]);
    const casos: [string, unknown][] = [
      ['2026-03-10T09:00:40-03:00', { tipo: 'emMin', n: 59 }],
      ['2026-03-10T09:00:30-03:00', { tipo: 'hora', inicio: sp('10:00') }],
      ['2026-03-10T10:05:00-03:00', { tipo: 'agora' }],
      ['2026-03-10T23:30:00-03:00', { tipo: 'livre' }],
    ];
    for (const [agora, rotulo] of casos) expect(itemDaLinha(hoje, Date.parse(agora)).rotulo).toEqual(rotulo);
  });

  it('the tile shows the own event coming and the free day when nothing is left', async () => {
    const m = await linha('2026-03-10T14:30:00-03:00', []);
    expect(texto(m.el.querySelector('.ld-titulo'))).toBe('Dentista');
    expect(texto(m.el.querySelector('.ladrilho-rotulo'))).toBe('em 30 min');
    m.desmontar();
    const tarde = await linha('2026-03-10T20:00:00-03:00', []);
    expect(texto(tarde.el.querySelector('.ld-titulo'))).toBe('Nada marcado');
    expect(texto(tarde.el.querySelector('.ladrilho-rotulo'))).toBe('Dia livre');
    tarde.desmontar();
  });
});

describe('agenda tile and link editor', () => {
  const sp = (hhmm: string, dia = '2026-03-10') => Date.parse(`${dia}T${hhmm}-03:00`);
  const evento = (titulo: string, inicio: number, fim: number, diaInteiro = false) => ({
    titulo,
    inicio,
    fim,
    diaInteiro,
    local: '',
    origem: 'link',
  });
  const leituraCom = (eventos: unknown[], extra: Partial<Leitura> = {}): Leitura => ({
    ...leituraVazia,
    dados: { conectada: true, eventos, falhas: [] },
    ...extra,
  });

  it.each([
    [
      'a meeting that started 5 minutes ago is current',
      '10:05:00',
      [evento('Revisão', sp('10:00:00'), sp('11:00:00'))],
      'Revisão',
      '10:00',
      false,
    ],
    [
      '14 min 10 s ahead shows "em 15 min", near',
      '09:45:50',
      [evento('Revisão', sp('10:00:00'), sp('11:00:00'))],
      'Revisão',
      'em 15 min',
      true,
    ],
    [
      'a reminder mark stays 60 s',
      '10:00:59',
      [evento('Marca', sp('10:00:00'), sp('10:00:00'))],
      'Marca',
      '10:00',
      false,
    ],
    ['and goes after', '10:01:01', [evento('Marca', sp('10:00:00'), sp('10:00:00'))], '', 'Livre hoje', false],
    [
      'all day',
      '10:00:00',
      [evento('Folga', sp('00:00:00'), sp('00:00:00', '2026-03-11'), true)],
      'Folga',
      'Dia inteiro',
      false,
    ],
    [
      'tomorrow only',
      '10:00:00',
      [evento('Voo', sp('08:00:00', '2026-03-11'), sp('09:00:00', '2026-03-11'))],
      'Amanhã: Voo',
      'Livre hoje',
      false,
    ],
  ] as const)('%s', async (_, hora, eventos, rotulo, valor, perto) => {
    vi.useRealTimers();
    vi.useFakeTimers({ now: sp(hora) });
    idioma('pt-BR');
    const m = await montar(
      h(definicao('agenda').Compacto, { leitura: leituraCom([...eventos]), opcoes: {}, config: {} }),
      {},
    );
    expect(texto(m.el.querySelector('.ag-rotulo'))).toBe(rotulo);
    expect(texto(m.el.querySelector('.ag-hora'))).toBe(valor);
    expect(!!m.el.querySelector('.ag-hora.perto')).toBe(perto);
    expect(texto(m.el.querySelector('.ag-glifo'))).toBe('10');
    m.desmontar();
  });

  it('a failed read shows the short text of its kind', async () => {
    idioma('en');
    const m = await montar(
      h(definicao('agenda').Compacto, { leitura: { ...leituraVazia, erro: 'agenda-formato' }, opcoes: {}, config: {} }),
      {},
    );
    expect(texto(m.el.querySelector('.ag-hora'))).toBe('Link without iCal');
    m.desmontar();
  });

  it('link test: scheme, shape and the web-page note', async () => {
    const { testarLink } = await import('../../../../web/src/widgets/agenda/logica-editor');
    expect(testarLink(' webcal://p01-caldav.icloud.com/published/2/abc ')).toEqual({
      link: 'https://p01-caldav.icloud.com/published/2/abc',
      parecePagina: true,
    });
    expect(testarLink('https://calendar.google.com/calendar/ical/x/basic.ics')).toEqual({
      link: 'https://calendar.google.com/calendar/ical/x/basic.ics',
      parecePagina: false,
    });
    expect(testarLink('http://exemplo.com/a.ics')).toEqual({ erro: 'agenda.linkPrefixo' });
    expect(testarLink('https://exemplo.com/minha agenda.ics')).toEqual({ erro: 'agenda.linkMalformado' });
  });

  it('adding stores the link as a secret, "link" first and "link-…" after, and removing deletes it', async () => {
    vi.useRealTimers();
    idioma('pt-BR');
    const segredos = new Map<string, string>();
    const comandos = {
      segredo_existe: (a: Record<string, unknown>) => segredos.has(a.nome as string),
      segredo_definir: (a: Record<string, unknown>) => (segredos.set(a.nome as string, a.valor as string), null),
      segredo_apagar: (a: Record<string, unknown>) => (segredos.delete(a.nome as string), null),
    };
    const m = await montar(h(definicao('agenda').Opcoes!, { opcoes: {}, config: {}, mudar: () => {} }), {}, comandos);
    const { digitar, assentar } = await import('./ajuda');
    const adicionar = async (nome: string, link: string) => {
      const [campoNome, campoLink] = [...m.el.querySelectorAll<HTMLInputElement>('.agenda-campo input')];
      await digitar(campoNome, nome);
      await digitar(campoLink, link);
      m.el.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
      await assentar();
    };
    await adicionar('Trabalho', 'webcal://exemplo.com/trabalho.ics');
    await adicionar('', 'https://exemplo.com/casa.ics');
    expect([...segredos.entries()][0]).toEqual(['link', 'https://exemplo.com/trabalho.ics']);
    const ids = [...segredos.keys()];
    expect(ids[1]).toMatch(/^link-[0-9a-z]+$/);
    const agendas = m.config().opcoesWidgets!.agenda as {
      agendas: { id: string; nome: string; cor: number }[];
      versao: number;
    };
    expect(agendas.agendas.map((a) => [a.id, a.nome, a.cor])).toEqual([
      ['link', 'Trabalho', 0],
      [ids[1], 'Agenda 2', 1],
    ]);
    expect(agendas.versao).toBe(2);
    expect(texto(m.el)).not.toContain('exemplo.com');
    const remover = [...m.el.querySelectorAll('.agenda-vinculada button')][0] as HTMLButtonElement;
    remover.click();
    await assentar();
    expect([...segredos.keys()]).toEqual([ids[1]]);
    expect((m.config().opcoesWidgets!.agenda as { agendas: { id: string }[] }).agendas.map((a) => a.id)).toEqual([
      ids[1],
    ]);
    m.desmontar();
  });
  it.each([
    ['pt-BR', ['Google', 'Outlook', 'iCloud', 'Outro'], 'Agendas vinculadas'],
    ['en', ['Google', 'Outlook', 'iCloud', 'Other'], 'Linked calendars'],
  ] as const)(
    'the services are spelled their own way and the linked calendars fold, in %s',
    async (lingua, nomes, titulo) => {
      vi.useRealTimers();
      idioma(lingua);
      const m = await montar(
        h(definicao('agenda').Opcoes!, {
          opcoes: { agendas: [{ id: 'link', nome: 'Trabalho', cor: 0 }] },
          config: {},
          mudar: () => {},
        }),
        {},
        { segredo_existe: () => true },
      );
      const { assentar } = await import('./ajuda');
      await assentar();
      const servicos = m.el.querySelector<HTMLSelectElement>('.agenda-form select')!;
      expect([...servicos.options].map((o) => o.textContent)).toEqual(nomes);
      const secao = m.el.querySelector<HTMLDetailsElement>('details.agenda-vinculadas')!;
      expect(texto(secao.querySelector('summary'))).toBe(titulo);
      expect(secao.open).toBe(true);
      expect(secao.querySelectorAll('.agenda-vinculada')).toHaveLength(1);
      m.desmontar();
    },
  );
  // A keyring that refuses the link is told by its kind, in the user's language, whatever language
  // the keyring itself speaks; any other refusal shows its reason. Nothing is linked either way.
  it.each([
    [
      'pt-BR',
      new ErroDoComando('Cannot create an item in a locked collection', 'chaveiro'),
      'O chaveiro do sistema está trancado ou ausente. Desbloqueie-o (ou instale um) e tente de novo.',
    ],
    [
      'en',
      new ErroDoComando('Cannot create an item in a locked collection', 'chaveiro'),
      'The system keyring is locked or missing. Unlock it (or install one) and try again.',
    ],
    ['pt-BR', new ErroDoComando('disco cheio'), 'Não foi possível guardar a agenda: disco cheio'],
  ] as const)('adding a calendar whose secret cannot be stored says why, in %s', async (lingua, motivo, visto) => {
    vi.useRealTimers();
    idioma(lingua);
    const m = await montar(
      h(definicao('agenda').Opcoes!, { opcoes: {}, config: {}, mudar: () => {} }),
      {},
      {
        segredo_existe: () => false,
        segredo_definir: () => Promise.reject(motivo),
      },
    );
    const { digitar, assentar } = await import('./ajuda');
    const [campoNome, campoLink] = [...m.el.querySelectorAll<HTMLInputElement>('.agenda-campo input')];
    await digitar(campoNome, 'Trabalho');
    await digitar(campoLink, 'https://exemplo.com/trabalho.ics');
    m.el.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    await assentar();
    expect(texto(m.el.querySelector('.agenda-erro[role="alert"]'))).toBe(visto);
    expect(m.config().opcoesWidgets?.agenda).toBeUndefined();
    m.desmontar();
  });
});

describe('calendar panel', () => {
  const sp = (hhmm: string, dia: string) => Date.parse(`${dia}T${hhmm}:00-03:00`);

  it('month rules: moving keeps the day or takes the month’s last; typed times normalise', async () => {
    const { moverMes, horaDigitada, gradeDoMes, marcasDosDias } =
      await import('../../../../web/src/widgets/agenda/logica-painel');
    const { diaDaData } = await import('../../../../web/src/widgets/agenda/logica-datas');
    expect(moverMes(diaDaData(2026, 1, 31), 1)).toBe(diaDaData(2026, 2, 28));
    expect(moverMes(diaDaData(2028, 1, 31), 1)).toBe(diaDaData(2028, 2, 29));
    expect(['930', '9', '7', '09:30', '7:5', '2400', '12:60', ''].map(horaDigitada)).toEqual([
      '09:30',
      '09:00',
      '07:00',
      '09:30',
      null,
      null,
      null,
      null,
    ]);
    const g = gradeDoMes(diaDaData(2026, 3, 10));
    expect([g.celulas.length, g.celulas[0], g.primeiro]).toEqual([42, diaDaData(2026, 3, 1), diaDaData(2026, 3, 1)]);
    idioma('pt-BR');
    const e = (titulo: string, a: string, b: string, dA: string, dB = dA, extra = {}) => ({
      titulo,
      inicio: sp(a, dA),
      fim: sp(b, dB),
      diaInteiro: false,
      local: '',
      cor: 'c1',
      ...extra,
    });
    const marcas = marcasDosDias(
      [
        e('Virada', '23:00', '01:00', '2026-04-20', '2026-04-21'),
        e('Reunião', '10:00', '11:00', '2026-04-21'),
        {
          ...e('Tiradentes', '00:00', '00:00', '2026-04-21', '2026-04-22'),
          diaInteiro: true,
          feriado: true,
          cor: 'var(--destaque)',
        },
        e('Longo', '10:00', '10:00', '2026-05-01', '2026-07-30'),
      ],
      diaDaData(2026, 4, 1),
      diaDaData(2026, 8, 31),
    );
    expect(marcas.get(diaDaData(2026, 4, 20))!.texto).toBe('1 compromisso');
    expect(marcas.get(diaDaData(2026, 4, 21))!.texto).toBe('Tiradentes · 2 compromissos');
    expect(marcas.get(diaDaData(2026, 4, 21))!.cores).toEqual(['c1', 'var(--destaque)']);
    expect(marcas.has(diaDaData(2026, 6, 30))).toBe(true);
    expect(marcas.has(diaDaData(2026, 7, 1))).toBe(false); // 61 days at most
  });

  it('shows the grid and the legend, adds an own event at 07:00 and deletes it', async () => {
    vi.useRealTimers();
    vi.useFakeTimers({ now: sp('09:00', '2026-03-10'), toFake: ['Date'] });
    idioma('pt-BR');
    const config = { cidade: { nome: 'São Paulo', latitude: -23.5, longitude: -46.6, pais: 'BR', uf: 'SP' } };
    const leitura = {
      ...leituraVazia,
      dados: {
        conectada: true,
        falhas: [],
        eventos: [
          {
            titulo: 'Daily',
            inicio: sp('09:05', '2026-03-10'),
            fim: sp('09:30', '2026-03-10'),
            diaInteiro: false,
            local: 'Sala',
            origem: 'link',
            link: 'https://meet.google.com/abc-defg-hij',
          },
        ],
      },
    };
    const m = await montar(h(definicao('agenda').Painel!, { leitura, opcoes: {}, config }), config, {
      abrir_reuniao: () => null,
      segredo_existe: (a) => a.nome === 'link',
    });
    const { digitar, assentar } = await import('./ajuda');
    expect(texto(m.el.querySelector('.cal-mes'))).toBe('Março de 2026');
    expect(m.el.querySelectorAll('.mes-dia')).toHaveLength(42);
    expect(m.el.querySelector('.mes-dia.hoje.selecionado')!.getAttribute('tabindex')).toBe('0');
    expect(
      [...m.el.querySelectorAll('.cal-camada')].map((b) => `${texto(b)}:${b.getAttribute('aria-pressed')}`),
    ).toEqual(['Agenda:true', 'Feriados:false', 'Copom:false', 'IPCA:false']);
    const entrar = [...m.el.querySelectorAll('.cal-lista button')].find(
      (b) => texto(b) === 'Entrar',
    ) as HTMLButtonElement;
    entrar.click();
    await assentar();
    expect(m.ponte.chamadasDe('abrir_reuniao')).toEqual([{ url: 'https://meet.google.com/abc-defg-hij' }]);

    await digitar(m.el.querySelector<HTMLInputElement>('.cal-novo-titulo')!, 'Academia');
    await digitar(m.el.querySelector<HTMLInputElement>('.cal-novo-hora')!, '7:5');
    m.el
      .querySelector<HTMLFormElement>('.cal-novo')!
      .dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    await assentar();
    expect(texto(m.el.querySelector('.cal-novo .cal-erro'))).toBe('Hora inválida. Use 09:30, 930 ou 9.');
    await digitar(m.el.querySelector<HTMLInputElement>('.cal-novo-hora')!, '7');
    m.el
      .querySelector<HTMLFormElement>('.cal-novo')!
      .dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    await assentar();
    const locais = (m.config().opcoesWidgets!.agenda as { locais: { titulo: string; dia: number; hora: string }[] })
      .locais;
    expect(locais.map((l) => [l.titulo, l.dia, l.hora])).toEqual([['Academia', 20522, '07:00']]);
    expect(texto(m.el.querySelector('.cal-lista'))).toContain('Academia');

    const feriados = [...m.el.querySelectorAll<HTMLButtonElement>('.cal-camada')].find((b) => texto(b) === 'Feriados')!;
    feriados.click();
    await assentar();
    expect((m.config().opcoesWidgets!.agenda as { ocultas: string[] }).ocultas).toEqual([]);
    m.desmontar();
  });

  const leituraDe = (dados: unknown, extra: Partial<Leitura> = {}): Leitura => ({ ...leituraVazia, dados, ...extra });
  const lida = (falhas: unknown[] = []) => ({ conectada: true, eventos: [], falhas });
  const painel = async (
    leitura: Leitura,
    config: Record<string, unknown>,
    comandos: Record<string, (a: Record<string, unknown>) => unknown>,
  ) => montar(h(definicao('agenda').Painel!, { leitura, opcoes: {}, config }), config, comandos);
  const tecla = (el: Element, key: string, repeat = false) =>
    el.dispatchEvent(new KeyboardEvent('keydown', { key, repeat, bubbles: true, cancelable: true }));

  it.each([
    // case, read, link stored, state line, footer lines
    [
      'no calendar linked',
      leituraDe({ conectada: false, eventos: [], falhas: [] }),
      false,
      'Nenhuma agenda vinculada Adicionar agenda',
      [],
    ],
    ['loading with a link', leituraDe(null, { carregando: true }), true, 'Carregando a agenda…', []],
    [
      'a failed read',
      leituraDe(null, { erro: 'agenda-link' }),
      true,
      '',
      ['O link desta agenda não existe mais. Vincule o link atual.'],
    ],
    [
      'a failed read over earlier data',
      leituraDe(lida(), { erro: 'timeout' }),
      true,
      '',
      ['Não foi possível ler a agenda agora. Tentaremos de novo em breve.', 'Mostrando os dados da última leitura.'],
    ],
    [
      'one calendar failed',
      leituraDe(lida([{ nome: 'Casa', erro: 'agenda-acesso' }])),
      true,
      '',
      ['Casa: O serviço recusou o link desta agenda. Gere um novo link privado e vincule de novo.'],
    ],
    ['stale data', leituraDe(lida(), { antigo: true }), true, '', ['Mostrando os dados da última leitura.']],
  ] as const)('state: %s', async (_, leitura, comLink, estado, rodape) => {
    vi.useRealTimers();
    vi.useFakeTimers({ now: sp('09:00', '2026-03-10'), toFake: ['Date'] });
    idioma('pt-BR');
    const m = await painel(leitura, {}, { segredo_existe: () => comLink });
    const partes = (e: Element) => (e.children.length ? [...e.children].map(texto) : [texto(e)]);
    expect([...m.el.querySelectorAll('.cal-estado')].flatMap(partes).join(' ')).toBe(estado);
    expect([...m.el.querySelectorAll('.cal-rodape p')].map((e) => texto(e))).toEqual(rodape);
    // The editor's button shows only with a read and a linked calendar.
    expect(!!m.el.querySelector('[data-abre-editor="agendas"]')).toBe(comLink && leitura.dados !== null);
    m.desmontar();
  });

  it('the other cities of the clock: name, time and difference, in both languages', async () => {
    vi.useRealTimers();
    vi.useFakeTimers({ now: Date.parse('2026-01-16T00:05:00Z'), toFake: ['Date'] });
    for (const [lingua, linhas] of [
      ['pt-BR', ['Tóquio 09:05 +12 h', 'Nova York 19:05 -2 h']],
      ['en', ['Tokyo 9:05 AM +12 h', 'New York 7:05 PM -2 h']],
    ] as const) {
      idioma(lingua);
      const config = { opcoesWidgets: { relogio: { fusos: ['toquio', 'nova-york'], segundos: 'nao' } } };
      const m = await painel(leituraDe(lida()), config, { segredo_existe: () => true });
      expect([...m.el.querySelectorAll('.cal-fusos li')].map((e) => [...e.children].map(texto).join(' '))).toEqual(
        linhas,
      );
      m.desmontar();
    }
  });

  it('the link editor opens from the panel, links a calendar as a secret and gives the focus back', async () => {
    vi.useRealTimers();
    idioma('pt-BR');
    const segredos = new Map([['link', 'https://exemplo.com/a.ics']]);
    const comandos = {
      segredo_existe: (a: Record<string, unknown>) => segredos.has(a.nome as string),
      segredo_definir: (a: Record<string, unknown>) => (segredos.set(a.nome as string, a.valor as string), null),
    };
    const m = await painel(leituraDe(lida()), {}, comandos);
    const { digitar, assentar } = await import('./ajuda');
    m.el.querySelector<HTMLButtonElement>('[data-abre-editor="agendas"]')!.click();
    await assentar();
    expect(m.el.querySelector('.cal-topo')).toBeNull();
    expect(document.activeElement).toBe(m.el.querySelector('.cal-editor .agenda-form select'));
    const [, campoLink] = [...m.el.querySelectorAll<HTMLInputElement>('.agenda-campo input')];
    await digitar(campoLink, 'webcal://exemplo.com/casa.ics');
    m.el.querySelector('.agenda-form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    await assentar();
    expect([...segredos.values()]).toEqual(['https://exemplo.com/a.ics', 'https://exemplo.com/casa.ics']);
    expect((m.config().opcoesWidgets!.agenda as { agendas: unknown[] }).agendas).toHaveLength(2);
    // A held Escape does nothing; a fresh one leaves the editor (and is kept from closing the panel).
    tecla(m.el.querySelector('.cal-editor select')!, 'Escape', true);
    await assentar();
    expect(m.el.querySelector('.cal-editor')).not.toBeNull();
    const esc = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    m.el.querySelector('.cal-editor select')!.dispatchEvent(esc);
    await assentar();
    expect(esc.defaultPrevented).toBe(true);
    expect(m.el.querySelector('.cal-editor')).toBeNull();
    expect(document.activeElement).toBe(m.el.querySelector('[data-abre-editor="agendas"]'));
    expect([...m.el.querySelectorAll('.cal-camada')].map((b) => texto(b)).slice(0, 2)).toEqual(['Agenda', 'Agenda 2']);
    m.desmontar();
  });

  it('layers: fetched IPCA days, money to be released and the AI resets, each with its legend entry', async () => {
    vi.useRealTimers();
    vi.useFakeTimers({ now: sp('09:00', '2026-03-10'), toFake: ['Date'] });
    idioma('pt-BR');
    const { readFileSync } = await import('node:fs');
    const ibge = readFileSync('tests/servicos/ibge-calendario-ipca.json', 'utf8');
    const liberacao = {
      id: 9,
      status: 'approved',
      currency_id: 'BRL',
      money_release_date: '2026-03-12T10:00:00.000-03:00',
      money_release_status: 'pending',
      transaction_details: { net_received_amount: 50 },
    };
    let reinicio = sp('15:00', '2026-03-10') / 1000;
    const config = {
      widgets: ['agenda', 'ia-claude'],
      opcoesWidgets: { agenda: { datasBrasil: { ipca: true }, mostrarLiberacoes: true, mostrarReiniciosIa: true } },
    };
    const m = await painel(leituraDe(lida()), config, {
      segredo_existe: () => true,
      ia_reinicios_semanais: () => ({ claude: reinicio, codex: 1 }),
      widget_http: (a) => ({
        corpo:
          a.widget === 'agenda'
            ? ibge
            : JSON.stringify({ paging: { total: 1, offset: 0, limit: 50 }, results: [liberacao] }),
        obtidoEm: Date.now() / 1000,
        antigo: false,
        erro: null,
      }),
    });
    const { assentar } = await import('./ajuda');
    await assentar();
    const legenda = [...m.el.querySelectorAll('.cal-camada')].map(
      (b) => `${texto(b)}:${b.getAttribute('aria-pressed')}`,
    );
    expect(legenda).toEqual([
      'Agenda:true',
      'Feriados:false',
      'Copom:false',
      'IPCA:true',
      'A liberar:true',
      'Limites das IAs:true',
    ]);
    expect(
      m.ponte
        .chamadasDe('widget_http')
        .map((c) => [c.widget, c.segredo, c.validadeSeg])
        .sort(),
    ).toEqual([
      ['agenda', null, 86_400],
      ['mercado-pago', 'oauth', 1800],
    ]);
    const dia = (n: number) => [...m.el.querySelectorAll('.mes-dia:not(.fora)')][n - 1];
    expect(texto(m.el.querySelector('.cal-lista'))).toContain('Reinício semanal do Claude');
    expect(dia(11).getAttribute('title')).toBe('Divulgação do IPCA'); // fetched
    expect(dia(12).getAttribute('title')).toBe('R$\u00a050,00 a liberar'); // the built-in IPCA day was replaced
    (dia(12) as HTMLButtonElement).click();
    await assentar();
    expect(texto(m.el.querySelector('.cal-lista li'))).toBe('R$ 50,00 a liberar');
    // A new reset time arrives with the event.
    reinicio = sp('16:00', '2026-03-10') / 1000;
    m.ponte.dispararEvento('ia-reinicios-semanais', null);
    await assentar();
    expect(m.ponte.chamadasDe('ia_reinicios_semanais')).toHaveLength(2);
    (dia(10) as HTMLButtonElement).click();
    await assentar();
    expect(texto(m.el.querySelector('.cal-lista'))).toContain('16:00');
    m.desmontar();
  });

  // The menu as the bar composes it: an item opening the tile's own panel stands in for "Abrir <nome>";
  // a tile with a panel of another kind keeps its own item beside the calendar's.
  it.each([
    ['semana', 'semana'],
    ['hoje', 'hoje'],
    ['relogio-clima', 'relogio-clima'],
    ['relogio-virar', 'relogio-virar'],
    ['analogico', 'analogico'],
    ['data', 'data'],
    ['dia-do-mes', 'dia-do-mes'],
    ['segmentos', 'segmentos'],
    // No calendar panel of their own: the item opens the clock's, anchored on them.
    ['linha-do-dia', 'relogio', ['abrir', 'abrir-calendario']],
    ['progresso-dia', 'relogio'],
    ['progresso-mes', 'relogio'],
    ['progresso-ano', 'relogio'],
  ] as [string, string, string[]?][])(
    '%s: one menu item opens a calendar, for the subject %s',
    async (id, assunto, itens = ['abrir-calendario']) => {
      idioma('pt-BR');
      const w = definicao(id);
      const m = await montar(
        h(MenuLadrilho, { widget: w, config: { widgets: [id] } }),
        { widgets: [id] },
        {
          fechar_painel: () => null,
        },
      );
      const abre = [
        ...m.el.querySelectorAll<HTMLButtonElement>('button[data-acao="abrir"], button[data-acao="abrir-calendario"]'),
      ];
      expect(abre.map((b) => b.dataset.acao)).toEqual(itens);
      expect(texto(m.el.querySelector('[data-acao="abrir-calendario"]'))).toBe('Abrir calendário');
      expect(w.useAcoesMenu!({}, w)[0].painel).toBe(assunto);
      m.desmontar();
    },
  );

  it.each([
    // null: the time.
    ['relogio-virar', null],
    ['analogico', null],
    ['dia-do-mes', 'quarta-feira, 14 de janeiro de 2026'],
    ['segmentos', 'quarta-feira, 14 de janeiro de 2026'],
    ['relogio', 'quarta-feira, 14 de janeiro de 2026'],
  ])('%s on the bar keeps its tooltip with the time or the date', async (id, data) => {
    vi.useFakeTimers({ now: Date.parse('2026-01-14T15:04:00Z') });
    idioma('pt-BR');
    const w = definicao(id);
    const m = await montar(h(LadrilhoWidget, { widget: w, config: { widgets: [id] } }), { widgets: [id] });
    const dica = m.el.querySelector('.ladrilho')!.getAttribute('title') ?? '';
    if (data === null) expect(dica).toMatch(/^\d\d:\d\d$/);
    else expect(dica).toBe(data);
    m.desmontar();
  });
});
