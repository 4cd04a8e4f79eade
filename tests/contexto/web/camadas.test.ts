// The page's folders form layers: a folder imports only from folders below it, so there is no
// import cycle between features and nothing below a feature knows it.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fontesDoCodigo } from './fontes';

const raiz = join(__dirname, '../../../web/src');

// From the bottom up; folders on one line don't import each other.
const camadas: string[][] = [
  ['ponte'],
  ['log', 'idioma', 'icones', 'dados'],
  ['tempo', 'config', 'cidades'],
  ['registro'],
  ['leitura'],
  ['ladrilho'],
  ['arrastar', 'painel'],
  ['contas'],
  ['widgets'],
  ['apps', 'galeria'],
  ['barra', 'paineis', 'configuracoes'],
  ['raizes'],
  ['.'],
];
const nivel = new Map(camadas.flatMap((linha, i) => linha.map((p) => [p, i] as const)));

function pastaDe(arquivo: string): string {
  const r = relative(raiz, arquivo).split('/');
  return r.length > 1 ? r[0] : '.';
}

function alvo(de: string, spec: string): string | null {
  if (!spec.startsWith('.')) return null;
  const base = resolve(dirname(de), spec);
  for (const s of ['', '.ts', '.tsx', '/index.ts', '/index.tsx'])
    if (existsSync(base + s) && statSync(base + s).isFile()) return base + s;
  return base;
}

describe('page layers', () => {
  const arquivos = fontesDoCodigo(raiz);

  it('places every folder in a layer', () => {
    expect([...new Set(arquivos.map(pastaDe))].filter((p) => !nivel.has(p))).toEqual([]);
  });

  it('imports only from layers below (types included)', () => {
    const contra: string[] = [];
    for (const a of arquivos) {
      const texto = readFileSync(a, 'utf8');
      for (const m of texto.matchAll(/^\s*(?:import|export)\b[^'"]*?['"]([^'"]+)['"]/gm)) {
        const b = alvo(a, m[1]);
        if (!b) continue;
        const [de, para] = [pastaDe(a), pastaDe(b)];
        if (de !== para && nivel.get(para)! >= nivel.get(de)!) contra.push(`${relative(raiz, a)} -> ${m[1]}`);
      }
    }
    expect(contra).toEqual([]);
  });
});
