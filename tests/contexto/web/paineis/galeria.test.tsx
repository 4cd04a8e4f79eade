// The gallery: search, toggling, example figures and keyboard moves.
import { act } from 'preact/test-utils';
import {
  Galeria,
  alternarNaBarra,
  alvoDaTecla,
  exemploDoWidget,
  filtrarGaleria,
  formatarMetrica,
} from '../../../../web/src/galeria';
import { aplicarIdioma, traduzir, type ChaveTexto } from '../../../../web/src/idioma';
import { Ladrilho } from '../../../../web/src/ladrilho/primitivas';
import { doSistema } from '../../../../web/src/idioma/textos/sistema';
import type { DefinicaoWidget } from '../../../../web/src/registro/tipos';
import { esperar, limparMontados, montar, prepararPonte } from '../ajuda';

const w = (id: string, nome: string, categoria: DefinicaoWidget['categoria'], extra: Partial<DefinicaoWidget> = {}) =>
  ({
    id,
    nome,
    icone: 'relogio',
    categoria,
    opcoesPadrao: {},
    construido: true,
    Compacto: () => <Ladrilho rotulo={nome} valor="vivo" />,
    ...extra,
  }) as DefinicaoWidget;

const registro: DefinicaoWidget[] = [
  w('relogio', 'Relógio', 'relogios'),
  w('analogico', 'Relógio analógico', 'relogios', { Opcoes: () => null }),
  w('clima', 'Agora', 'clima'),
  w('chuva', 'Chuva', 'clima'),
  w('receita-stripe', 'Stripe', 'negocios'),
  w('ia-claude', 'Claude', 'ia'),
  w('notificacoes', 'Notificações', 'dia'),
  w('quebra', 'Quebra', 'dia', {
    Compacto: () => {
      throw new Error('falhou');
    },
  }),
  w('oculto', 'Oculto', 'dia', { construido: false }),
];

function ponte(empacotado: unknown = false) {
  return prepararPonte({
    rotulo: 'painel-1',
    comandos: {
      app_empacotado: () => (empacotado instanceof Error ? Promise.reject('sem pacote') : empacotado),
      salvar_widgets: () => null,
      widget_log: () => null,
      fechar_painel: () => null,
    },
  });
}

afterEach(() => limparMontados());

const cartoes = () => [...document.querySelectorAll<HTMLElement>('.galeria-cartao')];
const ids = () => cartoes().map((c) => c.dataset.id);

describe('gallery search', () => {
  it.each([
    ['', ['relogio', 'analogico', 'clima', 'chuva', 'receita-stripe', 'ia-claude', 'notificacoes', 'quebra', 'oculto']],
    ['relogio', ['relogio', 'analogico']],
    ['  RELÓGIO ', ['relogio', 'analogico']],
    ['clima', ['clima', 'chuva']],
    ['stripe', ['receita-stripe']],
    ['zzz', []],
  ])('%j shows %j', (busca, esperado) => {
    expect(filtrarGaleria(registro, busca).map((x) => x.id)).toEqual(esperado);
  });

  it('shows nothing-found with the text as typed, and a search hides the current category', async () => {
    ponte();
    montar(<Galeria config={{ widgets: [] }} registro={registro} />);
    await esperar();
    expect(document.activeElement?.tagName).toBe('INPUT');
    expect(document.querySelector('.galeria-lado .ativa')?.getAttribute('data-categoria')).toBe('dia');
    const campo = document.querySelector<HTMLInputElement>('.galeria-busca input')!;
    await act(async () => {
      campo.value = 'Zé “x”';
      campo.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(document.querySelector('.galeria-vazia')?.textContent).toBe('Nenhum widget com “Zé “x””.');
    expect(document.querySelector('.galeria-lado .ativa')).toBeNull();
    act(() => document.querySelector<HTMLButtonElement>('button[data-categoria="clima"]')!.click());
    expect(campo.value).toBe('');
    expect(document.querySelector('.galeria-lado .ativa')?.getAttribute('data-categoria')).toBe('clima');
  });
});

describe('gallery cards', () => {
  it('counts built kinds, marks what is on the bar and toggles with one click', async () => {
    const p = ponte();
    montar(<Galeria config={{ widgets: ['clima', 'desconhecido', 'relogio'] }} registro={registro} />);
    await esperar();
    expect(document.querySelector('.galeria-total')?.textContent).toBe('8');
    expect(document.querySelector('.galeria-topo .fraco')?.textContent).toBe('2 na barra');
    expect(ids()).toEqual([
      'notificacoes',
      'quebra',
      'receita-stripe',
      'clima',
      'chuva',
      'relogio',
      'analogico',
      'ia-claude',
    ]);
    const clima = cartoes().find((c) => c.dataset.id === 'clima')!;
    expect([clima.className, clima.getAttribute('aria-pressed'), clima.title]).toEqual([
      'galeria-cartao na-barra',
      'true',
      'Clique para tirar da barra',
    ]);
    expect(clima.querySelector('.galeria-marca')).not.toBeNull();
    const analogico = cartoes().find((c) => c.dataset.id === 'analogico')!;
    expect([analogico.dataset.temOpcoes, analogico.dataset.temPainel, analogico.title]).toEqual([
      'true',
      'false',
      'Adicionar',
    ]);
    act(() => clima.click());
    act(() => analogico.click());
    expect(p.chamadasDe('salvar_widgets')).toEqual([
      { widgets: ['desconhecido', 'relogio'] },
      { widgets: ['clima', 'desconhecido', 'analogico', 'relogio'] },
    ]);
  });

  it('on a narrow monitor a trimmed widget shows as off the bar, and adding stores the trimmed list', async () => {
    const p = ponte();
    const estreito = [...registro, w('midia', 'Mídia', 'som')];
    montar(
      <Galeria
        config={{ widgets: ['midia', 'relogio'], tamanho: 'media', larguraMonitorBoasVindas: 1600 }}
        registro={estreito}
      />,
    );
    await esperar();
    expect(document.querySelector('.galeria-topo .fraco')?.textContent).toBe('1 na barra');
    const midia = cartoes().find((c) => c.dataset.id === 'midia')!;
    expect(midia.getAttribute('aria-pressed')).toBe('false');
    act(() =>
      cartoes()
        .find((c) => c.dataset.id === 'chuva')!
        .click(),
    );
    expect(p.chamadasDe('salvar_widgets')).toEqual([{ widgets: ['chuva', 'relogio'] }]);
    expect(alternarNaBarra(['relogio'], 'relogio')).toEqual([]);
  });

  // The strip keeps its right end in view: a new widget lands there, before the clocks that close it.
  it.each([
    [['clima', 'volume', 'relogio'], 'notas', ['clima', 'volume', 'notas', 'relogio']],
    [['clima', 'data', 'relogio'], 'notas', ['clima', 'notas', 'data', 'relogio']],
    [['relogio', 'clima', 'volume'], 'notas', ['relogio', 'clima', 'volume', 'notas']],
    [[], 'notas', ['notas']],
    [['clima', 'notas', 'relogio'], 'notas', ['clima', 'relogio']],
  ])('the gallery puts %j + %s as %j', (naBarra, id, esperado) => {
    expect(alternarNaBarra(naBarra, id)).toEqual(esperado);
  });

  it('a broken preview becomes a broken tile and the rest goes on', async () => {
    ponte();
    montar(<Galeria config={{ widgets: [] }} registro={registro} />);
    await esperar();
    const quebra = cartoes().find((c) => c.dataset.id === 'quebra')!;
    expect(quebra.querySelector('.quebrado')).not.toBeNull();
    expect(
      cartoes()
        .find((c) => c.dataset.id === 'chuva')!
        .querySelector('.amostra-viva')?.textContent,
    ).toBe('Chuvavivo');
  });

  it.each<[string, unknown, string]>([
    ['unpackaged', false, doSistema('notificacoes.soInstaladoCurto', 'pt')],
    ['packaged', true, 'Notificações5Exemplo'],
    ['unknown (failed)', new Error('x'), ''],
  ])('the notification preview when %s', async (_, empacotado, esperado) => {
    const p = ponte(empacotado);
    montar(<Galeria config={{ widgets: [] }} registro={registro} />);
    await esperar();
    const viva = cartoes()
      .find((c) => c.dataset.id === 'notificacoes')!
      .querySelector('.amostra-viva')!;
    expect(viva.textContent).toContain(esperado);
    if (empacotado instanceof Error) {
      expect(viva.textContent).toBe('');
      expect(p.chamadasDe('widget_log')).toContainEqual({
        widget: 'galeria',
        nivel: 'aviso',
        msg: 'identificar pacote: sem pacote',
      });
    }
  });
});

describe('example figures', () => {
  afterEach(() => aplicarIdioma({ idioma: 'pt-BR', formato: 'pt-BR', segundos: false }));
  const espaco = (t: string) => t.replace(/\s/g, ' ');

  it.each<[string, boolean, string, string, string]>([
    ['receita-stripe', false, 'pt-BR', 'Receita de hoje', 'R$ 1.240'],
    ['receita-stripe', false, 'en-US', "Today's revenue", 'R$1,240'],
    ['receita-paddle', true, 'pt-BR', 'Receita de hoje', 'US$ 285'],
    ['deepseek-saldo', false, 'en-US', 'Balance', '$12.50'],
    ['acoes-eua-lista', false, 'en-US', 'Price per share', '$128.40'],
    ['ia-claude', false, 'pt-BR', 'Sessão', '42%'],
    ['whatsapp', false, 'en-US', 'Notifications', '3'],
  ])('%s (on the bar: %s) in %s reads %s %s', (id, naBarra, formato, rotulo, valor) => {
    aplicarIdioma({ idioma: formato === 'pt-BR' ? 'pt-BR' : 'en', formato, segundos: false });
    const m = exemploDoWidget(id, naBarra)![0];
    expect([traduzir(m.chave as ChaveTexto), espaco(formatarMetrica(m))]).toEqual([rotulo, valor]);
  });

  it('the daily change keeps its sign and one decimal; live AI and notification tiles on the bar', () => {
    aplicarIdioma({ idioma: 'en', formato: 'en-US', segundos: false });
    expect(formatarMetrica(exemploDoWidget('acoes-eua-lista', false)![1])).toBe('+1.2%');
    expect(exemploDoWidget('ia-claude', true)).toBeNull();
    expect(exemploDoWidget('notificacoes', true)).toBeNull();
    expect(exemploDoWidget('relogio', false)).toBeNull();
  });

  it('a card shows the first figure with the example tag; on the bar an AI card shows its live tile', async () => {
    ponte();
    montar(<Galeria config={{ widgets: ['ia-claude'] }} registro={registro} />);
    await esperar();
    const stripe = cartoes().find((c) => c.dataset.id === 'receita-stripe')!;
    expect(stripe.querySelector('.ladrilho-exemplo .valor')?.textContent?.replace(/\s/g, ' ')).toBe('R$ 1.240');
    expect(stripe.querySelector('.etiqueta-exemplo')?.textContent).toBe('Exemplo');
    const claude = cartoes().find((c) => c.dataset.id === 'ia-claude')!;
    expect(claude.querySelector('.ladrilho-exemplo')).toBeNull();
    expect(claude.querySelector('.amostra-viva')?.textContent).toBe('Claudevivo');
  });
});

describe('card keys', () => {
  // Two rows of three and two cards.
  const grade = () => {
    const tops = [0, 0, 0, 100, 100];
    return tops.map((top, i): HTMLElement => {
      const el = document.createElement('div');
      el.id = `c${i}`;
      el.getBoundingClientRect = () => ({ top }) as DOMRect;
      return el;
    });
  };
  it.each<[number, string, number | null]>([
    [1, 'ArrowDown', 4],
    [2, 'ArrowDown', 4],
    [0, 'ArrowDown', 3],
    [4, 'ArrowUp', 1],
    [0, 'ArrowUp', null],
    [4, 'ArrowRight', null],
    [0, 'ArrowLeft', null],
    [2, 'ArrowRight', 3],
    [3, 'Home', 0],
    [0, 'End', 4],
  ])('from card %i, %s goes to %j', (de, tecla, para) => {
    const l = grade();
    const alvo = alvoDaTecla(l, l[de], tecla);
    expect(alvo ? l.indexOf(alvo) : null).toBe(para);
  });
});
