// The bar page in chromium: layout, menus, hiding inputs, floating width, drag, shortcuts and drops.
const comandosBarra = (config, extra = '') => `{
  ler_config: () => (${JSON.stringify(config)}),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({}),
  estado_barra: () => ({
    fixados: [
      { nome: 'Terminal', atalho: 'C:\\\\p\\\\Terminal.lnk', alvo: '', app: 'Term.App', icone: null },
      { nome: 'Notas', atalho: 'C:\\\\p\\\\Notas.lnk', alvo: 'C:\\\\n\\\\notas.exe', app: '', icone: null },
    ],
    janelas: [{ id: 11, titulo: 'PowerShell', exe: 'C:\\\\t\\\\wt.exe', app: 'term.app', ativa: false, icone: null, atencao: false }],
  }),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false,
  aplicar_ocultar_barra: () => null, largura_flutuante: () => null, widget_log: () => null, abrir_painel: () => null,
  fechar_olhada: () => null, focar_barra: () => null, menu_iniciar: () => null, abrir_config: () => null,
  salvar_config: () => null, salvar_widgets: () => null, ativar_janela: () => null, abrir_fixado: () => null,
  agir_por_atalho: () => ({ ok: true }), atalho_do_webview: () => null, fixar_caminho: () => null,
  atalhos_do_app: () => ({ itens: [], localDisponivel: false }),
  volume: () => ({ nivel: 50, mudo: false }), midia_agora: () => null,
  ${extra}
}`;

const base = {
  idioma: 'pt-BR',
  tema: 'escuro',
  widgets: ['relogio', 'clima', 'volume'],
  consentimentoRespondido: true,
  barraWindows: 'auto',
};

export default function registrar({ caso, abrir, igual }) {
  const comBarra = (nome, opcoes, f) =>
    caso(nome, async () => {
      const p = await abrir('web/index.html', {
        comandos: comandosBarra(opcoes.config ?? base, opcoes.extra),
        escala: opcoes.escala ?? 1,
      });
      try {
        await p.pagina.waitForSelector('.barra .widget-casca', { timeout: 5000 });
        await f(p);
        igual(p.erros, [], 'erros da página');
      } finally {
        await p.fechar();
      }
    });
  const chamadas = (p, c) => p.chamadas(c);
  const esperarChamadas = (p, c, n) =>
    p.pagina.waitForFunction(([c, n]) => window.__ponte.chamadasDe(c).length >= n, [c, n], { timeout: 3000 });

  comBarra('bar layout: Start, apps, tiles in list order, settings at the right end', {}, async (p) => {
    const caixas = await p.pagina.evaluate(() => {
      const x = (s) => document.querySelector(s).getBoundingClientRect();
      const ids = [...document.querySelectorAll('.widget-casca')].map((c) => [
        c.dataset.widget,
        c.firstElementChild.getBoundingClientRect().left,
      ]);
      ids.sort((a, b) => a[1] - b[1]);
      return {
        ordem: ids.map((i) => i[0]),
        iniciar: x('.iniciar').left,
        apps: x('.apps').left,
        primeiro: ids[0][1],
        engrenagem: x('.engrenagem').right,
        largura: document.querySelector('.barra').clientWidth,
        pecas: [...document.querySelectorAll('.apps > .app')].map((a) => a.dataset.app),
      };
    });
    igual(caixas.ordem, ['relogio', 'clima', 'volume'], 'ordem na tela');
    igual(caixas.iniciar < caixas.apps && caixas.apps < caixas.primeiro, true, 'Iniciar, apps, widgets');
    igual(Math.abs(caixas.largura - caixas.engrenagem) <= 8, true, 'engrenagem no fim');
    igual(caixas.pecas, ['term.app', 'C:\\p\\Notas.lnk'], 'peças');
  });

  // 10:17 UTC on a machine in Lisbon (UTC+0 in January) is 10:17 there, not São Paulo's 07:17.
  for (const [fuso, hora] of [
    ['Europe/Lisbon', '10:17'],
    ['Asia/Tokyo', '19:17'],
  ]) {
    caso(`the Portuguese clock shows the machine's time in ${fuso}`, async () => {
      const p = await abrir('web/index.html', {
        comandos: comandosBarra(base),
        fuso,
        antes: (pagina) => pagina.clock.setFixedTime(Date.parse('2026-01-15T10:17:00Z')),
      });
      try {
        await p.pagina.waitForSelector('.rl-relogio-agora', { timeout: 5000 });
        igual(await p.pagina.locator('.rl-relogio-agora').textContent(), hora, 'hora no relógio');
      } finally {
        await p.fechar();
      }
    });
  }

  // The welcome trims the first-run tiles by the monitor's width: the trim must follow what the bar
  // really holds (every tile, three app pieces, Start and settings), neither dropping a tile that fits
  // nor keeping one that would push the strip into scrolling.
  const automaticos = ['midia', 'agenda', 'ia-claude', 'ia-codex', 'desempenho', 'volume', 'clima', 'relogio'];
  const folga = 60;
  for (const tamanho of ['pequena', 'media', 'grande']) {
    caso(`welcome width estimate, ${tamanho} bar: a tile is dropped only where it would not fit`, async () => {
      const config = { ...base, widgets: automaticos, tamanho };
      const janelas = [1, 2, 3].map((id) => ({
        id,
        titulo: `Janela ${id}`,
        exe: `/usr/bin/prog${id}`,
        app: `prog${id}`,
        ativa: false,
        icone: null,
        atencao: false,
      }));
      const p = await abrir('web/index.html', {
        comandos: comandosBarra(config, `estado_barra: () => ({ fixados: [], janelas: ${JSON.stringify(janelas)} }),`),
        antes: async (pagina) => {
          await pagina.clock.setFixedTime(Date.parse('2026-01-15T10:17:00Z'));
          await pagina.setViewportSize({ width: 3000, height: 80 });
        },
      });
      try {
        await p.pagina.waitForFunction(
          () =>
            document.querySelectorAll('.widget-casca').length === 8 &&
            document.querySelectorAll('.apps > *').length === 3,
          null,
          { timeout: 5000 },
        );
        // Width the content needs: the bar's items and gaps, the tile strip counted tile by tile.
        const medida = await p.pagina.evaluate(async () => {
          await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
          const px = (v) => parseFloat(v) || 0;
          const barra = document.querySelector('.barra');
          const sb = getComputedStyle(barra);
          const faixa = document.querySelector('.widgets');
          const vaoFaixa = px(getComputedStyle(faixa).columnGap);
          const tiles = {};
          for (const c of document.querySelectorAll('.widget-casca'))
            tiles[c.dataset.widget] = [...c.children].reduce((s, x) => s + x.getBoundingClientRect().width, 0);
          const soma = Object.values(tiles).reduce((a, b) => a + b, 0) + vaoFaixa * 7;
          let total = px(sb.paddingLeft) + px(sb.paddingRight);
          const filhos = [...barra.children].filter((f) => !f.classList.contains('vidro'));
          total += px(sb.columnGap) * (filhos.length - 1);
          for (const f of filhos)
            total += f.classList.contains('widgets-rolagem') ? soma : f.getBoundingClientRect().width;
          return { total, midia: tiles.midia + vaoFaixa, desempenho: tiles.desempenho + vaoFaixa };
        });
        const cheia = Math.ceil(medida.total);
        const semMidia = Math.ceil(medida.total - medida.midia);
        const mostrados = async (largura) => {
          await p.pagina.setViewportSize({ width: largura, height: 80 });
          await p.pagina.evaluate((c) => window.__ponte.dispararEvento('config', c), {
            ...config,
            larguraMonitorBoasVindas: largura,
          });
          await p.pagina.waitForFunction((l) => {
            const r = document.querySelector('.widgets-rolagem');
            return window.innerWidth === l && r && r.clientWidth > 0;
          }, largura);
          return p.pagina.evaluate(() => [...document.querySelectorAll('.widget-casca')].map((c) => c.dataset.widget));
        };
        for (const [largura, midia, desempenho] of [
          [cheia + folga, true, true],
          [cheia - 1, false, true],
          [semMidia + folga, false, true],
          [semMidia - 1, false, false],
        ]) {
          const ids = await mostrados(largura);
          igual(
            [ids.includes('midia'), ids.includes('desempenho')],
            [midia, desempenho],
            `${largura} px (a barra inteira pede ${cheia}, sem a música ${semMidia})`,
          );
        }
        igual(p.erros, [], 'erros da página');
      } finally {
        await p.fechar();
      }
    });
  }

  comBarra('a right click on a tile opens its menu once; between tiles the bar menu', {}, async (p) => {
    const tile = p.pagina.locator('.widget-casca[data-widget="clima"] > *').first();
    await tile.click({ button: 'right' });
    await esperarChamadas(p, 'abrir_painel', 1);
    await p.pagina.waitForTimeout(100);
    igual(
      (await chamadas(p, 'abrir_painel')).map((a) => [a.widget, a.largura, a.altura]),
      [['barra-menu-clima', 360, 202]],
      'menu do ladrilho',
    );
    const faixa = await p.pagina.locator('.widgets').boundingBox();
    await p.pagina.mouse.click(faixa.x + 5, faixa.y + faixa.height / 2, { button: 'right' });
    await esperarChamadas(p, 'abrir_painel', 2);
    const menu = (await chamadas(p, 'abrir_painel'))[1];
    igual(menu.widget, 'barra-menu', 'menu da barra');
    const dpr = await p.pagina.evaluate(() => window.devicePixelRatio || 1);
    igual(menu.centro, Math.round((faixa.x + 5) * dpr), 'o menu da barra abre onde está o ponteiro');
  });

  const comBotao = { ...base, widgets: ['clima', 'relogios-mundo'] };
  comBarra('Shift+F10 held on a focused tile opens its menu once', { config: comBotao }, async (p) => {
    await p.pagina.locator('.widget-casca[data-widget="relogios-mundo"] button').first().focus();
    await p.pagina.keyboard.down('Shift');
    await p.pagina.keyboard.down('F10');
    await p.pagina.keyboard.down('F10');
    await p.pagina.keyboard.up('F10');
    await p.pagina.keyboard.up('Shift');
    await p.pagina.waitForTimeout(100);
    igual(
      (await chamadas(p, 'abrir_painel')).map((a) => a.widget),
      ['barra-menu-relogios-mundo'],
      'uma abertura',
    );
  });

  comBarra('Start button: click opens the Windows Start menu, right click its own menu', {}, async (p) => {
    await p.pagina.locator('.iniciar').click();
    await esperarChamadas(p, 'menu_iniciar', 1);
    igual((await chamadas(p, 'abrir_painel')).length, 0, 'nada aberto no clique');
    await p.pagina.locator('.iniciar').click({ button: 'right' });
    await esperarChamadas(p, 'abrir_painel', 1);
    igual(
      (await chamadas(p, 'abrir_painel')).map((a) => [a.widget, a.largura, a.altura, a.olhada]),
      [['atalhos-do-windows', 280, 592, false]],
      'menu Iniciar',
    );
    igual(await p.pagina.locator('.iniciar').getAttribute('aria-label'), 'Menu Iniciar', 'rótulo');
  });

  comBarra(
    'Start button: with no launcher in the session a click opens the bar’s own menu at once',
    { extra: 'menu_iniciar: () => false,' },
    async (p) => {
      await p.pagina.locator('.iniciar').click();
      await esperarChamadas(p, 'abrir_painel', 1);
      igual(
        (await chamadas(p, 'abrir_painel')).map((a) => [a.widget, a.largura, a.altura, a.olhada]),
        [['atalhos-do-windows', 280, 592, false]],
        'menu da barra',
      );
    },
  );

  comBarra(
    'Tab goes from the right-most tile to settings and wraps to Start; Shift+Tab goes back',
    { config: comBotao },
    async (p) => {
      await p.pagina.locator('.widget-casca[data-widget="relogios-mundo"] button').first().focus();
      await p.pagina.keyboard.press('Tab');
      igual(await p.pagina.evaluate(() => document.activeElement.className), 'engrenagem', 'Tab vai à engrenagem');
      await p.pagina.keyboard.press('Tab');
      igual(await p.pagina.evaluate(() => document.activeElement.className), 'iniciar', 'Tab vai ao Iniciar');
      await p.pagina.keyboard.press('Shift+Tab');
      igual(await p.pagina.evaluate(() => document.activeElement.className), 'engrenagem', 'Shift+Tab volta');
    },
  );

  comBarra(
    'floating form at 125 %: the width is sent once per change, and 0 for full width',
    { config: { ...base, formato: 'pilula' }, escala: 1.25 },
    async (p) => {
      await esperarChamadas(p, 'largura_flutuante', 1);
      await p.pagina.waitForTimeout(300);
      const antes = await chamadas(p, 'largura_flutuante');
      igual(antes.length, 1, 'uma medida');
      const largura = antes[0].largura;
      igual(Number.isInteger(largura) && largura > 100, true, `largura inteira (${largura})`);
      await p.pagina.evaluate(() =>
        window.__ponte.dispararEvento('config', {
          ...window.__config,
          formato: 'pilula',
          widgets: ['relogio', 'clima'],
        }),
      );
      await esperarChamadas(p, 'largura_flutuante', 2);
      const depois = await chamadas(p, 'largura_flutuante');
      igual(depois[1].largura < largura, true, 'menor sem um ladrilho');
      await p.pagina.evaluate(() =>
        window.__ponte.dispararEvento('config', { formato: 'total', widgets: ['relogio'] }),
      );
      await esperarChamadas(p, 'largura_flutuante', 3);
      igual((await chamadas(p, 'largura_flutuante')).at(-1), { largura: 0 }, 'total');
    },
  );

  comBarra(
    'hide inputs reach the back end: Windows key in "sempre"',
    { config: { ...base, esconderModo: 'sempre' } },
    async (p) => {
      await esperarChamadas(p, 'aplicar_ocultar_barra', 1);
      igual(
        (await chamadas(p, 'aplicar_ocultar_barra')).at(-1),
        { oculta: true, modo: 'sempre', ocultaSemTeclaWindows: true },
        'oculta',
      );
      await p.pagina.evaluate(() => window.__ponte.dispararEvento('tecla-windows', { apertada: true }));
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('aplicar_ocultar_barra').at(-1).oculta === false);
      igual(
        (await chamadas(p, 'aplicar_ocultar_barra')).at(-1),
        { oculta: false, modo: 'sempre', ocultaSemTeclaWindows: true },
        'tecla segura',
      );
      await p.pagina.evaluate(() => window.__ponte.dispararEvento('tecla-windows', { apertada: false }));
      await p.pagina.waitForFunction(
        () => window.__ponte.chamadasDe('aplicar_ocultar_barra').at(-1).oculta === true,
        null,
        { timeout: 2000 },
      );
    },
  );

  const largo = {
    ...base,
    widgets: [
      'agenda',
      'foco',
      'linha-do-dia',
      'temporizador',
      'cronometro',
      'tarefas',
      'notas',
      'dolar',
      'euro',
      'libra',
      'cripto',
      'selic',
      'relogios-mundo',
      'ipca',
    ],
  };
  comBarra(
    'an overflowing strip keeps Start and settings on screen, marks where more tiles lie, and follows the wheel and the focus',
    { config: largo },
    async (p) => {
      await p.pagina.setViewportSize({ width: 1366, height: 54 });
      const estado = () =>
        p.pagina.evaluate(() => {
          const r = document.querySelector('.widgets-rolagem');
          return {
            transborda: r.scrollWidth - r.clientWidth,
            rolou: r.scrollLeft,
            antes: r.classList.contains('mais-antes'),
            depois: r.classList.contains('mais-depois'),
            setas: ['antes', 'depois'].filter((l) => document.querySelector(`.rolar-faixa.${l}`)),
          };
        });
      const inicial = await estado();
      igual(inicial.transborda > 100, true, `a faixa transborda (${inicial.transborda})`);
      // It starts at its right end, where the clock sits: more lies only to the left.
      igual([inicial.antes, inicial.depois, inicial.setas], [true, false, ['antes']], 'há mais só à esquerda');
      const caixas = await p.pagina.evaluate(() => {
        const r = (s) => document.querySelector(s).getBoundingClientRect();
        const noPonto = (x) => document.elementFromPoint(x, 27)?.closest('button')?.className ?? null;
        return {
          iniciar: [r('.iniciar').left, r('.iniciar').right],
          engrenagem: [r('.engrenagem').left, r('.engrenagem').right],
          naPontaDireita: noPonto(innerWidth - 8),
          naPontaEsquerda: noPonto(8),
        };
      });
      igual(caixas.iniciar[0] >= 0 && caixas.engrenagem[1] <= 1366, true, `na tela: ${JSON.stringify(caixas)}`);
      igual([caixas.naPontaEsquerda, caixas.naPontaDireita], ['iniciar', 'engrenagem'], 'as pontas da barra');
      // A tile focused from the keyboard comes 8 px inside the strip's edge, or inside the arrow
      // that lies over it, and shows.
      const r = await p.pagina.evaluate(async () => {
        const b = document.querySelector('.widgets-rolagem');
        b.scrollLeft = 0;
        const alvo = document.querySelector('.widget-casca[data-widget="relogios-mundo"] button');
        alvo.focus({ preventScroll: true });
        await new Promise((ok) => setTimeout(ok, 400));
        const rb = b.getBoundingClientRect();
        const seta = document.querySelector('.rolar-faixa.depois');
        return {
          direita: alvo.getBoundingClientRect().right,
          fim: seta ? seta.getBoundingClientRect().left : rb.left + b.clientLeft + b.clientWidth,
          rolou: b.scrollLeft,
          oculto: alvo.closest('[data-fora-da-vista]') !== null,
        };
      });
      igual(r.oculto, false, 'o ladrilho com o foco aparece');
      igual(r.rolou > 0, true, 'rolou');
      igual(Math.abs(r.fim - 8 - r.direita) < 1, true, `8 px para dentro (${r.fim - r.direita})`);
      await p.pagina.evaluate(() => (document.querySelector('.widgets-rolagem').scrollLeft = 0));
      await p.pagina.mouse.click(1366 - 8, 27);
      await esperarChamadas(p, 'abrir_config', 1);

      const faixa = await p.pagina.locator('.widgets-rolagem').boundingBox();
      await p.pagina.mouse.move(faixa.x + 300, faixa.y + faixa.height / 2);
      await p.pagina.mouse.wheel(0, 60);
      // The scroll events mark the edges: wait for the left one.
      await p.pagina.waitForFunction(
        () => document.querySelector('.widgets-rolagem').classList.contains('mais-antes'),
        null,
        {
          timeout: 3000,
        },
      );
      const meio = await estado();
      igual([meio.antes, meio.depois, meio.setas], [true, true, ['antes', 'depois']], 'há mais dos dois lados');
      await p.pagina.evaluate(() => {
        const r = document.querySelector('.widgets-rolagem');
        r.scrollLeft = r.scrollWidth;
      });
      await p.pagina.waitForFunction(
        () => !document.querySelector('.widgets-rolagem').classList.contains('mais-depois'),
      );
      const fim = await estado();
      igual([fim.antes, fim.setas], [true, ['antes']], 'no fim há mais só à esquerda');
    },
  );

  comBarra('edit mode: done is focused with the bar at its right end; Escape ends it', {}, async (p) => {
    await p.pagina.evaluate(() => window.__ponte.dispararEvento('editar-barra', null));
    await p.pagina.waitForFunction(() => document.activeElement?.classList.contains('concluir'));
    igual(await p.pagina.locator('.engrenagem').count(), 0, 'sem engrenagem');
    await p.pagina.keyboard.press('Escape');
    await p.pagina.waitForSelector('.engrenagem');
    igual(await p.pagina.locator('.widgets.editando').count(), 0, 'saiu');
  });

  for (const [dx, clicou] of [
    [4, true],
    [5, false],
  ]) {
    comBarra(`an app piece moved ${dx} px ${clicou ? 'is a click' : 'drags and swallows the click'}`, {}, async (p) => {
      const caixa = await p.pagina.locator('.apps > .app').first().boundingBox();
      const x = caixa.x + caixa.width / 2;
      const y = caixa.y + caixa.height / 2;
      await p.pagina.mouse.move(x, y);
      await p.pagina.mouse.down();
      await p.pagina.mouse.move(x + dx, y, { steps: 2 });
      await p.pagina.mouse.up();
      await p.pagina.waitForTimeout(150);
      igual((await chamadas(p, 'ativar_janela')).length, clicou ? 1 : 0, 'clique');
      igual((await chamadas(p, 'salvar_config')).length, 0, 'nada salvo');
    });
  }

  for (const [fracao, grupo] of [
    [0.5, true],
    [0.9, false],
  ]) {
    comBarra(
      `an app piece dropped at ${fracao * 100} % of its neighbour ${grupo ? 'forms a group' : 'only reorders'}`,
      {},
      async (p) => {
        const [a, b] = await p.pagina
          .locator('.apps > .app')
          .evaluateAll((els) => els.map((e) => e.getBoundingClientRect().toJSON()));
        const y = a.y + a.height / 2;
        await p.pagina.mouse.move(a.x + a.width / 2, y);
        await p.pagina.mouse.down();
        const destino = b.x + b.width * fracao;
        await p.pagina.mouse.move(destino, y, { steps: 8 });
        await p.pagina.mouse.up();
        await esperarChamadas(p, 'salvar_config', 1);
        const [{ config }] = await chamadas(p, 'salvar_config');
        if (grupo) {
          igual(
            config.gruposApps.map((g) => [g.nome, g.membros]),
            [['Terminal e Notas', ['term.app', 'C:\\p\\Notas.lnk']]],
            'grupo',
          );
          igual(config.ordemApps, undefined, 'ordem intacta');
        } else {
          igual(config.ordemApps, ['C:\\p\\Notas.lnk', 'term.app'], 'ordem');
          igual(config.gruposApps, undefined, 'sem grupo');
        }
      },
    );
  }

  comBarra(
    'Windows-plus-digit with real keys: Win+3 once while held, Win+Shift+0 is 10, Win+Ctrl+1 is not taken',
    {},
    async (p) => {
      await p.pagina.locator('.iniciar').focus();
      await p.pagina.keyboard.down('Meta');
      await p.pagina.keyboard.down('Digit3');
      await p.pagina.keyboard.down('Digit3');
      await p.pagina.keyboard.up('Digit3');
      await p.pagina.keyboard.down('Shift');
      await p.pagina.keyboard.press('Digit0');
      await p.pagina.keyboard.up('Shift');
      await p.pagina.keyboard.down('Control');
      await p.pagina.keyboard.press('Digit1');
      await p.pagina.keyboard.up('Control');
      await p.pagina.keyboard.up('Meta');
      await p.pagina.waitForTimeout(100);
      igual(
        await chamadas(p, 'atalho_do_webview'),
        [
          { n: 3, nova: false },
          { n: 10, nova: true },
        ],
        'atalhos',
      );
      await p.pagina.evaluate(() => window.__ponte.dispararEvento('atalho-barra', { n: 1, nova: false, tick: 1 }));
      await esperarChamadas(p, 'agir_por_atalho', 1);
      igual(await chamadas(p, 'agir_por_atalho'), [{ ids: [11], fixado: 'C:\\p\\Terminal.lnk', nova: false }], 'agir');
    },
  );

  comBarra('a program dropped on the app strip becomes a pin; dropped on the tiles it does nothing', {}, async (p) => {
    const apps = await p.pagina.locator('.apps').boundingBox();
    const tile = await p.pagina.locator('.widget-casca > *').first().boundingBox();
    await p.pagina.evaluate(
      ([x, y]) => window.__ponte.dispararEvento('arquivos-soltos', { caminhos: ['D:\\Apps\\Tool.EXE'], x, y }),
      [tile.x + 5, tile.y + 5],
    );
    await p.pagina.waitForTimeout(100);
    igual((await chamadas(p, 'fixar_caminho')).length, 0, 'fora da faixa');
    await p.pagina.evaluate(
      ([x, y]) =>
        window.__ponte.dispararEvento('arquivos-soltos', { caminhos: ['D:\\Apps\\Tool.EXE', 'C:\\a.txt'], x, y }),
      [apps.x + 5, apps.y + apps.height / 2],
    );
    await esperarChamadas(p, 'salvar_config', 1);
    igual(await chamadas(p, 'fixar_caminho'), [{ caminho: 'D:\\Apps\\Tool.EXE' }], 'fixar_caminho');
    const [{ config }] = await chamadas(p, 'salvar_config');
    igual(
      config.fixadosSoltos,
      [{ nome: 'Tool', atalho: 'D:\\Apps\\Tool.EXE', alvo: 'D:\\Apps\\Tool.EXE', app: '' }],
      'pino',
    );
    await p.pagina.waitForSelector('.apps > .app[data-app="D:\\\\Apps\\\\Tool.EXE"]');
  });

  caso('Start menu: Power, Desligar asks first, Voltar twice returns to the main view', async () => {
    const p = await abrir('tests/contexto/paginas/banco-barra.html?menu=sistema', {
      rotulo: 'painel-1',
      comandos: '{ acao_windows: () => null, fechar_painel: () => null, sair: () => null }',
    });
    try {
      await p.pagina.waitForSelector('.menu-sistema');
      const foco = () => p.pagina.evaluate(() => document.activeElement.textContent);
      // The focus moves once the new view has been drawn.
      const focoEm = (texto) =>
        p.pagina
          .waitForFunction((t) => document.activeElement?.textContent === t, texto, { timeout: 2000 })
          .then(
            () => texto,
            () => foco(),
          );
      igual(await focoEm('Aplicativos'), 'Aplicativos', 'primeiro item');
      await p.pagina.keyboard.press('End');
      await p.pagina.keyboard.press('ArrowUp');
      igual(await foco(), 'Energia', 'Energia');
      await p.pagina.keyboard.press('Enter');
      igual(await focoEm('Voltar'), 'Voltar', 'submenu');
      await p.pagina.locator('text=Desligar').click();
      igual(await p.pagina.locator('.menu-app-pergunta').textContent(), 'Desligar o computador agora?', 'pergunta');
      igual(await focoEm('Confirmar'), 'Confirmar', 'Confirmar focado');
      igual((await p.chamadas('acao_windows')).length, 0, 'nada antes de confirmar');
      await p.pagina.keyboard.press('ArrowDown');
      await p.pagina.keyboard.press('Enter');
      igual(await focoEm('Voltar'), 'Voltar', 'de volta ao submenu');
      await p.pagina.keyboard.press('Enter');
      igual(await focoEm('Aplicativos'), 'Aplicativos', 'de volta ao principal');
      await p.pagina.keyboard.press('Escape');
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length === 1);
      igual(await p.chamadas('fechar_painel'), [{ esc: true }], 'Escape fecha');
      igual((await p.chamadas('acao_windows')).length, 0, 'nenhuma ação');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  // A plain window manager: no launcher, no file manager, no settings program. The menu's labels
  // still read whole, and "Apps" lists the installed applications and starts the one clicked.
  caso('without a launcher the Start menu lists the installed applications; its labels fit', async () => {
    const p = await abrir('tests/contexto/paginas/banco-barra.html?menu=sistema', {
      rotulo: 'painel-1',
      comandos: `{
        acao_windows: () => null, fechar_painel: () => null, sair: () => null,
        acoes_windows_disponiveis: () => Object.fromEntries(
          ['apps', 'busca', 'executar', 'explorer', 'configuracoes', 'sistema', 'dispositivos', 'rede', 'discos',
           'eventos', 'gerenciamento', 'gerenciador', 'terminal', 'area-de-trabalho'].map((q) => [q, false])),
        aplicativos_instalados: () => [
          { id: 'editor.desktop', nome: 'Editor de Texto' },
          { id: 'gimp.desktop', nome: 'Programa de Manipulação de Imagens GNU' },
        ],
        abrir_aplicativo: (a) => (a.id === 'gimp.desktop' ? 'falhou' : null),
      }`,
      antes: (pagina) => pagina.setViewportSize({ width: 280, height: 592 }),
    });
    try {
      await p.pagina.waitForSelector('.menu-sistema .menu-app-nota');
      const cortados = () =>
        p.pagina.evaluate(() =>
          [...document.querySelectorAll('.menu-app-nome')]
            .filter((n) => n.scrollWidth > n.clientWidth + 0.5 || n.getBoundingClientRect().right > innerWidth)
            .map((n) => n.textContent),
        );
      igual(await cortados(), [], 'rótulos cortados');
      await p.pagina.locator('[role="menuitem"]', { hasText: 'Aplicativos' }).click();
      await p.pagina.waitForSelector('text=Editor de Texto');
      igual(
        await p.pagina.locator('.menu-aplicativos [role="menuitem"]').evaluateAll((b) => b.map((x) => x.textContent)),
        ['Voltar', 'Editor de Texto', 'Programa de Manipulação de Imagens GNU'],
        'aplicativos',
      );
      igual(await cortados(), [], 'nomes cortados');
      await p.pagina.locator('text=Programa de Manipulação').click();
      await p.pagina.waitForSelector('.menu-app-recusada');
      igual(await p.chamadas('fechar_painel'), [], 'o menu fica aberto para dizer que não abriu');
      await p.pagina.locator('text=Editor de Texto').click();
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length === 1);
      igual(
        await p.chamadas('abrir_aplicativo'),
        [{ id: 'gimp.desktop' }, { id: 'editor.desktop' }],
        'abertos pelo id da entrada',
      );
      igual(await p.chamadas('acao_windows'), [], 'nada pelo lançador que não existe');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('bar menu: items, no key hint for the Linux monitor, and the quit item', async () => {
    const p = await abrir('tests/contexto/paginas/banco-barra.html?menu=barra', {
      rotulo: 'painel-1',
      comandos: '{ acao_windows: () => null, fechar_painel: () => null, sair: () => null, abrir_config: () => null }',
    });
    try {
      await p.pagina.waitForSelector('.menu-barra');
      const itens = await p.pagina.locator('[role="menuitem"]').evaluateAll((b) => b.map((x) => x.textContent));
      igual(
        itens,
        ['Galeria de widgets', 'Configurações', 'Editar widgets', 'Monitor do sistema', 'Sair do Velunor'],
        'itens',
      );
      await p.pagina.locator('[data-acao="gerenciador"]').click();
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length === 1);
      igual(await p.chamadas('acao_windows'), [{ qual: 'gerenciador' }], 'gerenciador');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
