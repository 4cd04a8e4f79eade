// The bar left alone: the metrics come as the back end's samples (the page polls none), media
// waits for the players' announcement (both are read only at start), and only what changed
// reaches the screen,
// in one step, with no animation and no animation frame asked for; without a picture behind the
// bar, the glass sets no WebGL up.
import { comandosDaBarra } from './barra-falsa.mjs';

const config = {
  idioma: 'pt-BR',
  tema: 'escuro',
  consentimentoRespondido: true,
  widgets: ['desempenho', 'midia', 'relogio'],
};

// The processor reading moves less than the tile shows, then jumps, then moves less again;
// memory and media never change.
const amostra = (cpu) => ({
  cpu,
  memoria: 50.2,
  memoriaUsada: 4e9,
  memoriaTotal: 8e9,
  baixando: 0,
  enviando: 0,
  historico: [],
  historicoRecebido: [],
  historicoEnviado: [],
  bateria: null,
});
const comandos = comandosDaBarra(
  config,
  `medidas: () => ({
    cpu: [10.2, 10.4, 37, 37.3][Math.min(window.__leituras++, 3)],
    memoria: 50.2, memoriaUsada: 4e9, memoriaTotal: 8e9, baixando: 0, enviando: 0,
    historico: [], historicoRecebido: [], historicoEnviado: [], bateria: null,
  }),
  midia_agora: () => null,
  medidas_acompanhar: () => null,`,
);

export default function ({ caso, abrir, igual }) {
  caso('the idle bar changes on screen only what its answers changed, without animation', async () => {
    const p = await abrir('web/index.html', {
      comandos,
      antes: async (pagina) => {
        // The page's time moves only when the test moves it. The installed clock runs on until
        // paused, so it starts well before the pause: a slow machine can take 100 ms between the two.
        await pagina.clock.install({ time: Date.UTC(2026, 0, 15, 11, 59, 50, 300) });
        await pagina.clock.pauseAt(Date.UTC(2026, 0, 15, 12, 0, 0, 300));
        await pagina.addInitScript(() => {
          window.__leituras = 0;
          window.__quadros = 0;
          window.__contextosGl = 0;
          const contexto = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (tipo, ...resto) {
            if (String(tipo).startsWith('webgl')) window.__contextosGl++;
            return contexto.call(this, tipo, ...resto);
          };
          const raf = window.requestAnimationFrame;
          window.requestAnimationFrame = (f) => {
            window.__quadros++;
            return raf.call(window, f);
          };
        });
      },
    });
    try {
      // The page's own start steps wait on timers too: time moves until both tiles show.
      const prontos = '[data-widget="desempenho"] .desempenho-valor, [data-widget="relogio"] .rl-relogio-agora';
      for (let i = 0; i < 100 && (await p.pagina.locator(prontos).count()) < 3; i++) await p.pagina.clock.runFor(100);
      await p.pagina.clock.runFor(3000);
      await p.pagina.evaluate(() => {
        window.__quadros = 0;
        window.__mudancas = [];
        const nome = (n) => {
          const e = n.nodeType === 1 ? n : n.parentElement;
          return e.closest('[data-widget]')?.getAttribute('data-widget') + ' ' + e.getAttribute('class');
        };
        new MutationObserver((lista) => {
          // Asked here, the animations include any transition the change started.
          const animacoes = document.getAnimations().length;
          for (const m of lista)
            window.__mudancas.push(
              `${m.type}${m.attributeName ? ':' + m.attributeName : ''} ${nome(m.target)} ${animacoes}`,
            );
        }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
      });
      const midiaAntes = await p.pagina.evaluate(() => window.__ponte.chamadasDe('midia_agora').length);
      // Up to 12:01:01: the samples the back end sends (the same whole percents again, a jump, a
      // smaller move) and the clock's minute.
      const leiturasAntes = await p.pagina.evaluate(() => window.__leituras);
      for (let i = 0; i < 29; i++) {
        const cpu = [10.4, 37, 37.3][i];
        if (cpu !== undefined)
          await p.pagina.evaluate((m) => window.__ponte.dispararEvento('medidas-mudou', m), amostra(cpu));
        await p.pagina.clock.runFor(2000);
      }
      const r = await p.pagina.evaluate(() => ({
        mudancas: window.__mudancas,
        quadros: window.__quadros,
        contextosGl: window.__contextosGl,
        leituras: window.__leituras,
        midia: window.__ponte.chamadasDe('midia_agora').length,
        seguir: window.__ponte.chamadasDe('medidas_acompanhar'),
        textos: [...document.querySelectorAll('[data-widget="desempenho"] .desempenho-valor')].map(
          (e) => e.textContent,
        ),
        // The clock shows the city's time (São Paulo by default): only its minutes are known here.
        minuto: document.querySelector('.rl-relogio-agora').textContent.slice(-2),
      }));
      igual(
        [r.leituras, r.midia, r.seguir],
        [leiturasAntes, midiaAntes, [{ ligar: true }]],
        `leituras ${r.leituras}, mídia ${r.midia}`,
      );
      igual([r.textos, r.minuto], [['37%', '50%'], '01'], 'o que a barra mostra');
      igual(
        r.mudancas,
        [
          'attributes:stroke-dasharray desempenho anel-valor 0',
          'characterData desempenho reservado-texto 0',
          'characterData relogio rl-relogio-agora 0',
        ],
        'mudanças na tela, com as animações que começaram',
      );
      igual(r.quadros, 0, 'quadros de animação pedidos');
      // No picture behind the bar came (vidro_quadro fails here): the glass never set WebGL up.
      igual(r.contextosGl, 0, 'contextos WebGL');
    } finally {
      await p.fechar();
    }
  });
}
