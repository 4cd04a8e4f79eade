import { Icone, SimboloProduto, tabelaIcones } from '../../../web/src/icones/Icone';
import { aplicarIdioma } from '../../../web/src/idioma';
import { categoriasWidgets, nomeDoWidget, opcoesDoWidget, widgetsVisiveis } from '../../../web/src/registro';
import { acharWidget, familias, montarRegistro, registroWidgets } from '../../../web/src/widgets';
import { limparMontados, montar, prepararPonte } from './ajuda';

afterEach(limparMontados);

describe('widget registry', () => {
  it('holds the 109 kinds once each, in gallery order within each category', () => {
    const ids = registroWidgets.map((w) => w.id);
    expect(ids).toHaveLength(109);
    expect(new Set(ids).size).toBe(109);
    expect(ids.slice(0, 3)).toEqual(['agenda', 'foco', 'linha-do-dia']);
    expect(ids.slice(-2)).toEqual(['supabase-projetos', 'leetcode']);
    expect(ids.indexOf('sol')).toBe(ids.indexOf('clima-texto') + 1);
    expect(ids.indexOf('progresso-ano')).toBe(ids.indexOf('midia') - 1);
    // Categories come in blocks, in gallery order.
    const blocos = registroWidgets.map((w) => w.categoria).filter((c, i, a) => c !== a[i - 1]);
    expect(blocos).toEqual([...categoriasWidgets]);
  });

  it('counts the kinds of each category', () => {
    const contagem: Record<string, number> = {};
    for (const w of registroWidgets) contagem[w.categoria] = (contagem[w.categoria] ?? 0) + 1;
    expect(contagem).toEqual({
      dia: 13,
      dinheiro: 11,
      negocios: 15,
      clima: 6,
      relogios: 14,
      som: 6,
      ia: 3,
      computador: 15,
      atalhos: 14,
      arquivos: 5,
      dev: 7,
    });
  });

  it('gives every record an icon of the table and a view', () => {
    for (const w of registroWidgets) {
      expect([w.id, w.icone in tabelaIcones, typeof w.Compacto]).toEqual([w.id, true, 'function']);
    }
  });

  it('takes views from widget modules and marks the rest as not built', () => {
    const Compacto = () => null;
    const lista = montarRegistro(
      new Map([['notas', { id: 'notas', Compacto, opcoesPadrao: { atual: '' }, nome: 'outro' } as never]]),
    );
    const notas = lista.find((w) => w.id === 'notas')!;
    expect([notas.construido, notas.Compacto, notas.opcoesPadrao, notas.nome]).toEqual([
      true,
      Compacto,
      { atual: '' },
      'Notas',
    ]);
    expect(lista.find((w) => w.id === 'tarefas')!.construido).toBe(false);
    // The widget modules of this folder are found at build time.
    const construidos = registroWidgets.filter((w) => w.construido).map((w) => w.id);
    expect(construidos).toEqual(
      expect.arrayContaining(['relogio-virar', 'progresso-ano', 'foco', 'notas', 'calculadora', 'sol']),
    );
    // A kind no family claims keeps the plain tile.
    const dasFamilias = new Set<string>(familias.flatMap((f) => f.widgets.map((v) => v.id)));
    expect(registroWidgets.filter((w) => !w.construido).filter((w) => dasFamilias.has(w.id))).toEqual([]);
  });

  it('finds records by id and skips unknown ones', () => {
    expect(acharWidget('clima')?.categoria).toBe('clima');
    expect(acharWidget('widget-de-outra-versao')).toBeUndefined();
  });

  it('names widgets in the interface language, with the built-in name as fallback', () => {
    prepararPonte();
    aplicarIdioma({ idioma: 'en', formato: 'en-US', segundos: false });
    expect(nomeDoWidget(acharWidget('relogio-virar')!)).toBe('Flip clock');
    expect(nomeDoWidget({ id: 'desconhecido', nome: 'Meu nome' })).toBe('Meu nome');
    aplicarIdioma({ idioma: 'pt-BR', formato: 'pt-BR', segundos: false });
    expect(nomeDoWidget(acharWidget('relogio-virar')!)).toBe('Relógio de placas');
  });

  it('merges stored options over the defaults at the first level only', () => {
    const w = { id: 'relogios-mundo', opcoesPadrao: { cidades: ['nova-york'], segundos: true } };
    expect(opcoesDoWidget(w, { opcoesWidgets: { 'relogios-mundo': { cidades: [], extra: 1 } } })).toEqual({
      cidades: [],
      segundos: true,
      extra: 1,
    });
    expect(opcoesDoWidget(w, null)).toEqual(w.opcoesPadrao);
    expect(opcoesDoWidget(w, { opcoesWidgets: { 'relogios-mundo': [1] as never } })).toEqual(w.opcoesPadrao);
  });

  const lista = ['relogio', 'midia', 'desempenho', 'clima'];
  it.each([
    ['media', 1600, ['relogio', 'desempenho', 'clima']],
    ['media', 1410, ['relogio', 'desempenho', 'clima']],
    ['media', 1409, ['relogio', 'clima']],
    ['media', 1366, ['relogio', 'clima']],
    ['media', 1720, lista],
    ['media', undefined, lista],
    ['pequena', 1300, ['relogio', 'desempenho', 'clima']],
    ['pequena', 1299, ['relogio', 'clima']],
    ['pequena', 1610, lista],
    ['grande', 1944, ['relogio', 'desempenho', 'clima']],
    ['grande', 1611, ['relogio', 'clima']],
    ['grande', 1945, lista],
    ['grande', 2560, lista],
    [undefined, 1600, ['relogio', 'desempenho', 'clima']],
  ] as const)('bar size %s on a monitor of %s px shows %j', (tamanho, largura, esperado) => {
    expect(widgetsVisiveis({ widgets: lista, tamanho, larguraMonitorBoasVindas: largura })).toEqual(esperado);
  });
});

describe('icons', () => {
  it('draws the trend and memory icons on 16 units and the rest on 20', () => {
    const pequenos = Object.entries(tabelaIcones)
      .filter(([, e]) => e.caixa === '0 0 16 16')
      .map(([n]) => n)
      .sort();
    expect(pequenos).toEqual(['caiu', 'memoria', 'subiu']);
    expect(Object.values(tabelaIcones).every((e) => e.caixa === '0 0 16 16' || e.caixa === '0 0 20 20')).toBe(true);
    expect(Object.keys(tabelaIcones)).toHaveLength(114);
    expect(Object.values(tabelaIcones).every((e) => e.d.length === 1 && e.d[0].length > 10)).toBe(true);
  });

  it('renders an inline, hidden, current-colour SVG', () => {
    const { el } = montar(
      <p>
        <Icone nome="subiu" />
        <Icone nome="aviso" tamanho={22} className="alerta" />
        <SimboloProduto />
      </p>,
    );
    const [a, b, s] = [...el.querySelectorAll('svg')];
    expect([a.getAttribute('viewBox'), a.getAttribute('width'), a.getAttribute('class')]).toEqual([
      '0 0 16 16',
      '16',
      'icone',
    ]);
    expect([b.getAttribute('viewBox'), b.getAttribute('width'), b.getAttribute('class')]).toEqual([
      '0 0 20 20',
      '22',
      'icone alerta',
    ]);
    for (const svg of [a, b, s]) {
      expect([svg.getAttribute('aria-hidden'), svg.getAttribute('focusable')]).toEqual(['true', 'false']);
    }
    expect(a.getAttribute('fill')).toBe('currentColor');
    expect([s.getAttribute('class'), s.getAttribute('width'), s.querySelector('rect')?.getAttribute('rx')]).toEqual([
      'simbolo',
      '20',
      '4.5',
    ]);
  });
});

describe('generated tables', () => {
  it('match what the generator makes from the icon packages', async () => {
    const { execFileSync } = await import('node:child_process');
    const { join } = await import('node:path');
    const script = join(__dirname, '../../../web/ferramentas/gerar-icones.mjs');
    expect(() => execFileSync(process.execPath, [script, '--verificar'], { stdio: 'pipe' })).not.toThrow();
  }, 60_000);
});
