// The screen-time tile, panel and menu over a fake back end, in both languages.
import { h } from 'preact';
import { act } from 'preact/test-utils';
import type { ItemMenu } from '../../../../web/src/ladrilho/itens';
import type { TempoDeTela } from '../../../../web/src/widgets/tempo-de-tela/logica';
import { assentar, definicao, idioma, texto, montarCom } from './ajuda';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';

const config = { idioma: 'pt-BR' as const, widgets: ['tempo-de-tela'] };
const props = { leitura: {} as never, opcoes: {}, config };

/** The element's text nodes joined by one space (texts of sibling elements stay apart). */
function palavras(el: Element | null | undefined): string {
  if (!el) return '';
  const partes: string[] = [];
  const w = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let n = w.nextNode(); n; n = w.nextNode()) if (n.textContent?.trim()) partes.push(n.textContent.trim());
  return partes.join(' ');
}

function horas(pares: Record<number, number>): number[] {
  const r = Array<number>(24).fill(0);
  for (const [h, s] of Object.entries(pares)) r[Number(h)] = s;
  return r;
}

const hoje: TempoDeTela = {
  total: 3900 + 340 + 59,
  apps: [
    { nome: 'code', segundos: 3900 },
    { nome: 'chrome.EXE', segundos: 340 },
    { nome: 'gimp', segundos: 59 },
  ],
  dias: [
    ['2026-12-13', 1800],
    ['2026-12-14', 4299],
  ],
  horas: horas({ 9: 120, 10: 3600, 11: 579 }),
  horaAgora: 11,
};

const vazio: TempoDeTela = { total: 0, apps: [], dias: [], horas: horas({}), horaAgora: 11 };

beforeEach(() => {
  vi.useFakeTimers({ now: Date.parse('2026-12-14T11:30:00Z') });
  idioma('pt-BR');
});
afterEach(() => vi.useRealTimers());

describe('tempo de tela: ladrilho', () => {
  it.each([
    ['pt-BR', hoje, 'Mais usado', 'Code 1 h 05 min'],
    ['en', hoje, 'Most used', 'Code 1 h 05 min'],
    ['pt-BR', vazio, 'Tempo de tela', '0 min'],
    ['en', { ...vazio, total: 42 }, 'Screen time', '< 1 min'],
  ] as const)('in %s shows the most used app, else the total', async (lingua, r, rotulo, valor) => {
    idioma(lingua);
    const m = await montarCom({ tempo_de_tela: () => r }, h(definicao('tempo-de-tela').Compacto, props));
    expect(palavras(m.el)).toBe(`${rotulo} ${valor}`);
    expect(m.ponte.chamadasDe('tempo_de_tela')).toEqual([{}]);
    m.desmontar();
  });

  it('shows a loading tile before the first reply', async () => {
    const m = await montarCom(
      { tempo_de_tela: () => new Promise(() => undefined) },
      h(definicao('tempo-de-tela').Compacto, props),
    );
    expect(texto(m.el.querySelector('.ladrilho-carregando'))).toBe('…');
    m.desmontar();
  });
});

describe('tempo de tela: painel', () => {
  const painel = (r: () => unknown) =>
    montarCom({ tempo_de_tela: (a) => (a.apagar ? vazio : r()) }, h(definicao('tempo-de-tela').Painel!, props));

  it('shows today by hour, the days and the apps, and clears the history without asking', async () => {
    const m = await painel(() => hoje);
    const grafico = m.el.querySelector('[role="img"]')!;
    expect(grafico.getAttribute('aria-label')).toBe('Uso de hoje por hora; mais usado às 10, 1 h 00 min');
    const barras = [...grafico.children];
    expect(barras).toHaveLength(24);
    expect(barras.filter((b) => b.classList.contains('futura'))).toHaveLength(12);
    expect(barras[9].getAttribute('title')).toBe('09: 2 min');
    expect((barras[10].firstElementChild as HTMLElement).style.height).toBe('100%');
    expect(palavras(m.el.querySelector('.tempo-tela-eixo'))).toBe('00 06 12 18');
    expect(texto(m.el.querySelector('h3'))).toBe('Hoje 1 h 11 min');

    const dias = [...m.el.querySelectorAll('.tempo-tela-dia')];
    expect(texto(m.el.querySelectorAll('h3')[1])).toBe('Últimos 2 dias');
    expect(dias.map((d) => [d.getAttribute('title'), palavras(d)])).toEqual([
      ['2026-12-13', '30 min dom'],
      ['2026-12-14', '1 h 11 min seg'],
    ]);

    const apps = [...m.el.querySelectorAll('.tempo-tela-apps li')];
    expect(apps.map((a) => palavras(a))).toEqual(['code 1 h 05 min', 'chrome.EXE 5 min', 'gimp < 1 min']);
    expect((apps[1].querySelector('.tempo-tela-medidor > span') as HTMLElement).style.width).toMatch(/^8\.7/);
    expect(texto(m.el)).not.toContain('Começou a contar');

    await act(async () => (m.el.querySelector('.tempo-tela-link') as HTMLElement).click());
    await assentar();
    expect(m.ponte.chamadasDe('tempo_de_tela')).toContainEqual({ apagar: true });
    expect(texto(m.el.querySelector('h3'))).toBe('Hoje 0 min');
    expect(m.el.querySelector('.tempo-tela-dias')).toBeNull();
    expect(texto(m.el)).toContain('Começou a contar agora.');
    expect(m.el.querySelector('[role="img"]')!.getAttribute('aria-label')).toBe('Uso de hoje por hora');
    m.desmontar();
  });

  it('leaves the chart out when the hours are not a whole day, and takes 23 when horaAgora is missing', async () => {
    const curto = await painel(() => ({ ...hoje, horas: hoje.horas.slice(0, 12) }));
    expect(curto.el.querySelector('[role="img"]')).toBeNull();
    expect(curto.el.querySelectorAll('.tempo-tela-apps li')).toHaveLength(3);
    curto.desmontar();
    const semHora = await painel(() => ({ ...hoje, horaAgora: undefined }));
    expect(semHora.el.querySelectorAll('.futura')).toHaveLength(0);
    semHora.desmontar();
  });

  it('lists at most 8 apps, one day in the singular, and English texts', async () => {
    idioma('en');
    const muitos = Array.from({ length: 11 }, (_, i) => ({ nome: `app${i}`, segundos: 600 - i * 60 }));
    const m = await painel(() => ({ ...hoje, apps: muitos, dias: [['2026-12-14', 3300]] }));
    expect(m.el.querySelectorAll('.tempo-tela-apps li')).toHaveLength(8);
    expect(texto(m.el.querySelectorAll('h3')[1])).toBe('Last day');
    expect(palavras(m.el.querySelector('.tempo-tela-dia'))).toBe('55 min Mon');
    expect(m.el.querySelector('[role="img"]')!.getAttribute('aria-label')).toBe(
      "Today's use by hour; busiest at 10 AM, 1 h 00 min",
    );
    expect(texto(m.el.querySelector('.tempo-tela-rodape'))).toBe(
      `${doSistema('ferramentas.soNestePc', 'en')} Clear history`,
    );
    m.desmontar();
  });

  it('reads Carregando… until the first reply', async () => {
    const m = await montarCom(
      { tempo_de_tela: () => Promise.reject(new Error('x')) },
      h(definicao('tempo-de-tela').Painel!, props),
    );
    expect(texto(m.el)).toBe('Carregando…');
    m.desmontar();
  });
});

describe('tempo de tela: menu', () => {
  it('copies today’s total once a reply arrived', async () => {
    let itens: ItemMenu[] = [];
    let responder: (v: TempoDeTela) => void = () => undefined;
    function Menu() {
      const w = definicao('tempo-de-tela');
      itens = w.useAcoesMenu!(config, w);
      return null;
    }
    const m = await montarCom({ tempo_de_tela: () => new Promise((r) => (responder = r)) }, h(Menu, {}));
    expect(itens.map((i) => [i.id, i.texto, i.desabilitado, i.copiar])).toEqual([
      ['copiar', 'Copiar tempo de hoje', true, null],
    ]);
    await act(async () => responder(hoje));
    await assentar();
    expect(itens[0]).toMatchObject({ desabilitado: false, copiar: '1 h 11 min' });
    m.desmontar();
  });
});
