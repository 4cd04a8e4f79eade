// The page's fuzzing: each target of alvos.ts runs for a bounded time on inputs the seeded mutator
// makes from its corpus, in a worker thread watched from here. An input that breaks what must hold,
// or runs past the time limit, is written into the corpus (where regressao.test.ts replays it) and
// the run ends with 1.
//
//   node tests/contexto/web/fuzz/rodar.mjs [--segundos N] [--semente S|aleatoria] [--limite N] [--alvos a,b]
//
// --segundos: per target (8); --semente: the mutator's seed (1, so that CI repeats itself; any
// other value explores further); --limite: seconds one input may take (10).
import { createHash } from 'node:crypto';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, extname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { Worker } from 'node:worker_threads';
import { build } from 'esbuild';

const aqui = dirname(fileURLToPath(import.meta.url));
const opcao = (nome, padrao) => {
  const i = process.argv.indexOf(`--${nome}`);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : padrao;
};
const segundos = Number(opcao('segundos', '8'));
const sementeDada = opcao('semente', '1');
const semente = sementeDada === 'aleatoria' ? Math.floor(Math.random() * 2 ** 31) : Number(sementeDada);
const limiteMs = Number(opcao('limite', '10')) * 1000;
const escolhidos = opcao('alvos', '');

const temp = mkdtempSync(join(tmpdir(), 'trelvo-fuzz-'));
const pacote = join(temp, 'alvos.mjs');
await build({
  stdin: {
    contents: `export { alvos, Falha } from './alvos.ts'; export { gerar } from './mutador.ts';`,
    resolveDir: aqui,
    loader: 'ts',
  },
  bundle: true,
  platform: 'node',
  format: 'esm',
  target: 'es2022',
  jsx: 'automatic',
  jsxImportSource: 'preact',
  // The page's build-time system, as web/vite.config.ts defines it.
  define: { __TRELVO_SISTEMA__: JSON.stringify(process.env.TRELVO_SISTEMA === 'windows' ? 'windows' : 'linux') },
  outfile: pacote,
  logLevel: 'warning',
});
const trabalhador = join(temp, 'trabalhador.mjs');
writeFileSync(
  trabalhador,
  `import { workerData, parentPort } from 'node:worker_threads';
import { alvos, Falha, gerar } from ${JSON.stringify(pathToFileURL(pacote).href)};
const { nome, corpus, semente, ms, contador } = workerData;
const alvo = alvos.find((a) => a.nome === nome);
const passoAtual = new Int32Array(contador);
const fim = Date.now() + ms;
let passo = 0;
let maisLento = 0;
let passoMaisLento = 0;
for (; Date.now() < fim; passo++) {
  const { base, texto } = gerar(alvo.forma, corpus.map((c) => c.texto), semente, passo);
  // The watch counts from here: making an input is not the reader's time.
  Atomics.store(passoAtual, 0, passo + 1);
  const antes = Date.now();
  try {
    await alvo.executar({ leitor: corpus[base].leitor, texto });
  } catch (e) {
    const msg = e instanceof Falha ? e.message : \`exceção: \${e instanceof Error ? e.name + ': ' + e.message : String(e)}\`;
    parentPort.postMessage({ falha: msg, passo });
    process.exit(0);
  }
  if (Date.now() - antes > maisLento) [maisLento, passoMaisLento] = [Date.now() - antes, passo];
  Atomics.store(passoAtual, 0, -1 - passo);
}
parentPort.postMessage({ passos: passo, maisLento, passoMaisLento });
`,
);
const { alvos, gerar } = await import(pathToFileURL(pacote).href);

function lerCorpus(nome) {
  const pasta = join(aqui, 'corpus', nome);
  return readdirSync(pasta)
    .sort()
    .map((arquivo) => ({
      arquivo,
      leitor: arquivo.split('--')[0],
      texto: readFileSync(join(pasta, arquivo), 'utf8'),
    }));
}

/** Runs one target; resolves to null, or to what went wrong and at which step. */
function rodarAlvo(alvo, corpus) {
  return new Promise((resolver) => {
    const contador = new SharedArrayBuffer(4);
    const passoAtual = new Int32Array(contador);
    const w = new Worker(trabalhador, {
      workerData: { nome: alvo.nome, corpus, semente, ms: segundos * 1000, contador },
      resourceLimits: { maxOldGenerationSizeMb: 1024 },
    });
    let visto = -1;
    let desde = Date.now();
    // The counter holds step + 1 while a step's input is being read, and -1 - step after it.
    const vigia = setInterval(() => {
      const p = Atomics.load(passoAtual, 0);
      if (p !== visto) {
        visto = p;
        desde = Date.now();
      } else if (p > 0 && Date.now() - desde > limiteMs) {
        clearInterval(vigia);
        void w.terminate();
        resolver({ falha: `passou de ${limiteMs / 1000} s`, passo: p - 1 });
      }
    }, 200);
    w.on('message', (m) => {
      clearInterval(vigia);
      if (m.falha) resolver(m);
      else {
        console.log(
          `  ${alvo.nome}: ${m.passos} entradas, a mais lenta (passo ${m.passoMaisLento}) em ${m.maisLento} ms`,
        );
        resolver(null);
      }
    });
    w.on('error', (e) => {
      clearInterval(vigia);
      const p = Atomics.load(passoAtual, 0);
      resolver({ falha: `o trabalhador caiu: ${e.message}`, passo: p > 0 ? p - 1 : -1 - p });
    });
  });
}

console.log(`fuzzing da página: semente ${semente}, ${segundos} s por alvo`);
let falhas = 0;
for (const alvo of alvos.filter((a) => !escolhidos || escolhidos.split(',').includes(a.nome))) {
  const corpus = lerCorpus(alvo.nome);
  const r = await rodarAlvo(alvo, corpus);
  if (!r) continue;
  falhas++;
  const { base, texto } = gerar(
    alvo.forma,
    corpus.map((c) => c.texto),
    semente,
    r.passo,
  );
  const origem = corpus[base];
  const hash = createHash('sha1').update(texto).digest('hex').slice(0, 10);
  const arquivo = `${origem.leitor}--achado-${hash}${extname(origem.arquivo)}`;
  writeFileSync(join(aqui, 'corpus', alvo.nome, arquivo), texto);
  console.log(`FALHA ${alvo.nome} (passo ${r.passo}, de ${origem.arquivo}): ${r.falha}`);
  console.log(`  entrada guardada em corpus/${alvo.nome}/${arquivo}`);
}
rmSync(temp, { recursive: true, force: true });
process.exit(falhas ? 1 : 0);
