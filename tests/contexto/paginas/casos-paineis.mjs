// Page cases of the panel shell, the gallery, the settings window, the welcome and the city picker.
export default function ({ caso, abrir, igual }) {
  const comandosDoPainel = `{
    ajustar_painel: (a) => { window.__pedidos = (window.__pedidos || []).concat([[a, performance.now()]]); return a.altura; },
    painel_pronto: (a) => { window.__pronto = a; return null; },
    widget_log: () => null,
  }`;

  for (const [nome, busca, esperado] of [
    [
      'a tile menu 250 px wide asks for 252 with its two borders',
      '?largura=250&altura=120&ajustarLargura',
      { altura: 122, largura: 252 },
    ],
    [
      'a tile menu held at 358 px by the style sheet asks for 360',
      '?largura=400&altura=120&ajustarLargura',
      { altura: 122, largura: 360 },
    ],
    ['a content of 900 px asks for 600', '?largura=250&altura=900', { altura: 600 }],
  ]) {
    caso(nome, async () => {
      const p = await abrir(`tests/contexto/paginas/banco-paineis.html${busca}`, {
        rotulo: 'painel-2',
        comandos: comandosDoPainel,
      });
      try {
        await p.pagina.waitForFunction(() => window.__pronto !== undefined, null, { timeout: 5000 });
        // The size goes with the ready report: no fit is asked before it.
        igual(await p.pagina.evaluate(() => window.__pronto), esperado, 'painel_pronto');
        igual(await p.pagina.evaluate(() => window.__pedidos ?? []), [], 'ajustar_painel');
        igual(
          await p.pagina.evaluate(() => document.documentElement.classList.contains('painel-pronto')),
          true,
          'classe',
        );
      } finally {
        await p.fechar();
      }
    });
  }

  caso('Tab wraps inside a panel and skips what cannot take the focus', async () => {
    const p = await abrir('tests/contexto/paginas/banco-paineis.html?teclas', { rotulo: 'painel-2' });
    try {
      await p.pagina.waitForSelector('#ultimo');
      const foco = () => p.pagina.evaluate(() => document.activeElement.id);
      await p.pagina.focus('#ultimo');
      await p.pagina.keyboard.press('Tab');
      igual(await foco(), 'primeiro', 'Tab no último');
      await p.pagina.keyboard.press('Shift+Tab');
      igual(await foco(), 'ultimo', 'Shift+Tab no primeiro');
      await p.pagina.keyboard.press('Shift+Tab');
      igual(await foco(), 'campo', 'o navegador move');
      await p.pagina.keyboard.press('Shift+Tab');
      igual(await foco(), 'resumo', 'o botão do detalhe fechado fica de fora');
    } finally {
      await p.fechar();
    }
  });

  // The fake back end keeps a record, applies each welcome setting and announces it like the real one.
  const fundo = `{
    idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
    cores_sistema: () => ({}),
    atualizacao_disponivel: () => null,
    barra_windows_presente: () => true,
    widget_log: () => null,
    ler_config: () => {
      window.__registro = window.__registro || { idioma: 'pt-BR', consentimentoRespondido: false, boasVindasConcluida: false, barraWindows: 'manter',
        posicao: 'base', tamanho: 'media', widgets: ['relogio', 'clima', 'midia', 'desempenho'], widgetsIniciaisAutomaticos: true,
        larguraMonitorBoasVindas: 1500, cidade: { nome: 'São Paulo', latitude: -23.5329, longitude: -46.6395, pais: 'BR', regiao: '', uf: 'SP' } };
      return JSON.parse(JSON.stringify(window.__registro));
    },
    salvar_boas_vindas: ({ ajustes }) => {
      const r = window.__registro;
      for (const k of ['barraWindows', 'posicao', 'tamanho', 'cidade']) if (k in ajustes) r[k] = ajustes[k];
      if ('barraWindows' in ajustes) r.consentimentoRespondido = true;
      if (ajustes.concluir) {
        r.boasVindasConcluida = true;
        if (ajustes.widgetsSugeridos && r.widgetsIniciaisAutomaticos) r.widgets = ajustes.widgetsSugeridos;
        r.widgetsIniciaisAutomaticos = false;
        delete r.larguraMonitorBoasVindas;
      }
      setTimeout(() => window.__ponte.dispararEvento('config', JSON.parse(JSON.stringify(r))), 0);
      return null;
    },
  }`;

  caso('the welcome is completed and the chosen city is what the back end saves', async () => {
    const p = await abrir('web/index.html', { rotulo: 'config', comandos: fundo });
    const botao = (texto) => p.pagina.locator('button', { hasText: texto });
    try {
      await p.pagina.waitForSelector('main.config-boas-vindas');
      igual(await botao('Continuar').isDisabled(), true, 'sem modo');
      await p.pagina.getByText('Ocultar', { exact: true }).click();
      await botao('Continuar').click();
      await p.pagina.waitForFunction(() => document.querySelector('h1')?.textContent === 'Ajuste a barra');
      await botao('Grande').click();
      await botao('Continuar').click();
      await p.pagina.waitForSelector('.cidade input');
      await p.pagina.fill('.cidade input', 'curitib');
      await p.pagina.waitForSelector('.resultados button');
      igual(
        await p.pagina.locator('.resultados button').first().textContent(),
        'Curitiba, PR, Brasil',
        'primeiro resultado',
      );
      await p.pagina.locator('.resultados button').first().click();
      await botao('Continuar').click();
      await p.pagina.waitForFunction(() => document.querySelector('h1')?.textContent === 'Como usar a barra');
      await botao('Concluir').click();
      await p.pagina.waitForSelector('.config-nav', { timeout: 5000 });
      const salvos = await p.chamadas('salvar_boas_vindas');
      igual(
        salvos,
        [
          { ajustes: { barraWindows: 'oculta' } },
          { ajustes: { tamanho: 'grande' } },
          { ajustes: { cidade: { nome: 'Curitiba', pais: 'BR', uf: 'PR', latitude: -25.4195, longitude: -49.2646 } } },
          // 1500 px is too narrow for the two widest tiles of a large bar.
          { ajustes: { concluir: true, widgetsSugeridos: ['relogio', 'clima'] } },
        ],
        'salvar_boas_vindas',
      );
      igual(await p.pagina.evaluate(() => window.__registro.cidade.nome), 'Curitiba', 'cidade guardada');
      // The two tables came as their own chunks, loaded only now.
      const pedaços = await p.pagina.evaluate(() =>
        performance
          .getEntriesByType('resource')
          .map((e) => e.name.split('/').pop())
          .filter((n) => /^(municipios|cidades-mundo)-/.test(n))
          .map((n) => n.split('-')[0]),
      );
      igual(pedaços.sort(), ['cidades', 'municipios'], 'pedaços');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('the welcome’s primary button keeps its colour under the pointer and on the next step', async () => {
    const p = await abrir('web/index.html', { rotulo: 'config', comandos: fundo });
    try {
      await p.pagina.waitForSelector('main.config-boas-vindas');
      // The colours to tell apart: the accent, its hover shade, and an ordinary button's hover grey.
      const cores = await p.pagina.evaluate(() => {
        const cor = (fundo) => {
          const d = document.createElement('div');
          d.style.background = fundo;
          document.querySelector('main').append(d);
          const c = getComputedStyle(d).backgroundColor;
          d.remove();
          return c;
        };
        return {
          destaque: [cor('var(--destaque)'), cor('color-mix(in srgb, var(--destaque) 88%, var(--texto))')],
          cinza: cor('var(--realce-forte)'),
        };
      });
      const fundoDoPrincipal = () =>
        p.pagina.evaluate(() => getComputedStyle(document.querySelector('button.principal')).backgroundColor);
      await p.pagina.getByText('Ocultar', { exact: true }).click();
      await p.pagina.locator('button.principal').hover();
      const sob = await fundoDoPrincipal();
      igual(
        cores.destaque.includes(sob) && sob !== cores.cinza,
        true,
        `sob o ponteiro: ${sob} ${JSON.stringify(cores)}`,
      );
      await p.pagina.locator('button.principal').click();
      await p.pagina.waitForFunction(() => document.querySelector('h1')?.textContent === 'Ajuste a barra');
      const depois = await fundoDoPrincipal();
      igual(cores.destaque.includes(depois), true, `no passo seguinte: ${depois} ${JSON.stringify(cores)}`);
    } finally {
      await p.fechar();
    }
  });

  caso('the city card of the welcome holds its row with no empty strip, and its results below', async () => {
    const p = await abrir('web/index.html', { rotulo: 'config', comandos: fundo });
    const folga = () =>
      p.pagina.evaluate(() => {
        const cartao = document.querySelector('.cartao:has(.cidade)');
        const ultimo = cartao.querySelector('.cidade').lastElementChild;
        const c = cartao.getBoundingClientRect();
        const fim = parseFloat(getComputedStyle(cartao).borderBottomWidth);
        return {
          ultimo: ultimo.tagName.toLowerCase(),
          abaixo: Math.round(c.bottom - fim - ultimo.getBoundingClientRect().bottom),
        };
      });
    try {
      await p.pagina.waitForSelector('main.config-boas-vindas');
      await p.pagina.getByText('Ocultar', { exact: true }).click();
      await p.pagina.locator('button.principal').click();
      await p.pagina.waitForFunction(() => document.querySelector('h1')?.textContent === 'Ajuste a barra');
      await p.pagina.locator('button.principal').click();
      await p.pagina.waitForSelector('.cidade input');
      igual(await folga(), { ultimo: 'section', abaixo: 0 }, 'só a linha da cidade');
      await p.pagina.fill('.cidade input', 'curitib');
      await p.pagina.waitForSelector('.resultados button');
      igual(await folga(), { ultimo: 'ul', abaixo: 12 }, 'os resultados com margem');
    } finally {
      await p.fechar();
    }
  });

  caso('with no other panel on screen the taskbar mode is not applicable and says why, in both languages', async () => {
    for (const [idioma, formato, texto] of [
      ['pt-BR', 'pt-BR', 'Não há outro painel ou doca na tela: não há o que esconder.'],
      ['en', 'en-US', 'There is no other panel or dock on screen: there is nothing to hide.'],
    ]) {
      const p = await abrir('web/index.html', {
        rotulo: 'config',
        comandos: `{ idioma_windows: () => ({ interface: '${idioma}', formato: '${formato}' }), cores_sistema: () => ({}),
          atualizacao_disponivel: () => null, widget_log: () => null,
          barra_windows_presente: () => window.__presente === true,
          ler_config: () => ({ idioma: '${idioma}', boasVindasConcluida: true, consentimentoRespondido: true, barraWindows: 'oculta' }) }`,
      });
      try {
        const seletor = p.pagina.locator('.config-miolo select').first();
        const descricao = p.pagina.locator('.config-miolo .item', { has: p.pagina.locator('select') }).locator('small');
        await p.pagina.waitForFunction(() => document.querySelector('.config-miolo select')?.disabled === true);
        igual(await descricao.textContent(), texto, `${idioma}: o porquê`);
        // A panel that starts while the window is open makes the setting applicable again.
        await p.pagina.evaluate(() => {
          window.__presente = true;
        });
        await p.pagina.waitForFunction(() => document.querySelector('.config-miolo select')?.disabled === false, null, {
          timeout: 15000,
        });
        igual(await seletor.inputValue(), 'oculta', `${idioma}: o modo guardado`);
      } finally {
        await p.fechar();
      }
    }
  });

  caso('the weather widget’s city request opens the city tab of an open settings window', async () => {
    const p = await abrir('web/index.html', {
      rotulo: 'config',
      comandos: `{ idioma_windows: () => ({ interface: 'en', formato: 'en-US' }), cores_sistema: () => ({}), atualizacao_disponivel: () => null,
        barra_windows_presente: () => true,
        ler_config: () => ({ idioma: 'en', boasVindasConcluida: true, cidade: { nome: 'Kraków', pais: 'PL', regiao: 'Lesser Poland', latitude: 50.06, longitude: 19.94 } }) }`,
    });
    try {
      await p.pagina.waitForSelector('.config-nav');
      await p.pagina.evaluate(() => {
        window.__TRELVO_CONFIG_CIDADE__ = true;
        window.dispatchEvent(new Event('config-cidade'));
      });
      await p.pagina.waitForSelector('.cidade-atual');
      igual(await p.pagina.textContent('.cidade-atual'), 'Kraków, Lesser Poland, Poland', 'cidade atual');
      igual(await p.pagina.evaluate(() => localStorage.getItem('velunor.config.aba')), 'cidade', 'aba lembrada');
      await p.pagina.fill('.cidade input', 'zurich');
      await p.pagina.waitForSelector('.resultados button');
      igual(
        await p.pagina.locator('.resultados button').first().textContent(),
        'Zürich, Zurich, Switzerland',
        'inglês: só a tabela do mundo',
      );
    } finally {
      await p.fechar();
    }
  });

  caso('the gallery moves between cards by rows and toggles with Enter', async () => {
    const p = await abrir('web/index.html', {
      rotulo: 'painel-5',
      comandos: `{ idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }), cores_sistema: () => ({}), widget_log: () => null,
        ler_config: () => ({ idioma: 'pt-BR', boasVindasConcluida: true, widgets: [] }), painel_abertura: () => ({ widget: 'galeria', menuApp: null }),
        app_empacotado: () => false, salvar_widgets: () => null, painel_pronto: () => null }`,
    });
    try {
      await p.pagina.setViewportSize({ width: 900, height: 580 });
      await p.pagina.waitForSelector('.galeria-cartao');
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('painel_pronto').length === 1);
      igual(
        await p.pagina.evaluate(() => document.activeElement.getAttribute('aria-label')),
        'Buscar widgets',
        'foco na busca',
      );
      await p.pagina.locator('.galeria-cartao[tabindex="0"]').focus();
      const primeiro = await p.pagina.evaluate(() => document.activeElement.dataset.id);
      await p.pagina.keyboard.press('End');
      const ultimo = await p.pagina.evaluate(() => document.activeElement.dataset.id);
      await p.pagina.keyboard.press('ArrowRight');
      igual(await p.pagina.evaluate(() => document.activeElement.dataset.id), ultimo, 'nada depois do último');
      await p.pagina.keyboard.press('Home');
      igual(await p.pagina.evaluate(() => document.activeElement.dataset.id), primeiro, 'Home');
      await p.pagina.keyboard.press('Enter');
      igual(await p.chamadas('salvar_widgets'), [{ widgets: [primeiro] }], 'Enter põe na barra');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('a tile menu in its panel window reports ready with the height and width of the menu', async () => {
    const p = await abrir('web/index.html', {
      rotulo: 'painel-4',
      comandos: `{ idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }), cores_sistema: () => ({}), widget_log: () => null,
        ler_config: () => ({ idioma: 'pt-BR', boasVindasConcluida: true, widgets: ['analogico'], posicao: 'base' }),
        painel_abertura: () => ({ widget: 'barra-menu-analogico', menuApp: null }),
        ajustar_painel: (a) => a.altura, painel_pronto: () => null, fechar_painel: () => null }`,
    });
    try {
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('painel_pronto').length === 1, null, {
        timeout: 5000,
      });
      const [pedido] = await p.chamadas('painel_pronto');
      const conteudo = await p.pagina.evaluate(() => {
        const c = document.querySelector('.painel-conteudo').getBoundingClientRect();
        return { altura: Math.ceil(c.height + 2), largura: Math.ceil(c.width + 2) };
      });
      igual(pedido, conteudo, 'painel_pronto');
      igual(
        await p.pagina.evaluate(() => document.querySelector('main.painel').className),
        'painel painel-ajustavel painel-app painel-menu-widget',
        'moldura',
      );
      await p.pagina.keyboard.press('Escape');
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length > 0);
      igual(await p.chamadas('fechar_painel'), [{ esc: true }], 'Escape fecha uma vez');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('Escape in the options view goes back to the tile menu after the pending save', async () => {
    const p = await abrir('web/index.html', {
      rotulo: 'painel-6',
      comandos: `{ idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }), cores_sistema: () => ({}), widget_log: () => null,
        ler_config: () => ({ idioma: 'pt-BR', boasVindasConcluida: true, widgets: ['analogico'] }),
        painel_abertura: () => ({ widget: 'opcoes-widget-analogico', menuApp: null }),
        ajustar_painel: (a) => a.altura, painel_pronto: () => null, fechar_painel: () => null, mouse_no_painel: () => null,
        salvar_opcoes_widget: () => new Promise((r) => { window.__terminarSalvamento = () => r(null); }) }`,
    });
    try {
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('painel_pronto').length === 1, null, {
        timeout: 5000,
      });
      igual(await p.pagina.evaluate(() => document.activeElement.textContent), 'Voltar', 'foco no Voltar');
      const caixa = p.pagina.locator('.painel-opcoes-lista input[type="checkbox"]').first();
      await caixa.click();
      await p.pagina.keyboard.press('Escape');
      // The save stays pending until the test ends it, however slow the machine.
      await p.pagina.waitForFunction(() => typeof window.__terminarSalvamento === 'function');
      await p.pagina.waitForTimeout(100);
      igual(await p.pagina.evaluate(() => window.__ponte.emitidos.length), 0, 'espera o salvamento');
      await p.pagina.evaluate(() => window.__terminarSalvamento());
      await p.pagina.waitForFunction(() => window.__ponte.emitidos.length > 0, null, { timeout: 3000 });
      igual(
        await p.pagina.evaluate(() => window.__ponte.emitidos),
        [{ evento: 'painel-do-menu-widget', payload: { id: 'analogico', painel: 'barra-menu-analogico' }, alvo: null }],
        'de volta ao menu',
      );
      igual(await p.chamadas('fechar_painel'), [], 'o painel não fecha');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
