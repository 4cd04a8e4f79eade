// Page tests in Debian's chromium: builds the page and a test bench, serves them on loopback,
// injects the fake bridge before the page script and checks what a user would see. Each page gets
// a browser context of its own (its own clock, storage and viewport), so cases run a few at a time.
import { AsyncLocalStorage } from 'node:async_hooks';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync, statSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { format } from 'node:util';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { build as esbuild } from 'esbuild';
import { chromium } from 'playwright-core';

const aqui = dirname(fileURLToPath(import.meta.url));
const raiz = resolve(aqui, '../../..');
// Other suites plug in as casos-*.mjs (cases) and banco-*.html (extra bench pages) beside this file.
const bancosExtras = Object.fromEntries(
  readdirSync(aqui)
    .filter((n) => /^banco-.+\.html$/.test(n))
    .map((n) => [n.slice(0, -5), join(aqui, n)]),
);
const saida = mkdtempSync(join(tmpdir(), 'trelvo-paginas-'));

await build({
  configFile: join(raiz, 'web/vite.config.ts'),
  root: raiz,
  logLevel: 'warn',
  build: {
    outDir: saida,
    emptyOutDir: true,
    rollupOptions: {
      input: {
        app: join(raiz, 'web/index.html'),
        banco: join(raiz, 'tests/contexto/paginas/banco.html'),
        ...bancosExtras,
      },
    },
  },
});

const falsa = (
  await esbuild({
    entryPoints: [join(raiz, 'web/src/ponte/falsa.ts')],
    bundle: true,
    format: 'iife',
    globalName: 'TrelvoFalsa',
    write: false,
    target: 'es2022',
  })
).outputFiles[0].text;

const tipos = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' };
const servidor = createServer((req, res) => {
  const caminho = normalize(join(saida, decodeURIComponent(new URL(req.url, 'http://x').pathname)));
  if (!caminho.startsWith(saida) || !existsSync(caminho) || !statSync(caminho).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'content-type': tipos[extname(caminho)] ?? 'application/octet-stream' });
  res.end(readFileSync(caminho));
});
await new Promise((r) => servidor.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${servidor.address().port}`;

const navegador = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
  ],
});

/**
 * Opens a page with the fake bridge. `comandos` is JS source of an object of handlers
 * (they run in the page); calls are recorded in window.__ponte. `antes(pagina)` runs before the
 * page loads (to expose functions of the test to it). `fuso` is the machine's time zone (the
 * system's own when left out).
 */
async function abrir(
  caminho,
  { rotulo = 'main', comandos = '{}', escala = 1, esquema = 'dark', antes = null, fuso = undefined } = {},
) {
  const contexto = await navegador.newContext({
    deviceScaleFactor: escala,
    colorScheme: esquema,
    viewport: { width: 1000, height: 200 },
    timezoneId: fuso,
  });
  const pagina = await contexto.newPage();
  const erros = [];
  pagina.on('pageerror', (e) => erros.push(String(e)));
  if (antes) await antes(pagina);
  await pagina.addInitScript(
    `${falsa};\nwindow.__ponte = TrelvoFalsa.instalarPonteFalsa({ rotulo: ${JSON.stringify(rotulo)}, comandos: ${comandos} });`,
  );
  await pagina.goto(`${base}/${caminho}`);
  return {
    pagina,
    erros,
    chamadas: (c) => pagina.evaluate((c) => window.__ponte.chamadasDe(c), c),
    fechar: () => contexto.close(),
  };
}

const padrao = `{
  ler_config: () => ({ idioma: 'pt-BR', tema: 'escuro', widgets: ['relogio'] }),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({ claro: '#005a9e', escuro: '#99ebff', transparencia: false }),
  abrir_painel: () => null, focar_barra: () => null, widget_log: () => null, fechar_painel: () => null,
  painel_abertura: () => ({ widget: 'atalhos-do-windows', menuApp: null }),
}`;

function igual(atual, esperado, oque) {
  const a = JSON.stringify(atual);
  const e = JSON.stringify(esperado);
  if (a !== e) throw new Error(`${oque}: esperado ${e}, veio ${a}`);
}

const casos = [];
const caso = (nome, f) => casos.push({ nome, f });

for (const [rotulo, classe, seletor] of [
  ['main', 'janela-barra', '.barra'],
  ['config', 'janela-config', 'main.config'],
  ['painel-3', 'janela-painel', '.painel'],
  ['painel', 'janela-painel', '.painel'],
  ['outra-coisa', 'janela-barra', '.barra'],
]) {
  caso(`label "${rotulo}" shows its view`, async () => {
    const p = await abrir('web/index.html', { rotulo, comandos: padrao });
    try {
      await p.pagina.waitForSelector(`#root ${seletor}`, { state: 'attached', timeout: 5000 });
      // A panel adds "painel-pronto" once it has reported ready.
      igual(
        await p.pagina.evaluate(() => document.documentElement.className.replace(' painel-pronto', '')),
        classe,
        'classe',
      );
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}

caso('nothing renders while the configuration has not answered', async () => {
  const p = await abrir('web/index.html', {
    comandos: `{ ler_config: () => new Promise(() => {}), idioma_windows: () => ({}), cores_sistema: () => ({}) }`,
  });
  try {
    await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('idioma_windows').length > 0);
    await p.pagina.waitForTimeout(200);
    igual(await p.pagina.evaluate(() => document.getElementById('root').innerHTML), '', 'raiz vazia');
    igual(await p.pagina.evaluate(() => document.documentElement.className), 'janela-barra', 'classe');
  } finally {
    await p.fechar();
  }
});

caso('language falls back to Portuguese; English switches lang and texts', async () => {
  const p = await abrir('web/index.html', {
    rotulo: 'config',
    comandos: `{ ler_config: () => ({ idioma: 'sistema' }), idioma_windows: () => Promise.reject('x'), cores_sistema: () => ({}) }`,
  });
  try {
    await p.pagina.waitForSelector('main.config');
    igual(
      await p.pagina.evaluate(() => [document.documentElement.lang, document.querySelector('main p').textContent]),
      ['pt-BR', 'Passo 1 de 4'],
      'pt',
    );
    await p.pagina.evaluate(() => window.__ponte.dispararEvento('config', { idioma: 'en' }));
    await p.pagina.waitForFunction(() => document.documentElement.lang === 'en');
    igual(await p.pagina.evaluate(() => document.querySelector('main p').textContent), 'Step 1 of 4', 'en');
  } finally {
    await p.fechar();
  }
});

for (const [tema, esquema, fundo] of [
  ['escuro', 'light', 'rgb(32, 32, 32)'],
  ['claro', 'dark', 'rgb(243, 243, 243)'],
  ['sistema', 'light', 'rgb(243, 243, 243)'],
  ['sistema', 'dark', 'rgb(32, 32, 32)'],
]) {
  caso(`theme ${tema} with a ${esquema} system preference`, async () => {
    const comandos = padrao.replace("tema: 'escuro'", `tema: '${tema}'`);
    const p = await abrir('web/index.html', { comandos, esquema });
    try {
      await p.pagina.waitForSelector('.barra');
      const cor = await p.pagina.evaluate(() => {
        const d = document.createElement('div');
        d.style.background = 'var(--fundo)';
        document.body.appendChild(d);
        return getComputedStyle(d).backgroundColor;
      });
      igual(cor, fundo, 'fundo');
    } finally {
      await p.fechar();
    }
  });
}

for (const escala of [1.25, 1.5]) {
  caso(`panel centre at ${escala * 100} % scaling`, async () => {
    const p = await abrir('tests/contexto/paginas/banco.html', { comandos: padrao, escala });
    try {
      const botao = p.pagina.locator('#t-com-painel button.widget-botao');
      await botao.click();
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('abrir_painel').length === 1);
      const centroCss = await botao.evaluate((b) => {
        const r = b.getBoundingClientRect();
        return (r.left + r.right) / 2;
      });
      const [chamada] = await p.chamadas('abrir_painel');
      igual(
        chamada,
        {
          widget: 'com-painel',
          centro: Math.round(centroCss * escala),
          largura: 280,
          altura: 200,
          olhada: false,
          menuApp: null,
        },
        'abrir_painel',
      );
    } finally {
      await p.fechar();
    }
  });
}

caso('a failing tile becomes a broken tile with one log line; the others stay', async () => {
  const p = await abrir('tests/contexto/paginas/banco.html', { comandos: padrao });
  try {
    await p.pagina.waitForSelector('.quebrado');
    const logs = await p.chamadas('widget_log');
    igual(logs.length, 1, 'linhas de log');
    igual([logs[0].widget, logs[0].nivel, logs[0].msg.startsWith('tela quebrou: ')], ['quebra', 'erro', true], 'log');
    igual(await p.pagina.locator('.quebrado').getAttribute('title'), 'quebra teve um erro e foi desligado.', 'dica');
    igual(await p.pagina.locator('#t-sem-painel .ladrilho-valor').textContent(), '10:00', 'outro ladrilho');
  } finally {
    await p.fechar();
  }
});

caso('Escape gives the focus back to the tile that opened the panel with the keyboard', async () => {
  const p = await abrir('tests/contexto/paginas/banco.html', { comandos: padrao });
  try {
    await p.pagina.waitForSelector('#t-com-painel button');
    await p.pagina.keyboard.press('Tab');
    igual(
      await p.pagina.evaluate(() => document.activeElement.closest('.widget-casca')?.id),
      't-com-painel',
      'foco inicial',
    );
    await p.pagina.keyboard.press('Enter');
    await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('abrir_painel').length === 1);
    await p.pagina.evaluate(() => document.activeElement.blur());
    const devolvido = await p.pagina.evaluate(() => window.__banco.devolverFoco(true));
    igual(
      await p.pagina.evaluate(() => document.activeElement.closest('.widget-casca')?.id),
      't-com-painel',
      'foco devolvido',
    );
    igual(typeof devolvido, 'string', 'elemento devolvido');
    igual((await p.chamadas('focar_barra')).length, 1, 'focar_barra');
    // Opened with the mouse: nothing to give back.
    await p.pagina.mouse.click(900, 150);
    await p.pagina.locator('#t-com-painel button').click();
    igual(await p.pagina.evaluate(() => window.__banco.devolverFoco(true)), null, 'clique do mouse');
  } finally {
    await p.fechar();
  }
});

caso('controls inside a tile act; the rest of the tile opens the panel', async () => {
  const p = await abrir('tests/contexto/paginas/banco.html', { comandos: padrao });
  try {
    const tile = p.pagina.locator('#t-controles .ladrilho');
    await tile.waitFor();
    const fim = await tile.evaluate((t) => parseFloat(t.style.getPropertyValue('--widget-abre-fim')));
    if (!(fim > 0)) throw new Error(`faixa dos controles não medida: ${fim}`);
    await p.pagina.locator('#t-controles .controle-ladrilho').click();
    igual(await p.pagina.evaluate(() => window.__tocou === true), true, 'controle agiu');
    igual((await p.chamadas('abrir_painel')).length, 0, 'nada abriu');
    // A user clicking on the icon: the opening button lies over it.
    const icone = await p.pagina.locator('#t-controles .ladrilho-icone').boundingBox();
    await p.pagina.mouse.click(icone.x + icone.width / 2, icone.y + icone.height / 2);
    await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('abrir_painel').length === 1);
    igual((await p.chamadas('abrir_painel'))[0].widget, 'controles', 'abriu');
  } finally {
    await p.fechar();
  }
});

caso('menu keys wrap around and Escape closes the panel', async () => {
  const p = await abrir('tests/contexto/paginas/banco.html?menu', { comandos: padrao });
  try {
    await p.pagina.waitForSelector('#menu');
    const foco = () => p.pagina.evaluate(() => document.activeElement.id);
    igual(await foco(), 'item-um', 'primeiro item');
    await p.pagina.keyboard.press('ArrowUp');
    igual(await foco(), 'item-quatro', 'volta ao último');
    await p.pagina.keyboard.press('ArrowDown');
    igual(await foco(), 'item-um', 'vai ao primeiro');
    await p.pagina.keyboard.press('Escape');
    await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length === 1);
    igual(await p.chamadas('fechar_painel'), [{ esc: true }], 'fechar_painel');
  } finally {
    await p.fechar();
  }
});

for (const nome of readdirSync(aqui)
  .filter((n) => /^casos-.+\.mjs$/.test(n))
  .sort()) {
  const modulo = await import(new URL(nome, import.meta.url).href);
  modulo.default({ caso, abrir, igual, padrao });
}

// TRELVO_CASOS=<regex> runs only the cases whose name matches; TRELVO_PAGINAS_PARALELOS=<n> runs
// n at a time, two by default (one where there is one core): a case mostly waits on the browser,
// but eight at a time on eight cores beside other work stretched cases past the few seconds some
// of them wait for the page, and the gallery's progressive build past its check.
const filtro = process.env.TRELVO_CASOS ? new RegExp(process.env.TRELVO_CASOS) : null;
const paralelos = Math.max(
  1,
  Number.parseInt(process.env.TRELVO_PAGINAS_PARALELOS ?? '', 10) || Math.min(2, availableParallelism()),
);
const fila = casos.filter((c) => !filtro || filtro.test(c.nome));
// What a case prints goes out with its result, not amid the others running beside it.
const escritoPeloCaso = new AsyncLocalStorage();
const escrever = console.log;
console.log = (...partes) => {
  const linhas = escritoPeloCaso.getStore();
  if (linhas) linhas.push(format(...partes));
  else escrever(...partes);
};
let passou = 0;
let falhou = 0;
async function trabalhar() {
  for (let c = fila.shift(); c; c = fila.shift()) {
    const linhas = [];
    const t0 = Date.now();
    let resultado;
    try {
      await escritoPeloCaso.run(linhas, c.f);
      passou++;
      resultado = `  ok  ${c.nome} (${Date.now() - t0} ms)`;
    } catch (e) {
      falhou++;
      resultado = `  FALHOU  ${c.nome}\n        ${e?.message ?? e}`;
    }
    escrever([resultado, ...linhas].join('\n'));
  }
}
try {
  await Promise.all(Array.from({ length: Math.min(paralelos, fila.length) }, trabalhar));
} finally {
  await navegador.close();
  servidor.close();
  rmSync(saida, { recursive: true, force: true });
}
console.log(`${passou} passed, ${falhou} failed`);
process.exit(falhou ? 1 : 0);
