// Page cases of the developer, revenue and shop widgets: each is found and added from the gallery,
// and on the bar each draws its connect state without reading anything.
export default function ({ caso, abrir, igual }) {
  const ids = ['github-avisos', 'receita-total', 'receita-shopify'];

  caso('the developer, total and shop revenue widgets are added from the gallery by their names', async () => {
    const p = await abrir('web/index.html', {
      rotulo: 'painel-7',
      comandos: `{ idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }), cores_sistema: () => ({}), widget_log: () => null,
        ler_config: () => ({ idioma: 'pt-BR', boasVindasConcluida: true, widgets: [] }), painel_abertura: () => ({ widget: 'galeria', menuApp: null }),
        app_empacotado: () => false, salvar_widgets: () => null, painel_pronto: () => null, segredo_existe: () => false }`,
    });
    try {
      await p.pagina.setViewportSize({ width: 900, height: 580 });
      await p.pagina.waitForSelector('.galeria-cartao');
      for (const [busca, id] of [
        ['GitHub: avisos', 'github-avisos'],
        ['Receita total', 'receita-total'],
        ['Receita: Shopify', 'receita-shopify'],
      ]) {
        await p.pagina.fill('.galeria-busca input', busca);
        const cartao = p.pagina.locator(`.galeria-cartao[data-id="${id}"]`);
        await cartao.waitFor();
        igual(await cartao.locator('.galeria-nome').textContent(), busca, 'nome no cartão');
        await cartao.click();
      }
      igual(
        await p.chamadas('salvar_widgets'),
        ids.map((id) => ({ widgets: [id] })),
        'salvar_widgets',
      );
      // Other previews (the money widgets) read their public services; these need a key first.
      const comChave = [
        'github',
        'linear',
        'resend',
        'supabase',
        'deepseek',
        'stripe',
        'paddle',
        'polar',
        'dodo',
        'gumroad',
        'lemonsqueezy',
        'plausible',
        'dub',
      ];
      igual(
        (await p.chamadas('widget_http')).filter((c) => comChave.includes(c.widget)),
        [],
        'nada lido sem chave',
      );
      igual(await p.chamadas('shopify_pedidos'), [], 'a loja não é lida sem chave');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('on the bar, unconnected, each asks to connect', async () => {
    const p = await abrir('web/index.html', {
      comandos: `{ idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }), cores_sistema: () => ({}), widget_log: () => null,
        ler_config: () => ({ idioma: 'pt-BR', boasVindasConcluida: true, widgets: ${JSON.stringify(ids)} }),
        abrir_painel: () => null, focar_barra: () => null, fechar_painel: () => null, segredo_existe: () => false }`,
    });
    try {
      await p.pagina.waitForFunction(
        () => document.querySelectorAll('.conectar-ladrilho, .ladrilho-indisponivel').length === 3,
        null,
        { timeout: 5000 },
      );
      const textos = await p.pagina.evaluate(() =>
        [...document.querySelectorAll('.conectar-ladrilho, .ladrilho-indisponivel')]
          .map((e) => e.textContent.replace(/\s+/g, ' ').trim())
          .sort(),
      );
      igual(
        textos,
        ['GitHub: avisosConectar', 'Receita totalConecte uma loja', 'Receita: ShopifyConectar'].sort(),
        'ladrilhos',
      );
      igual(await p.chamadas('widget_http'), [], 'nada lido sem chave');
      igual(await p.chamadas('shopify_pedidos'), [], 'a loja não é lida sem chave');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
