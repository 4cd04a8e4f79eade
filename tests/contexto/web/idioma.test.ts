import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { en, ptBR } from '../../../web/src/idioma/dicionarios';
import { catalogoWidgets } from '../../../web/src/registro/catalogo';
import {
  aplicarIdioma,
  escolherIdioma,
  formatarDuracao,
  formatarGigabytes,
  formatarInteiro,
  formatarPorcento,
  formatarTaxa,
  formatarUmaCasa,
  fusoDaPagina,
  reiniciarIdioma,
  traduzir,
  traduzirComPadrao,
  traduzirPlural,
} from '../../../web/src/idioma';
import { doSistema, textosDoSistema, type ChaveDoSistema } from '../../../web/src/idioma/textos/sistema';
import { fontesDoCodigo } from './fontes';
// Every area of the page registers its texts when its module loads: load them all.
import '../../../web/src/raizes/RaizApp';
// The views other windows bring in as chunks of their own register their texts too.
import '../../../web/src/raizes/JanelaConfig';
import '../../../web/src/raizes/RaizPainel';
import { carregarEditores, carregarPaineis } from '../../../web/src/widgets';

beforeAll(async () => {
  await carregarPaineis();
  await carregarEditores();
});

afterEach(reiniciarIdioma);

function usarIdioma(idioma: 'pt-BR' | 'en', formato = idioma === 'en' ? 'en-US' : 'pt-BR') {
  aplicarIdioma({ idioma, formato, segundos: false });
}

describe('choosing the language', () => {
  it.each([
    ['sistema', { interface: 'pt-PT', formato: 'pt-PT' }, 'pt-BR', 'pt-BR'],
    ['sistema', { interface: 'en-GB', formato: 'pt-BR' }, 'en', 'en-US'],
    ['sistema', { interface: 'de-DE', formato: 'de-DE' }, 'en', 'de-DE'],
    ['sistema', { interface: 'PT-br', formato: '' }, 'pt-BR', 'pt-BR'],
    [undefined, { interface: 'fr-FR', formato: '' }, 'en', 'en-US'],
    ['en', { interface: 'pt-BR', formato: 'pt-BR' }, 'en', 'en-US'],
    ['en', { interface: 'pt-BR', formato: 'en-GB' }, 'en', 'en-GB'],
    ['pt-BR', { interface: 'en-US', formato: 'en-US' }, 'pt-BR', 'pt-BR'],
    ['sistema', null, 'en', 'en-US'],
  ])('idioma %s with Windows %j gives %s formatted as %s', (idioma, resposta, interfaceEsperada, formato) => {
    const e = escolherIdioma(idioma, resposta);
    expect([e.idioma, e.formato]).toEqual([interfaceEsperada, formato]);
  });

  it.each([
    [{ hora24: true, segundos: true }, true, true],
    [{ hora24: false }, false, false],
    [{ hora24: null }, undefined, false],
    [{}, undefined, false],
  ])('takes the clock preferences from %j', (resposta, hora24, segundos) => {
    const e = escolherIdioma('pt-BR', resposta);
    expect(e.hora24).toBe(hora24);
    expect(e.segundos).toBe(segundos);
  });

  it('uses the system zone in either language', () => {
    usarIdioma('pt-BR');
    expect(fusoDaPagina()).toBeUndefined();
    usarIdioma('en');
    expect(fusoDaPagina()).toBeUndefined();
    expect(document.documentElement.lang).toBe('en');
  });
});

describe('translation', () => {
  it('prefers English in an English window and falls back to Portuguese', () => {
    usarIdioma('en');
    expect(traduzir('comum.carregando')).toBe('Loading…');
    expect(traduzirComPadrao('widget.relogio.nome', 'x')).toBe('Clock');
    expect(traduzirComPadrao('widget.nao-existe.nome', 'Meu widget')).toBe('Meu widget');
    expect(traduzirComPadrao('chave.inexistente', 'Olá {nome}', { nome: 'Ana' })).toBe('Olá Ana');
    usarIdioma('pt-BR');
    expect(traduzir('comum.carregando')).toBe('Carregando…');
    expect(traduzir('nada.disso' as never)).toBe('');
  });

  it.each([
    [{ nome: 'CPU', valor: '42%' }, 'CPU, 42%'],
    [{ nome: 'CPU' }, 'CPU, {valor}'],
    [{ nome: 0, valor: false }, '0, false'],
    [undefined, '{nome}, {valor}'],
  ])('fills placeholders %j', (parametros, esperado) => {
    expect(traduzir('a11y.nomeValor', parametros)).toBe(esperado);
  });

  it.each([
    ['pt-BR', 1, 'um'],
    ['pt-BR', 0, 'muitos'],
    ['pt-BR', 2, 'muitos'],
    ['pt-BR', 1234, 'muitos'],
    ['en', 1234.5, 'muitos'],
  ] as const)('counts in %s: %d uses the %s text', (idioma, n, forma) => {
    usarIdioma(idioma);
    // A throw-away plural pair built on keys that exist: ".um" is looked up by suffix.
    const dic = ptBR as Record<string, string>;
    dic['teste.itens'] = '{n} itens';
    dic['teste.itens.um'] = '{n} item';
    try {
      const t = traduzirPlural('teste.itens', n);
      const numero = new Intl.NumberFormat(idioma === 'en' ? 'en-US' : 'pt-BR').format(n);
      expect(t).toBe(forma === 'um' ? `${numero} item` : `${numero} itens`);
      expect(traduzirPlural('teste.itens', 5, { n: 'cinco' })).toBe('cinco itens');
    } finally {
      delete dic['teste.itens'];
      delete dic['teste.itens.um'];
    }
  });
});

describe('number formats', () => {
  it.each([
    ['pt-BR', 0, '0,0 B/s'],
    ['pt-BR', 500, '500 B/s'],
    ['pt-BR', 1023, '1.023 B/s'],
    ['pt-BR', 1024, '1,0 KB/s'],
    ['pt-BR', 1536, '1,5 KB/s'],
    ['en', 10 * 1024, '10 KB/s'],
    ['en', 1024 * 1024 - 1, '1,024 KB/s'],
    ['en', 1024 * 1024, '1.0 MB/s'],
    ['en', 25 * 1024 * 1024, '25 MB/s'],
  ] as const)('%s rate of %d bytes is %s', (idioma, b, esperado) => {
    usarIdioma(idioma);
    expect(formatarTaxa(b)).toBe(esperado);
  });

  it.each([
    [3725, '1:02:05'],
    [65, '1:05'],
    [5, '0:05'],
    [3600, '1:00:00'],
    [59.9, '0:59'],
    [-10, '0:00'],
    [Number.NaN, '0:00'],
  ])('duration of %d s is %s', (s, esperado) => {
    expect(formatarDuracao(s)).toBe(esperado);
  });

  it('formats in the format locale', () => {
    usarIdioma('pt-BR');
    expect([
      formatarUmaCasa(2),
      formatarInteiro(1234.6),
      formatarGigabytes(1.5 * 1024 ** 3),
      formatarPorcento(49.5),
    ]).toEqual(['2,0', '1.235', '1,5 GB', '50%']);
    usarIdioma('en');
    expect([formatarUmaCasa(2.25), formatarInteiro(1234), formatarPorcento(-0.2)]).toEqual(['2.3', '1,234', '0%']);
  });
});

describe('dictionaries', () => {
  const arquivos = fontesDoCodigo(join(__dirname, '../../../web/src'));

  it('has in Portuguese every key the code names', () => {
    const faltam: string[] = [];
    const usadas = new Set<string>();
    const chamada = /\b(?:traduzir|traduzirPlural|t|tPlural)\(\s*['"]([^'"]+)['"]/g;
    for (const arquivo of arquivos) {
      for (const m of readFileSync(arquivo, 'utf8').matchAll(chamada)) {
        usadas.add(m[1]);
        if (!(m[1] in ptBR)) faltam.push(`${arquivo}: ${m[1]}`);
      }
    }
    expect(faltam).toEqual([]);
    expect(usadas.size).toBeGreaterThan(40);
  });

  it('lacks in English only the state holiday names', () => {
    const semIngles = Object.keys(ptBR).filter((k) => !(k in en));
    expect(semIngles.filter((k) => !k.startsWith('feriado.'))).toEqual([]);
    expect(Object.keys(en).filter((k) => !(k in ptBR))).toEqual([]);
  });

  it('names every widget and category in both languages', () => {
    const chaves = Object.keys(ptBR);
    expect(chaves.filter((k) => /^widget\.[a-z0-9-]+\.nome$/.test(k))).toHaveLength(110);
    expect(chaves.filter((k) => k.startsWith('galeria.cat.'))).toHaveLength(11);
  });

  it('keeps placeholders the same in both languages', () => {
    const nomes = (t: string) => [...t.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).sort();
    const diferentes = Object.entries(en).filter(
      ([k, t]) => nomes(t!).join() !== nomes((ptBR as Record<string, string>)[k]).join(),
    );
    expect(diferentes).toEqual([]);
  });
});

describe('texts that name the system', () => {
  it('the Linux build names no Windows facility in either language', () => {
    // Words for a facility of the system come from its table, in the page's column; every other text
    // is the same in both builds. So the Linux build's texts are the others, with the page's words
    // taken out, and the table's Linux column: checked here whichever build runs the suite.
    const chaves = Object.keys(textosDoSistema) as ChaveDoSistema[];
    const daPagina = chaves
      .flatMap((k) => [doSistema(k, 'pt'), doSistema(k, 'en')])
      .filter(Boolean)
      .sort((a, b) => b.length - a.length);
    const semOsDaPagina = (t: string) => daPagina.reduce((r, w) => r.split(w).join(' '), t);
    const doLinux = chaves.flatMap((k) => [
      [`${k} (linux)`, doSistema(k, 'pt', 'linux')],
      [`${k} (linux)`, doSistema(k, 'en', 'linux')],
    ]);
    const textos = [...Object.entries(ptBR), ...Object.entries(en)]
      .filter((e): e is [string, string] => e[1] !== undefined)
      .map(([k, t]) => [k, semOsDaPagina(t)])
      .concat(doLinux);
    const windows =
      /\bWindows\b|Microsoft Store|Store version|versão da Store|Explorador|File Explorer|Gerenciador de Tarefas|Task Manager|Ctrl\+Shift\+Esc|Event Viewer|Visualizador de Eventos|Computer Management|Gerenciamento do Computador/;
    expect(textos.filter(([, t]) => windows.test(t)).map(([k, t]) => `${k}: ${t}`)).toEqual([]);
    // The bar is not called a dock, nor the machine a PC, where the Linux table says otherwise.
    const proprios = ['config.barra.esconder', 'config.barra.esconderDescricao', 'sistema.confirmarDesligar'] as const;
    const ditos = proprios.flatMap((k) => [doSistema(k, 'pt', 'linux'), doSistema(k, 'en', 'linux')]);
    expect(ditos.filter((t) => /\bdock\b|\bPC\b/.test(t))).toEqual([]);
    // Nor anywhere else: every text of every area, and the widget names of the gallery.
    const pc = /\bPCs?\b/;
    const comPc = textos.filter(([, t]) => pc.test(t)).map(([k, t]) => `${k}: ${t}`);
    const nomes = catalogoWidgets
      .filter(([, , , nome, name]) => pc.test(semOsDaPagina(nome)) || pc.test(semOsDaPagina(name)))
      .map(([id]) => id);
    expect([...comPc, ...nomes]).toEqual([]);
  });

  it.each(['windows', 'linux'] as const)('keeps %s’s texts with the same placeholders in both languages', (s) => {
    const nomes = (t: string) => [...t.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).join();
    for (const chave of Object.keys(textosDoSistema) as ChaveDoSistema[]) {
      expect(nomes(doSistema(chave, 'en', s)), chave).toBe(nomes(doSistema(chave, 'pt', s)));
      expect(nomes(doSistema(chave, 'pt', s)), chave).toBe(nomes(doSistema(chave, 'pt', 'windows')));
    }
  });

  it('the settings window says so in the words of the system it was built for', () => {
    usarIdioma('pt-BR');
    expect(traduzir('config.barra.iniciar')).toBe(doSistema('config.barra.iniciar', 'pt'));
    usarIdioma('en');
    expect(traduzir('config.aparencia.igualWindows')).toBe(doSistema('config.aparencia.igualWindows', 'en'));
    expect([
      doSistema('config.barra.iniciar', 'pt', 'linux'),
      doSistema('config.aparencia.igualWindows', 'en', 'linux'),
    ]).toEqual(['Iniciar ao entrar na sessão', 'Same as the system']);
  });
});
