// The screen-time, recent-files, camera, keyboard and desktop-icons widgets in chromium: real
// clicks on the bar's switches, and the screen-time and recent-files panels laid out in their windows.
const hoje = {
  total: 4299,
  apps: [
    { nome: 'code', segundos: 3900 },
    { nome: 'chrome', segundos: 340 },
    { nome: 'gimp', segundos: 59 },
  ],
  dias: [
    ['2026-12-12', 900],
    ['2026-12-13', 1800],
    ['2026-12-14', 4299],
  ],
  horas: Array.from({ length: 24 }, (_, h) => ({ 9: 120, 10: 3600, 11: 579 })[h] ?? 0),
  horaAgora: 11,
};

const comandos = (widget) => `{
  ler_config: () => ({ idioma: 'pt-BR', tema: 'escuro', tamanho: 'grande', posicao: 'base', consentimentoRespondido: true,
    boasVindasConcluida: true, widgets: ['tempo-de-tela', 'recentes', 'camera', 'teclado', 'icones-area'] }),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({}),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false, estado_barra: () => ({ fixados: [], janelas: [] }),
  aplicar_ocultar_barra: () => null, largura_flutuante: () => null, widget_log: () => null, abrir_painel: () => null,
  painel_abertura: () => ({ widget: '${widget}', menuApp: null }), ajustar_painel: (a) => a.altura, painel_pronto: () => null,
  fechar_painel: () => null, fechar_olhada: () => null, mouse_no_painel: () => null,
  tempo_de_tela: (a) => (a.apagar ? (window.__tempo = { total: 0, apps: [], dias: [], horas: Array(24).fill(0), horaAgora: 11 }) : (window.__tempo ??= ${JSON.stringify(hoje)})),
  recentes: () => [{ nome: 'Notas da reunião', quando: Date.now() - 5 * 60000 }, { nome: 'orcamento.ods', quando: Date.now() - 86400000 }],
  abrir_recente: () => null,
  camera: (a) => (typeof a.liberar === 'boolean' ? (window.__camera = a.liberar) : (window.__camera ?? false)),
  teclado: () => 'pt-BR',
  icones_area: () => window.__icones ?? true,
  acao_windows: (a) => { if (a.qual === 'icones') window.__icones = !(window.__icones ?? true); return null; },
}`;

export default function registrar({ caso, abrir, igual }) {
  caso('tools on the bar: the screen-time tile and real clicks on the camera and desktop-icons switches', async () => {
    const p = await abrir('web/index.html', { comandos: comandos('tempo-de-tela') });
    try {
      await p.pagina.waitForSelector('.ladrilho.tempo-tela', { timeout: 8000 });
      await p.pagina.waitForSelector('button.pc-icones-area', { timeout: 8000 });
      igual(
        await p.pagina
          .locator('.ladrilho.tempo-tela')
          .innerText()
          .then((t) => t.replace(/\s+/g, ' ').trim()),
        'Mais usado Code 1 h 05 min',
        'tempo de tela',
      );
      igual(
        await p.pagina.locator('button.pc-teclado').getAttribute('aria-label'),
        'Teclado em português (Brasil). Clique para trocar.',
        'teclado',
      );
      await p.pagina.locator('button.pc-camera').click();
      await p.pagina.waitForFunction(
        () => document.querySelector('button.pc-camera').getAttribute('aria-pressed') === 'true',
        null,
        { timeout: 8000 },
      );
      igual(
        await p.chamadas('camera').then((c) => c.filter((a) => 'liberar' in a)),
        [{ liberar: true }],
        'câmera liberada',
      );
      await p.pagina.locator('button.pc-icones-area').click();
      await p.pagina.waitForFunction(
        () => document.querySelector('button.pc-icones-area').getAttribute('aria-pressed') === 'false',
        null,
        { timeout: 8000 },
      );
      igual(await p.chamadas('acao_windows'), [{ qual: 'icones' }], 'ícones');
      igual((await p.chamadas('abrir_painel')).length, 0, 'nenhum painel aberto pelos interruptores');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('the screen-time panel fits its window and clears the history', async () => {
    const p = await abrir('web/index.html', { rotulo: 'painel-3', comandos: comandos('tempo-de-tela') });
    try {
      await p.pagina.setViewportSize({ width: 340, height: 470 });
      await p.pagina.waitForSelector('.tempo-tela-painel .tempo-tela-horas', { timeout: 8000 });
      const v = await p.pagina.evaluate(() => {
        const painel = document.querySelector('.tempo-tela-painel');
        const horas = [...document.querySelectorAll('.tempo-tela-hora > span')].map((b) =>
          Math.round(b.getBoundingClientRect().height),
        );
        const grafico = document.querySelector('.tempo-tela-horas').getBoundingClientRect();
        return {
          horas: [horas[9], horas[10], horas[12]],
          alturaGrafico: Math.round(grafico.height),
          dentro: [...painel.querySelectorAll('*')].every(
            (el) => el.getBoundingClientRect().right <= painel.getBoundingClientRect().right + 0.5,
          ),
          cortados: [...painel.querySelectorAll('.tempo-tela-dia, .tempo-tela-apps li')].filter(
            (el) => el.scrollWidth > el.clientWidth + 1,
          ).length,
          colunas: [...document.querySelectorAll('.tempo-tela-coluna > span')].map((b) =>
            Math.round(b.getBoundingClientRect().height),
          ),
        };
      });
      igual(v.alturaGrafico, 64, 'altura do gráfico');
      igual(v.horas, [2, 64, 0], 'barras das horas');
      igual(v.colunas, [10, 20, 48], 'colunas dos dias');
      igual([v.dentro, v.cortados], [true, 0], 'nada sai do painel');
      await p.pagina.locator('.tempo-tela-link').click();
      await p.pagina.waitForSelector('.tempo-tela-painel >> text=Começou a contar agora.', { timeout: 8000 });
      igual(await p.pagina.locator('.tempo-tela-dias').count(), 0, 'sem dias depois de apagar');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('the recent-files panel opens an item with a real click and closes', async () => {
    const p = await abrir('web/index.html', { rotulo: 'painel-3', comandos: comandos('recentes') });
    try {
      await p.pagina.waitForSelector('.recentes-painel button', { timeout: 8000 });
      igual(
        await p.pagina.locator('.recentes-painel small').allInnerTexts(),
        ['há 5 minutos', 'ontem'],
        'tempos relativos',
      );
      await p.pagina.locator('.recentes-painel button').nth(1).click();
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length > 0, null, {
        timeout: 8000,
      });
      igual(await p.chamadas('abrir_recente'), [{ nome: 'orcamento.ods' }], 'item aberto');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
