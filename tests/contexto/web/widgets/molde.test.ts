// Every widget family follows the template of web/src/widgets/README.md: its folder holds only
// the template's files, the registry lists it by name, and its styles sit under its own classes.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { ehSobDemanda } from '../../../../web/src/registro/sobDemanda';
import { carregarEditores, carregarPaineis, familias, registroWidgets } from '../../../../web/src/widgets';

const pasta = join(__dirname, '../../../../web/src/widgets');
const pastasDeFamilia = readdirSync(pasta).filter((n) => statSync(join(pasta, n)).isDirectory());
const arquivoDoMolde =
  /^(index\.ts|opcoes\.ts|menu\.ts|textos\.ts|estilos\.css|logica(-[a-z]+)?\.ts|(vistas|painel|editor)(-[a-z]+)?\.tsx)$/;
const sobDemanda = /^(painel|editor)(-[a-z]+)?$/;
/** A family's code file splits past this many lines (web/src/widgets/README.md). */
const LINHAS_POR_ARQUIVO = 300;

/** The family's own modules another file names in a static import or export (`./x`). */
function importacoesEstaticas(fonte: string): string[] {
  const semComentarios = fonte.replace(/\/\*[\s\S]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, '');
  return [...semComentarios.matchAll(/^\s*(?:import|export)\b[^;]*?\bfrom\s*['"]\.\/([^'"]+)['"]/gm)].map((m) => m[1]);
}

/** Each selector of a style sheet, with comments and at-rule heads left out. */
function seletores(css: string): string[] {
  const limpo = css.replace(/\/\*[\s\S]*?\*\//g, '');
  const lista: string[] = [];
  for (const m of limpo.matchAll(/([^{}]+)\{/g)) {
    const s = m[1].trim();
    if (s.startsWith('@') || /^(from|to|\d+%)$/.test(s)) continue;
    lista.push(...s.split(',').map((x) => x.trim()));
  }
  return lista;
}

/** The first compound's classes, past the page-wide context a rule may start with. */
function classesDoInicio(seletor: string): string[] {
  const s = seletor.replace(/^:root(\[[^\]]*\]|:not\([^)]*\))*\s*/, '').replace(/^\.(barra|janela-[a-z]+)\S*\s+/, '');
  const m = /^[a-z]*((?:\.[A-Za-z0-9_-]+)+)/.exec(s);
  return m ? m[1].split('.').slice(1) : [];
}

function cssForaDasFamilias(dir: string, acc: string[] = []): string[] {
  for (const n of readdirSync(dir)) {
    const c = join(dir, n);
    if (statSync(c).isDirectory()) {
      if (relative(pasta, c) === '' || !pastasDeFamilia.includes(relative(pasta, c))) cssForaDasFamilias(c, acc);
    } else if (n.endsWith('.css')) acc.push(c);
  }
  return acc;
}

describe('widget families', () => {
  it('each folder is a family the registry lists by its name, with only the template’s files', () => {
    expect(familias.map((f) => f.nome).sort()).toEqual([...pastasDeFamilia].sort());
    const fora = pastasDeFamilia.flatMap((f) =>
      readdirSync(join(pasta, f))
        .filter((n) => !arquivoDoMolde.test(n))
        .map((n) => `${f}/${n}`),
    );
    expect(fora).toEqual([]);
    for (const f of pastasDeFamilia) expect([f, existsSync(join(pasta, f, 'index.ts'))]).toEqual([f, true]);
  });

  // Code past the limit splits into the template's `-<parte>` files; the texts and the styles
  // have no such parts and are left out.
  it('keeps each code file within the template’s size', () => {
    const compridos = pastasDeFamilia.flatMap((f) =>
      readdirSync(join(pasta, f))
        .filter((n) => /\.tsx?$/.test(n) && n !== 'textos.ts')
        .map((n) => [`${f}/${n}`, readFileSync(join(pasta, f, n), 'utf8').split('\n').length - 1] as const)
        .filter(([, linhas]) => linhas > LINHAS_POR_ARQUIVO),
    );
    expect(compridos).toEqual([]);
  });

  // The bar's page evaluates tiles only: a family's panels (painel*.tsx) and options editors
  // (editor*.tsx) are chunks a panel window or the settings window brings in.
  it('keeps its panels and options editors out of the tile’s code, loaded on demand', async () => {
    const estaticas: string[] = [];
    for (const f of pastasDeFamilia) {
      for (const n of readdirSync(join(pasta, f)).filter((x) => /\.tsx?$/.test(x))) {
        const proprio = n.replace(/\.tsx?$/, '');
        if (sobDemanda.test(proprio)) continue;
        for (const m of importacoesEstaticas(readFileSync(join(pasta, f, n), 'utf8')))
          if (sobDemanda.test(m)) estaticas.push(`${f}/${n} -> ./${m}`);
      }
    }
    expect(estaticas).toEqual([]);

    // The online services' kinds (marked with their service) get their panel from the service
    // connector, which builds it from the family's render functions.
    const carregadasJa = registroWidgets
      .filter((w) => w.marcaMenu === undefined)
      .flatMap((w) =>
        (['Painel', 'Opcoes'] as const)
          .filter((c) => w[c] !== undefined && !ehSobDemanda(w[c]))
          .map((c) => `${w.id}.${c}`),
      );
    expect(carregadasJa).toEqual([]);

    // Every chunk is there and gives a view.
    await carregarPaineis();
    await carregarEditores();
    const semVista = registroWidgets.flatMap((w) =>
      (['Painel', 'Opcoes'] as const)
        .filter((c) => ehSobDemanda(w[c]) && typeof (w[c] as { carregada: unknown }).carregada !== 'function')
        .map((c) => `${w.id}.${c}`),
    );
    expect(semVista).toEqual([]);
  });

  it('every built kind comes from exactly one family', () => {
    const construidos = registroWidgets.filter((w) => w.construido).map((w) => w.id);
    const dasFamilias = familias.flatMap((f) => f.widgets.map((w) => w.id));
    expect(construidos).toHaveLength(109);
    expect([...dasFamilias].sort()).toEqual([...construidos].sort());
  });

  it('styles sit under the family’s own classes, which no other style sheet uses', () => {
    const foraDoEscopo: string[] = [];
    for (const f of familias) {
      const css = join(pasta, f.nome, 'estilos.css');
      if (!existsSync(css)) continue;
      for (const s of seletores(readFileSync(css, 'utf8'))) {
        if (!classesDoInicio(s).some((c) => f.escopo.includes(c))) foraDoEscopo.push(`${f.nome}: ${s}`);
      }
    }
    expect(foraDoEscopo).toEqual([]);

    const donos = new Map<string, string>();
    for (const f of familias) {
      for (const c of f.escopo) {
        expect([c, donos.get(c)]).toEqual([c, undefined]);
        donos.set(c, f.nome);
      }
    }
    const usadasFora = cssForaDasFamilias(join(pasta, '..')).flatMap((arquivo) =>
      seletores(readFileSync(arquivo, 'utf8'))
        .flatMap((s) => [...s.matchAll(/\.([A-Za-z][\w-]*)/g)].map((m) => m[1]))
        .filter((c) => donos.has(c))
        .map((c) => `${relative(pasta, arquivo)}: .${c}`),
    );
    expect(usadasFora).toEqual([]);
  });
});
