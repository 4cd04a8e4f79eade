// Page cases of the app pieces' panels in a panel window: the peek's grid and the app menu's actions.
function hashCurto(texto) {
  let h = 5381;
  for (let i = 0; i < texto.length; i++) h = (Math.imul(h, 33) + texto.charCodeAt(i)) >>> 0;
  return h.toString(36);
}

export default function ({ caso, abrir, igual }) {
  const comandos = (abertura, estado) => `{
    idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }), cores_sistema: () => ({}), widget_log: () => null,
    ler_config: () => ({ idioma: 'pt-BR', boasVindasConcluida: true, widgets: [], posicao: 'base' }),
    painel_abertura: () => (${JSON.stringify(abertura)}), estado_barra: () => (${JSON.stringify(estado)}),
    miniaturas: () => null, mouse_no_painel: () => null, fechar_olhada: () => null, ajustar_painel: (a) => a.altura,
    painel_pronto: () => null, fechar_painel: () => null, focar_janela: () => null, fechar_janela: () => null,
    encerrar_tarefa: () => null, nova_janela: () => null, abrir_local_do_app: () => null, abrir_atalho_do_app: () => null,
    abrir_config: () => null, salvar_config: (a) => a.config ?? null, fixar_caminho: () => null }`;

  // The window sizes the bar opens the peek with (the back end's window), and where the cards land in it.
  for (const [n, largura, altura, colunas, linhas] of [
    [1, 230, 178, 1, 1],
    [4, 878, 178, 4, 1],
    [13, 878, 506, 4, 3],
  ]) {
    caso(`a peek of ${n} windows lays out ${colunas} × ${linhas} cards in ${largura} × ${altura}`, async () => {
      const janelas = Array.from({ length: n }, (_, i) => ({
        id: 100 + i,
        titulo: `Documento ${i + 1} - Editor`,
        exe: '/usr/bin/editor',
        app: '',
        ativa: i === 0,
        atencao: false,
        icone: null,
      }));
      const p = await abrir('web/index.html', {
        rotulo: 'painel-7',
        comandos: comandos(
          { widget: `janelas-${hashCurto('/usr/bin/editor')}`, menuApp: null },
          { fixados: [], janelas },
        ),
      });
      try {
        await p.pagina.setViewportSize({ width: largura, height: altura });
        await p.pagina.waitForSelector('.previa-cartao');
        await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('miniaturas').length > 0);
        const caixas = await p.pagina.evaluate(() =>
          [...document.querySelectorAll('.previa-cartao')]
            .map((c) => c.getBoundingClientRect())
            .map((r) => [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)]),
        );
        igual(caixas.length, n, 'cartões');
        igual(new Set(caixas.map((c) => c[0])).size, colunas, 'colunas');
        igual(new Set(caixas.filter((c) => c[1] + c[3] <= altura).map((c) => c[1])).size, linhas, 'linhas à vista');
        igual([caixas[0][2], caixas[0][3]], [208, 156], 'tamanho do cartão');
        // Every card's visible rows fit the window, or the back end's size table is wrong.
        const dentro = caixas.slice(0, colunas * linhas).every((c) => c[0] + c[2] <= largura && c[1] + c[3] <= altura);
        igual(dentro, true, 'cabe na janela');
        const lugares = (await p.chamadas('miniaturas')).at(-1).lugares;
        igual(lugares.length, n, 'lugares das miniaturas');
        // What the window cannot show scrolls into view.
        const rola = await p.pagina.evaluate(() => {
          const g = document.querySelector('.previa-janelas');
          return g.scrollHeight > g.clientHeight;
        });
        igual(rola, n > 12, 'rolagem');
        igual(p.erros, [], 'erros da página');
      } finally {
        await p.fechar();
      }
    });
  }

  caso('closing a window from the peek leaves the next card where it was until the pointer leaves', async () => {
    const janelas = [100, 101, 102].map((id, i) => ({
      id,
      titulo: `Documento ${i + 1} - Editor`,
      exe: '/usr/bin/editor',
      app: '',
      ativa: i === 0,
      atencao: false,
      icone: null,
    }));
    const p = await abrir('web/index.html', {
      rotulo: 'painel-9',
      comandos: comandos(
        { widget: `janelas-${hashCurto('/usr/bin/editor')}`, menuApp: null },
        { fixados: [], janelas },
      ),
    });
    try {
      // Taller than the cards, so that the pointer can leave them inside the page.
      await p.pagina.setViewportSize({ width: 662, height: 300 });
      await p.pagina.waitForSelector('.previa-cartao');
      const caixaDoX = (n) =>
        p.pagina.evaluate((n) => {
          const b = document.querySelectorAll('.previa-fechar')[n];
          if (!b) return null;
          const r = b.getBoundingClientRect();
          return { x: Math.round(r.left), y: Math.round(r.top), nome: b.getAttribute('aria-label') };
        }, n);
      const primeiro = await caixaDoX(0);
      const segundo = await caixaDoX(1);
      await p.pagina.mouse.move(primeiro.x + 12, primeiro.y + 12);
      await p.pagina.mouse.down();
      await p.pagina.mouse.up();
      igual(await p.chamadas('fechar_janela'), [{ id: 100 }], 'fecha a primeira');
      // The back end publishes the list without it.
      await p.pagina.evaluate(
        (resto) => window.__ponte.dispararEvento('estado-barra', { fixados: [], janelas: resto }),
        janelas.slice(1),
      );
      await p.pagina.waitForFunction(() => document.querySelectorAll('.previa-cartao').length === 2);
      const sob = await p.pagina.evaluate(
        ([x, y]) => document.elementFromPoint(x, y)?.closest('.previa-fechar')?.getAttribute('aria-label') ?? null,
        [primeiro.x + 12, primeiro.y + 12],
      );
      igual(sob, null, 'nenhum × sob o ponteiro');
      igual(await caixaDoX(0), segundo, 'o × seguinte ficou onde estava');
      // A second click on the same spot closes nothing more.
      await p.pagina.mouse.down();
      await p.pagina.mouse.up();
      igual(await p.chamadas('fechar_janela'), [{ id: 100 }], 'segundo clique');
      // Once the pointer leaves the cards, they close up.
      await p.pagina.mouse.move(primeiro.x + 12, 290);
      await p.pagina.waitForFunction(
        (x) => Math.round(document.querySelector('.previa-fechar').getBoundingClientRect().left) === x,
        primeiro.x,
      );
      igual((await caixaDoX(0)).nome, segundo.nome, 'fechado o vão');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('the app menu opens its recent document, shows the location and closes all windows', async () => {
    const menuApp = {
      chave: 'editor.desktop',
      nome: 'Editor',
      icone: null,
      janelas: [5, 6],
      atalhoFixado: '/a/editor.desktop',
      janelaAFixar: null,
      recentes: [{ indice: 3, nome: 'relatório.txt', tipo: 'arquivo' }],
      localDisponivel: true,
      atalhosEm: 1,
      consulta: 'renovada',
    };
    const abrirMenu = () =>
      abrir('web/index.html', {
        rotulo: 'painel-8',
        comandos: comandos({ widget: 'menu-x', menuApp }, { fixados: [], janelas: [] }),
      });
    let p = await abrirMenu();
    try {
      await p.pagina.waitForSelector('[data-acao="recente-3"]');
      igual(await p.pagina.evaluate(() => document.activeElement.dataset.acao), 'galeria', 'foco no primeiro item');
      await p.pagina.keyboard.press('End');
      igual(await p.pagina.evaluate(() => document.activeElement.dataset.acao), 'sair', 'End');
      await p.pagina.click('[data-acao="recente-3"]');
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length === 1);
      igual(await p.chamadas('abrir_atalho_do_app'), [{ chave: 'editor.desktop', indice: 3 }], 'abrir recente');
    } finally {
      await p.fechar();
    }
    p = await abrirMenu();
    try {
      await p.pagina.waitForSelector('[data-acao="fechar"]');
      igual(await p.pagina.textContent('[data-acao="fechar"]'), 'Fechar as 2 janelas', 'texto');
      await p.pagina.focus('[data-acao="fechar"]');
      await p.pagina.keyboard.press('Enter');
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length === 1);
      igual(await p.chamadas('fechar_janela'), [{ id: 5 }, { id: 6 }], 'fechar todas');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
