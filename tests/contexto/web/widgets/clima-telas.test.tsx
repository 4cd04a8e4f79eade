// The five weather views over the recorded forecast, in both languages: what each tile and panel
// shows, that every view reads under the widget id `clima`, the menus, and the failure states.
// The machine is in São Paulo: the times below are its wall clock.
process.env.TZ = 'America/Sao_Paulo';

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { h } from 'preact';
import type { Leitura } from '../../../../web/src/leitura/tipos';
import { lerPrevisao, type LeituraClima } from '../../../../web/src/widgets/clima/logica';
import { assentar, definicao, idioma, montar, passar } from './ajuda';

/** The element's texts, one per text node, joined by a blank (as a reader hears separate cells). */
function texto(el: Node | null | undefined): string {
  const partes: string[] = [];
  const andar = (n: Node) => {
    if (n.nodeType === 3) partes.push(n.textContent ?? '');
    else if (n.nodeName.toLowerCase() !== 'title') n.childNodes.forEach(andar);
  };
  if (el) andar(el);
  return partes.join(' ').replace(/\s+/g, ' ').trim();
}

const AGORA = Date.parse('2026-03-10T12:20:00Z'); // 09:20 in São Paulo
const gravada = readFileSync(join(process.cwd(), 'tests/servicos/previsao-clima.json'), 'utf8');
const config = { cidade: { nome: 'São Paulo', latitude: -23.5329, longitude: -46.6395 } };
const URL_COMPLETA = 'https://api.met.no/weatherapi/locationforecast/2.0/complete?lat=-23.5329&lon=-46.6395';

const servida = (antigo = false, erro: string | null = null) => ({
  corpo: gravada,
  obtidoEm: AGORA / 1000 - 600,
  antigo,
  erro,
});
const dados = (): LeituraClima => lerPrevisao(JSON.parse(gravada), AGORA, 'America/Sao_Paulo');

function leitura(d: LeituraClima | null, extra: Partial<Leitura> = {}): Leitura {
  return {
    dados: d,
    erro: null,
    atualizadoEm: AGORA - 600_000,
    antigo: false,
    carregando: false,
    tentarDeNovo: vi.fn(),
    ...extra,
  };
}

async function vista(
  id: string,
  parte: 'Compacto' | 'Painel',
  l: Leitura = leitura(null),
  widgetHttp: () => unknown = () => servida(),
) {
  const w = definicao(id);
  const m = await montar(h(w[parte]!, { leitura: l, opcoes: {}, config }), config, {
    widget_http: widgetHttp,
    abrir_config: () => null,
  });
  await assentar();
  return m;
}

const $ = (el: Element, s: string) => el.querySelector(s);

beforeEach(() => {
  vi.useFakeTimers({ now: AGORA, toFake: ['Date', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('clima tile', () => {
  // The stored record keeps the table's name; Portuguese shows the city's Portuguese name.
  it.each<['pt-BR' | 'en', string]>([
    ['pt-BR', 'Lisboa'],
    ['en', 'Lisbon'],
  ])('in %s a world city is named %j', async (lingua, nome) => {
    idioma(lingua);
    const lisboa = { cidade: { nome: 'Lisbon', pais: 'PT', regiao: 'Lisbon', latitude: 38.7167, longitude: -9.1333 } };
    const w = definicao('clima');
    const m = await montar(h(w.Compacto!, { leitura: leitura(dados()), opcoes: {}, config: lisboa }), lisboa, {
      widget_http: () => servida(),
    });
    await assentar();
    expect($(m.el, '.ladrilho.clima')!.getAttribute('title')).toBe(nome);
    m.desmontar();
  });

  it('shows the temperature, today’s range before it and the city as its tip', async () => {
    const m = await vista('clima', 'Compacto', leitura(dados()));
    const l = $(m.el, '.ladrilho.clima')!;
    expect(l.classList.contains('invertido')).toBe(true);
    expect(texto($(l, '.ladrilho-valor'))).toBe('24°');
    expect(texto($(l, '.ladrilho-rotulo'))).toBe('↑ 25° ↓ 19°');
    expect($(l, '.ladrilho-rotulo')!.classList.contains('so-grande')).toBe(true);
    expect($(l, '.ladrilho-rotulo span')!.getAttribute('aria-label')).toBe('Máx. 25° · Mín. 19°');
    expect(l.getAttribute('title')).toBe('São Paulo');
    expect($(l, '.icone-tempo')!.getAttribute('data-tempo')).toBe('poucasNuvensDia');
    expect($(l, '.icone-tempo')!.getAttribute('width')).toBe('28');
    m.desmontar();
  });

  it('without data shows a dash and says so to screen readers', async () => {
    const m = await vista('clima', 'Compacto', leitura(null, { erro: 'sem conexão' }));
    expect(texto($(m.el, '.ladrilho-valor'))).toBe('—');
    expect($(m.el, '.ladrilho-rotulo')).toBeNull();
    expect($(m.el, '.icone-tempo')!.getAttribute('data-tempo')).toBe('nublado');
    m.desmontar();
  });

  it('menu: refresh of the read past the cache, then the city choice', async () => {
    const w = definicao('clima');
    const m = await vista('clima', 'Compacto', leitura(dados()));
    const itens = w.useAcoesMenu!(config, w);
    expect(itens.map((i) => [i.id, i.icone, i.texto])).toEqual([
      ['atualizar', 'recomecar', 'Atualizar'],
      ['trocar-cidade', 'globo', 'Trocar cidade'],
    ]);
    await itens[0].agir!();
    expect(m.ponte.chamadasDe('widget_http')[0]).toMatchObject({
      widget: 'clima',
      url: URL_COMPLETA,
      validadeSeg: 1800,
      revalidarDesde: AGORA / 1000,
    });
    expect(m.ponte.emitidos).toContainEqual({ evento: 'conta-conectada', payload: 'clima', alvo: null });
    await itens[1].agir!();
    await assentar();
    expect(m.ponte.chamadasDe('abrir_config')).toEqual([{ cidade: true }]);
    m.desmontar();
  });
});

describe('the other tiles run the clima read themselves', () => {
  it.each([
    ['clima-detalhes', '.cl-detalhes', 'Parcialmente nublado', '24° 68% 11 km/h'],
    ['clima-texto', '.cl-texto', 'São Paulo · 24°', 'Parcialmente nublado'],
    ['clima-horas', '.cl-faixa', '', 'Agora 24° 10:00 23° 11:00 22° 12:00 22° 13:00 21°'],
    ['clima-semana', '.cl-faixa', '', 'Hoje 25° 19° qua 28° 19° qui 28° 17° sex 27° 17° sáb 27° 17°'],
  ])('%s', async (id, classe, rotulo, valor) => {
    const m = await vista(id, 'Compacto');
    const l = $(m.el, `.ladrilho${classe}`)!;
    expect(l).not.toBeNull();
    if (rotulo) expect(texto($(l, '.ladrilho-rotulo'))).toBe(rotulo);
    expect(texto($(l, '.ladrilho-valor'))).toBe(valor);
    const http = m.ponte.chamadasDe('widget_http');
    expect(http).toHaveLength(1);
    expect(http[0]).toMatchObject({ widget: 'clima', url: URL_COMPLETA, validadeSeg: 1800 });
    const w = definicao(id);
    expect(w.useAcoesMenu!(config, w).map((i) => i.id)).toEqual(['atualizar']);
    m.desmontar();
  });

  it('in English, with the weekdays and the hour format of the locale', async () => {
    idioma('en', 'en-US');
    const semana = await vista('clima-semana', 'Compacto');
    expect(texto($(semana.el, '.ladrilho-valor'))).toMatch(/^Today 25° 19° Wed 28° 19° Thu/);
    semana.desmontar();
    const horas = await vista('clima-horas', 'Compacto');
    expect(texto($(horas.el, '.ladrilho-valor'))).toMatch(/^Now 24° 10:00 AM 23°/);
    horas.desmontar();
    const detalhes = await vista('clima-detalhes', 'Compacto');
    expect(texto($(detalhes.el, '.ladrilho-rotulo'))).toBe('Partly cloudy');
    detalhes.desmontar();
  });

  it('after both reads fail they show the placeholder with the city and the no-data tip', async () => {
    const m = await vista('clima-texto', 'Compacto', leitura(null), () =>
      Promise.reject('sem conexão (tempo esgotado)'),
    );
    const l = $(m.el, '.ladrilho.cl-sem-dados')!;
    expect(texto($(l, '.ladrilho-valor'))).toBe('—');
    expect(texto($(l, '.ladrilho-rotulo'))).toBe('São Paulo');
    expect(l.getAttribute('title')).toBe('Sem dados de clima no momento');
    expect(m.ponte.chamadasDe('widget_http').map((a) => String(a.url).split('?')[0].split('/').pop())).toEqual([
      'complete',
      'compact',
    ]);
    expect(m.ponte.chamadasDe('widget_log').at(-1)).toEqual({
      widget: 'clima',
      nivel: 'aviso',
      msg: 'busca falhou: sem conexão (tempo esgotado)',
    });
    m.desmontar();
  });
});

describe('forecast panel', () => {
  it('shows now, the next 12 hours, the next days and the local conditions', async () => {
    const m = await vista('clima', 'Painel', leitura(dados()));
    expect(texto($(m.el, '.painel-cabecalho h1'))).toBe('São Paulo');
    expect(texto($(m.el, '.painel-contexto'))).toBe('Parcialmente nublado');
    expect(texto($(m.el, '.cl-agora'))).toBe('24° Parcialmente nublado Máx. 25° · Mín. 19°');
    const horas = [...m.el.querySelectorAll('.cl-hora')];
    expect(horas).toHaveLength(12);
    expect(texto(horas[0])).toBe('09 24° 3%');
    expect(texto(horas[3])).toBe('12 22° 45%');
    expect(horas[3].querySelector('.cl-chance')!.getAttribute('aria-label')).toBe('45% de chance de chuva');
    expect(horas[0].querySelector('.cl-chance')).toBeNull();
    expect(horas[3].querySelector('title')!.textContent).toBe('Pancadas de chuva fraca');
    const dias = [...m.el.querySelectorAll('.cl-dia')];
    expect(dias.map(texto)).toEqual(['qua 19° 28°', 'qui 17° 28°', 'sex 17° 27°', 'sáb 17° 27°', 'dom 17° 27°']);
    // Lowest 17, span 11: Wednesday's bar starts at 2/11 and fills 9/11.
    const barra = dias[0].querySelector<HTMLElement>('.cl-barra-cheia')!;
    expect(barra.style.width).toBe(`${(9 / 11) * 100}%`);
    expect(barra.style.getPropertyValue('--cl-inicio')).toBe(`${(2 / 11) * 100}%`);
    expect([...m.el.querySelectorAll('.cl-secao-medidas .painel-linha')].map(texto)).toEqual([
      'Umidade 68%',
      'Vento 11 km/h',
      'Chuva 1 h 0 mm',
    ]);
    expect(texto($(m.el, '.cl-rodape'))).toBe('Dados meteorológicos: MET Norway.');
    m.desmontar();
  });

  it('refreshes past the cache, disabled while it runs; changes the city', async () => {
    let responder: (v: unknown) => void = () => {};
    const m = await vista('clima', 'Painel', leitura(dados()), () => new Promise((r) => (responder = r)));
    const botao = $(m.el, '.cl-atualizar') as HTMLButtonElement;
    botao.click();
    await assentar();
    expect(botao.disabled).toBe(true);
    expect(m.ponte.chamadasDe('widget_http')[0]).toMatchObject({ widget: 'clima', revalidarDesde: AGORA / 1000 });
    responder(servida());
    await assentar();
    expect(botao.disabled).toBe(false);
    expect(m.ponte.emitidos).toContainEqual({ evento: 'conta-conectada', payload: 'clima', alvo: null });
    ($(m.el, '.cl-cidade') as HTMLButtonElement).click();
    await assentar();
    expect(m.ponte.chamadasDe('abrir_config')).toEqual([{ cidade: true }]);
    m.desmontar();
  });

  it('a failed refresh is logged and the button comes back', async () => {
    const m = await vista('clima', 'Painel', leitura(dados()), () => Promise.reject('o servidor respondeu 503'));
    const botao = $(m.el, '.cl-atualizar') as HTMLButtonElement;
    botao.click();
    await assentar();
    await assentar();
    expect(botao.disabled).toBe(false);
    expect(m.ponte.chamadasDe('widget_log').map((a) => a.msg)).toContainEqual(
      expect.stringContaining('o servidor respondeu 503'),
    );
    m.desmontar();
  });

  it('a stale answer shows when it was fetched', async () => {
    const m = await vista(
      'clima',
      'Painel',
      leitura(dados(), { antigo: true, atualizadoEm: Date.parse('2026-03-10T11:05:00Z') }),
    );
    expect(texto($(m.el, '.cl-rodape'))).toBe('Atualizado às 08:05. Dados meteorológicos: MET Norway.');
    m.desmontar();
  });

  it('without data: loading, or the failure with a retry that waits for the read', async () => {
    const carregando = await vista('clima', 'Painel', leitura(null, { carregando: true }));
    expect(texto($(carregando.el, '.cl-carregando'))).toBe('Carregando…');
    expect($(carregando.el, '.cl-vazio')).toBeNull();
    carregando.desmontar();

    const tentar = vi.fn();
    const falhou = await vista('clima', 'Painel', leitura(null, { erro: 'sem conexão', tentarDeNovo: tentar }));
    expect(texto($(falhou.el, '.cl-vazio'))).toBe(
      'Sem dados de clima no momento Confira a conexão e tente novamente. Tentar de novo',
    );
    ($(falhou.el, '.cl-vazio button') as HTMLButtonElement).click();
    expect(tentar).toHaveBeenCalledOnce();
    falhou.desmontar();

    const denovo = await vista('clima', 'Painel', leitura(null, { erro: 'sem conexão', carregando: true }));
    expect(($(denovo.el, '.cl-vazio button') as HTMLButtonElement).disabled).toBe(true);
    denovo.desmontar();
  });

  it('in English', async () => {
    idioma('en', 'en-US');
    const m = await vista(
      'clima',
      'Painel',
      leitura(dados(), { erro: 'sem conexão', atualizadoEm: Date.parse('2026-03-10T11:05:00Z') }),
    );
    expect(texto($(m.el, '.cl-agora'))).toBe('24° Partly cloudy High 25° · Low 19°');
    expect([...m.el.querySelectorAll('.painel-secao-titulo, h2')].map(texto)).toEqual(
      expect.arrayContaining(['Next 12 hours', 'Next days', 'Local conditions']),
    );
    expect(texto($(m.el, '.cl-rodape'))).toBe('Updated at 8:05 AM. Weather data: MET Norway.');
    m.desmontar();
  });

  it('the details and text views open the same panel over the shared read', async () => {
    for (const id of ['clima-detalhes', 'clima-texto']) {
      const w = definicao(id);
      expect(w.tamanhoPainel).toEqual({ largura: 620, altura: 570 });
      expect(w.semCabecalho).toBe(true);
      const m = await vista(id, 'Painel');
      expect(texto($(m.el, '.cl-agora'))).toBe('24° Parcialmente nublado Máx. 25° · Mín. 19°');
      m.desmontar();
    }
  });

  it('with one day only leaves out the next days', async () => {
    const d = { ...dados(), dias: dados().dias.slice(0, 1) };
    const m = await vista('clima', 'Painel', leitura(d));
    expect($(m.el, '.cl-secao-dias')).toBeNull();
    expect($(m.el, '.cl-secao-horas')).not.toBeNull();
    m.desmontar();
  });
});

describe('hours and days panels', () => {
  it('lists every hour with its rain, and every day with its bar', async () => {
    const horas = await vista('clima-horas', 'Painel');
    const linhas = [...horas.el.querySelectorAll('.cl-lista li')].map(texto);
    expect(linhas).toHaveLength(12);
    expect(linhas.slice(0, 4)).toEqual(['09:00 24°', '10:00 23°', '11:00 22°', '12:00 0,4 mm 22°']);
    expect(texto($(horas.el, '.cl-cidade-titulo'))).toBe('São Paulo');
    expect(texto($(horas.el, '.cl-fonte'))).toBe('Dados meteorológicos: MET Norway.');
    horas.desmontar();

    const semana = await vista('clima-semana', 'Painel');
    const dias = [...semana.el.querySelectorAll('.cl-lista li')];
    expect(dias.map(texto)).toEqual([
      'Hoje 25° 19°',
      'qua 28° 19°',
      'qui 28° 17°',
      'sex 27° 17°',
      'sáb 27° 17°',
      'dom 27° 17°',
    ]);
    // Lowest 17, highest 28: today's bar from 2/11 on the left to 3/11 on the right.
    const barra = dias[0].querySelector<HTMLElement>('.cl-barra-cheia')!;
    expect(barra.style.left).toBe(`${(2 / 11) * 100}%`);
    expect(barra.style.right).toBe(`${(3 / 11) * 100}%`);
    semana.desmontar();
  });

  it('show loading until the hours arrive', async () => {
    const m = await vista('clima-horas', 'Painel', leitura(null), () => new Promise(() => {}));
    expect(texto($(m.el, '.cl-carregando'))).toBe('Carregando…');
    m.desmontar();
  });

  // Offline, the hours and days tiles open a panel that says why and offers a retry, never a lasting
  // "loading".
  it.each<['pt-BR' | 'en', string, string]>([
    ['pt-BR', 'clima-horas', 'Sem dados de clima no momento Confira a conexão e tente novamente. Tentar de novo'],
    ['pt-BR', 'clima-semana', 'Sem dados de clima no momento Confira a conexão e tente novamente. Tentar de novo'],
    ['en', 'clima-horas', 'No weather data right now Check the connection and try again. Try again'],
    ['en', 'clima-semana', 'No weather data right now Check the connection and try again. Try again'],
  ])('in %s, %s without a connection says so in its panel with a retry', async (lingua, id, dito) => {
    idioma(lingua);
    const m = await vista(id, 'Painel', leitura(null), () => Promise.reject('sem conexão (tempo esgotado)'));
    expect($(m.el, '.cl-carregando')).toBeNull();
    expect(texto($(m.el, '.cl-vazio'))).toBe(dito);
    const antes = m.ponte.chamadasDe('widget_http').length;
    ($(m.el, '.cl-vazio button') as HTMLButtonElement).click();
    await assentar();
    expect(m.ponte.chamadasDe('widget_http').length).toBeGreaterThan(antes);
    m.desmontar();
  });
});

describe('one read for every view', () => {
  it('the next read comes half an hour later', async () => {
    const m = await vista('clima-texto', 'Compacto');
    expect(m.ponte.chamadasDe('widget_http')).toHaveLength(1);
    await passar(1_799_000);
    expect(m.ponte.chamadasDe('widget_http')).toHaveLength(1);
    await passar(2_000);
    expect(m.ponte.chamadasDe('widget_http')).toHaveLength(2);
    m.desmontar();
  });
});
