// The performance tile, its panel and the chart tiles in chromium, fed with this machine's own
// samples: the test takes them from /proc as the back end does and answers `medidas` with them.
import { readFileSync } from 'node:fs';
import { comandosDaBarra } from './barra-falsa.mjs';

/** Samples of /proc/stat and /proc/meminfo with the back end's history of 60. */
function amostrador() {
  let antes = null;
  let instante = 0;
  let ultimo = null;
  const historico = [];
  const recebido = [];
  const enviado = [];
  const ler = () => {
    const l = readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/).slice(1, 9).map(Number);
    return { total: l.reduce((a, b) => a + b, 0), ocioso: l[3] + l[4] };
  };
  const memoria = () => {
    const m = Object.fromEntries(
      readFileSync('/proc/meminfo', 'utf8')
        .split('\n')
        .map((x) => x.split(/:\s+/))
        .filter((x) => x.length === 2)
        .map(([k, v]) => [k, Number.parseInt(v, 10) * 1024]),
    );
    return { total: m.MemTotal, usada: m.MemTotal - m.MemAvailable };
  };
  const amostrar = () => {
    const agora = ler();
    const t = Date.now();
    let cpu = 0;
    if (antes && agora.total > antes.total)
      cpu = Math.min(100, Math.max(0, (1 - (agora.ocioso - antes.ocioso) / (agora.total - antes.total)) * 100));
    // Network figures are made up: a container's counters barely move.
    const rx = 1000 + ((historico.length * 7919) % 50000);
    const tx = 300 + ((historico.length * 104729) % 9000);
    antes = agora;
    instante = t;
    for (const [s, v] of [
      [historico, cpu],
      [recebido, rx],
      [enviado, tx],
    ]) {
      s.push(v);
      if (s.length > 60) s.shift();
    }
    const m = memoria();
    return {
      cpu,
      memoria: (m.usada * 100) / m.total,
      memoriaUsada: m.usada,
      memoriaTotal: m.total,
      baixando: rx,
      enviando: tx,
    };
  };
  return {
    async preencher(n) {
      for (let i = 0; i < n; i++) {
        ultimo = amostrar();
        await new Promise((r) => setTimeout(r, 20));
      }
    },
    // From here on every call answers one sample whose processor figure is `cpu`.
    congelar(cpu) {
      ultimo = { ...(ultimo ?? amostrar()), cpu };
      this.congelado = true;
    },
    congelado: false,
    // Like the back end: a call within 0.7 s of the last sample answers that sample again.
    responder({ historico: comHistorico }) {
      if (!this.congelado && (!ultimo || Date.now() - instante >= 700)) ultimo = amostrar();
      return {
        ...ultimo,
        historico: comHistorico ? [...historico] : [],
        historicoRecebido: comHistorico ? [...recebido] : [],
        historicoEnviado: comHistorico ? [...enviado] : [],
        bateria: null,
      };
    },
  };
}

// The bar's commands with what a panel window and the samples need; `extras` as in comandosDaBarra.
const comandos = (config, extras = '') =>
  comandosDaBarra(
    config,
    `mouse_no_painel: () => null, ajustar_painel: (a) => a.altura, painel_pronto: () => null,
    fechar_painel: () => null, medidas: (a) => window.__medidas(a), ${extras}`,
  );

export default function ({ caso, abrir, igual }) {
  caso('desempenho and the chart tiles draw this machine’s samples on the bar', async () => {
    const fonte = amostrador();
    await fonte.preencher(12);
    const config = {
      idioma: 'pt-BR',
      tema: 'escuro',
      consentimentoRespondido: true,
      widgets: ['desempenho', 'cpu-grafico', 'memoria-grafico', 'rede-grafico'],
      opcoesWidgets: { desempenho: { rede: true, formato: 'detalhado' } },
    };
    const p = await abrir('web/index.html', {
      comandos: comandos(config),
      antes: (pagina) => pagina.exposeFunction('__medidas', (a) => fonte.responder(a)),
    });
    try {
      await p.pagina.waitForSelector('[data-widget="desempenho"] .desempenho-anel .desempenho-valor', {
        timeout: 8000,
      });
      // Two readings of each chart tile: its own series has a line.
      await p.pagina.waitForFunction(
        () => document.querySelectorAll('[data-widget$="-grafico"] .grafico-linha').length === 3,
        null,
        {
          timeout: 8000,
        },
      );
      const r = await p.pagina.evaluate(() => {
        const tile = document.querySelector('[data-widget="desempenho"]');
        const barra = document.querySelector('.barra').getBoundingClientRect();
        const dentro = (el) => {
          const b = el.getBoundingClientRect();
          return b.width > 0 && b.height > 0 && b.top >= barra.top - 0.5 && b.bottom <= barra.bottom + 0.5;
        };
        const anel = tile.querySelector('.anel-valor');
        const linhaRede = tile.querySelector('.desempenho-rede .grafico-linha');
        return {
          valores: [...tile.querySelectorAll('.desempenho-valor')].map((v) => v.textContent),
          traco: Number.parseFloat(anel.getAttribute('stroke-dasharray')),
          pontosRede: linhaRede.getAttribute('d').split('L').length,
          taxas: [...tile.querySelectorAll('.desempenho-taxa')].map((t) => t.textContent),
          noLugar: [...document.querySelectorAll('.widget-casca .ladrilho')].every(dentro),
          graficos: [...document.querySelectorAll('[data-widget$="-grafico"] .mini-grafico')].map((s) => {
            const b = s.getBoundingClientRect();
            return [Math.round(b.width), Math.round(b.height)];
          }),
        };
      });
      const cpu = Number.parseInt(r.valores[0], 10);
      igual(/^\d{1,3}%$/.test(r.valores[0]) && /^\d{1,3}%$/.test(r.valores[1]), true, `percentagens ${r.valores}`);
      igual(Math.abs(r.traco - (cpu / 100) * 2 * Math.PI * 9) < 0.6, true, `anel de ${cpu}%: ${r.traco}`);
      igual(r.pontosRede >= 12, true, `a rede desenha a série inteira (${r.pontosRede})`);
      igual(
        r.taxas.every((t) => /^[↓↑] [\d.,]+ (B|KB)\/s$/.test(t)),
        true,
        `taxas ${r.taxas}`,
      );
      igual(r.noLugar, true, 'os ladrilhos cabem na barra');
      igual(
        r.graficos,
        [
          [56, 22],
          [56, 22],
          [56, 22],
        ],
        'mini gráficos',
      );
    } finally {
      await p.fechar();
    }
  });

  caso(
    'desempenho keeps its figures on the bar while the first answer after a new language or edit mode is pending',
    async () => {
      const fonte = amostrador();
      await fonte.preencher(4);
      const config = {
        idioma: 'pt-BR',
        tema: 'escuro',
        consentimentoRespondido: true,
        widgets: ['desempenho', 'cpu-grafico'],
      };
      const p = await abrir('web/index.html', {
        comandos: comandos(config),
        // Once the test says so, every later reading stays pending, as a slow back end's would.
        antes: (pagina) =>
          pagina.exposeFunction('__medidas', (a) => (fonte.parado ? new Promise(() => {}) : fonte.responder(a))),
      });
      const figuras = () =>
        p.pagina.evaluate(() =>
          ['desempenho', 'cpu-grafico'].map((id) => {
            const casca = document.querySelector(`[data-widget="${id}"], .editavel[data-id="${id}"]`);
            const tile = casca?.querySelector('.ladrilho');
            const largura = tile?.getBoundingClientRect().width ?? 0;
            return largura > 0 ? casca.textContent.replace(/\s+/g, ' ').trim() : '';
          }),
        );
      try {
        await p.pagina.waitForSelector('[data-widget="cpu-grafico"] .desempenho-grafico-numero', { timeout: 8000 });
        // Each tile asks on its own; an answer already on its way could change a figure after it was
        // read. Both tiles showing the frozen sample means no older answer is left to land.
        fonte.congelar(73);
        await p.pagina.waitForFunction(
          () =>
            ['desempenho', 'cpu-grafico'].every((id) =>
              /CPU\s*73\s*%/.test(document.querySelector(`[data-widget="${id}"]`)?.textContent ?? ''),
            ),
          null,
          { timeout: 8000 },
        );
        const antes = await figuras();
        igual(
          antes.every((f) => /\d+%/.test(f)),
          true,
          `figuras lidas: ${antes}`,
        );
        fonte.parado = true;
        await p.pagina.evaluate((c) => window.__ponte.dispararEvento('config', { ...c, idioma: 'en' }), config);
        await p.pagina.waitForFunction(() => document.documentElement.lang === 'en');
        igual(
          await figuras(),
          antes.map((f) => f.replace('Memória', 'Memory')),
          'depois de trocar o idioma',
        );
        await p.pagina.evaluate(() => window.__ponte.dispararEvento('editar-barra'));
        await p.pagina.waitForSelector('.widgets.editando .editavel');
        await p.pagina.keyboard.press('Escape');
        await p.pagina.waitForSelector('.widgets:not(.editando) .widget-casca');
        igual(
          await figuras(),
          antes.map((f) => f.replace('Memória', 'Memory')),
          'depois de editar a barra',
        );
      } finally {
        await p.fechar();
      }
    },
  );

  caso('desempenho panel: the minute charts right-aligned over the real series', async () => {
    const fonte = amostrador();
    await fonte.preencher(20);
    const p = await abrir('web/index.html', {
      rotulo: 'painel-2',
      comandos: comandos(
        { idioma: 'pt-BR', tema: 'escuro', widgets: ['desempenho'] },
        "painel_abertura: () => ({ widget: 'desempenho', menuApp: null }),",
      ),
      antes: (pagina) => pagina.exposeFunction('__medidas', (a) => fonte.responder(a)),
    });
    try {
      await p.pagina.waitForSelector('.desempenho-painel .desempenho-cartao', { timeout: 8000 });
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('medidas').length >= 2, null, { timeout: 8000 });
      const r = await p.pagina.evaluate(() => {
        const cartoes = [...document.querySelectorAll('.desempenho-cartao')];
        const linha = cartoes[0].querySelector('.grafico-linha').getAttribute('d');
        const pontos = linha
          .slice(1)
          .split('L')
          .map((x) => x.split(' ').map(Number));
        const svg = cartoes[0].querySelector('.grafico-minuto svg').getBoundingClientRect();
        const medidor = cartoes[1].querySelector('.desempenho-medidor');
        return {
          titulos: cartoes.map((c) => c.querySelector('.desempenho-titulo span').textContent),
          n: pontos.length,
          primeiroX: pontos[0][0],
          ultimoX: pontos.at(-1)[0],
          yDentro: pontos.every(([, y]) => y >= 1 && y <= 47),
          larguraSvg: svg.width,
          larguraCartao: cartoes[0].getBoundingClientRect().width,
          preenchido: medidor.firstElementChild.getBoundingClientRect().width / medidor.getBoundingClientRect().width,
          memoria: Number.parseInt(cartoes[1].querySelector('.desempenho-titulo span:last-child').textContent, 10),
          linhasRede: cartoes[2].querySelectorAll('.grafico-linha').length,
          chamadas: window.__ponte.chamadasDe('medidas'),
        };
      });
      igual(r.titulos, ['Processador', 'Memória', 'Rede'], 'cartões');
      igual(r.n >= 20 && r.n <= 60, true, `pontos ${r.n}`);
      igual(Math.abs(r.primeiroX - ((60 - r.n) * 240) / 59) < 0.11, true, `alinhado à direita (${r.primeiroX})`);
      igual(r.ultimoX, 240, 'último ponto na borda');
      igual(r.yDentro, true, 'dentro da escala');
      igual(
        r.larguraSvg > 100 && r.larguraSvg <= r.larguraCartao,
        true,
        `gráfico na largura do cartão (${r.larguraSvg})`,
      );
      igual(Math.abs(r.preenchido * 100 - r.memoria) < 1.5, true, `medidor ${r.preenchido} de ${r.memoria}%`);
      igual(r.linhasRede, 2, 'recebido e enviado');
      igual(
        r.chamadas.every((c) => c.historico === true),
        true,
        'pede o histórico',
      );
    } finally {
      await p.fechar();
    }
  });
}
