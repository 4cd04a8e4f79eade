// Compiles errado.ts with the whole page and checks that tsc refuses exactly its marked lines,
// each with the marked error code, and nothing else.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const aqui = dirname(fileURLToPath(import.meta.url));
const raiz = resolve(aqui, '../../..');
const fixture = join(aqui, 'errado.ts');

const esperados = new Set();
readFileSync(fixture, 'utf8')
  .split('\n')
  .forEach((linha, i) => {
    const m = /\/\/ (TS\d+)\s*$/.exec(linha);
    if (m) esperados.add(`${i + 1} ${m[1]}`);
  });

let saida = '';
try {
  execFileSync(
    process.execPath,
    [join(raiz, 'node_modules/typescript/lib/tsc.js'), '-p', join(aqui, 'tsconfig.json'), '--pretty', 'false'],
    {
      cwd: raiz,
      encoding: 'utf8',
    },
  );
} catch (e) {
  saida = `${e.stdout ?? ''}${e.stderr ?? ''}`;
}

const vistos = new Set();
const outros = [];
for (const linha of saida.split('\n')) {
  const m = /^(.*)\((\d+),\d+\): error (TS\d+):/.exec(linha);
  if (!m) continue;
  if (resolve(raiz, m[1]) === fixture) vistos.add(`${m[2]} ${m[3]}`);
  else outros.push(linha);
}

const faltam = [...esperados].filter((e) => !vistos.has(e));
const sobram = [...vistos].filter((e) => !esperados.has(e));
if (esperados.size === 0 || faltam.length || sobram.length || outros.length) {
  if (faltam.length) console.error(`erros esperados que o tsc não deu (linha código): ${faltam.join('; ')}`);
  if (sobram.length) console.error(`erros inesperados em errado.ts (linha código): ${sobram.join('; ')}`);
  if (outros.length) console.error(`erros fora de errado.ts:\n${outros.join('\n')}`);
  console.error(saida);
  process.exit(1);
}
console.log(`contrato: ${esperados.size} chamadas erradas recusadas pelo tsc, as certas aceitas`);
