// Page cases of connecting a service in the browser: the connect tile, the key typed with a
// trailing line break into the panel's form, the key stored trimmed, the read that validates it,
// and the tile and panel showing the service's data; and connect forms with their example figures
// in the panel window.
export default function ({ caso, abrir, igual }) {
  const comandos = `{
    ler_config: () => ({ idioma: 'pt-BR', widgets: ['deepseek'] }),
    widget_log: () => null,
    abrir_pagina: () => null,
    salvar_opcoes_widget: () => null,
    segredo_existe: (a) => Boolean(window.__chaves && window.__chaves[a.widget]),
    segredo_definir: (a) => { window.__chaves = { ...(window.__chaves || {}), [a.widget]: a.valor }; return null; },
    widget_http: (a) => {
      if (!window.__chaves || window.__chaves[a.widget] !== 'sk-certa') return Promise.reject({ texto: 'recusado (401)', tipo: 'credencial' });
      return { corpo: '{"saldo":12}', obtidoEm: Math.floor(Date.now() / 1000), antigo: false, erro: null };
    },
  }`;

  caso('connecting a service with a key in the browser', async () => {
    const p = await abrir('tests/contexto/paginas/banco-contas.html', { comandos });
    try {
      const { pagina } = p;
      await pagina.waitForSelector('.barra-teste .conectar-ladrilho', { timeout: 5000 });
      const campo = pagina.locator('.painel-teste input[name="chave"]');
      igual(await campo.getAttribute('type'), 'password', 'campo secreto');

      // A wrong key stays stored: the panel then shows why, with the way to fix it.
      await campo.fill('sk-errada');
      await campo.press('Enter');
      await pagina.waitForSelector('.painel-teste .conexao-falha', { timeout: 5000 });
      igual(
        await pagina.locator('.painel-teste .conexao-falha [role="status"]').textContent(),
        'DeepSeek recusou a chave. Confira se ela foi copiada inteira e ainda vale.',
        'erro da chave',
      );
      await pagina.waitForSelector('.barra-teste .conta-em-aviso', { timeout: 5000 });
      await pagina.locator('.painel-teste .conexao-falha button').click();
      await pagina.waitForSelector('.painel-teste form.conectar', { timeout: 5000 });
      await campo.fill('sk-certa\n');
      await pagina.locator('.painel-teste button[type="submit"]').click();
      await pagina.waitForSelector('.barra-teste .saldo-ladrilho', { timeout: 5000 });
      igual(await pagina.locator('.barra-teste .saldo-ladrilho').textContent(), 'US$ 12', 'ladrilho');
      igual(await pagina.locator('.painel-teste .saldo-painel').textContent(), 'US$ 12', 'painel');
      igual(
        (await p.chamadas('segredo_definir')).map((a) => a.valor),
        ['sk-errada', 'sk-certa'],
        'chaves guardadas',
      );
      igual(await pagina.locator('.painel-teste .oauth-rodape').count(), 1, 'rodapé conectado');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  // The tallest key form (three fields) and a sign-in form with its own-registration box, each
  // headed by the widget's example figures: all of it fits the panel window it asks for.
  for (const [id, idioma, formato, previa] of [
    ['receita-shopify', 'pt-BR', 'pt-BR', 'Exemplo Receita de hoje R$ 860 Receita em 30 dias R$ 12.900'],
    ['outlook', 'en', 'en-US', 'Example unread in your inbox 12'],
  ]) {
    caso(`the connect form of ${id} in ${idioma} shows its example figures and fits its window`, async () => {
      const p = await abrir('web/index.html', {
        rotulo: 'painel-6',
        comandos: `{ idioma_windows: () => ({ interface: '${idioma}', formato: '${formato}' }), cores_sistema: () => ({}), widget_log: () => null,
          ler_config: () => ({ idioma: '${idioma}', boasVindasConcluida: true, widgets: ['${id}'] }),
          segredo_existe: () => false, ajustar_painel: (a) => a.altura,
          painel_abertura: () => ({ widget: '${id}', menuApp: null }), painel_pronto: () => null }`,
      });
      try {
        const { pagina } = p;
        await pagina.setViewportSize({ width: 500, height: 440 });
        await pagina.waitForFunction(() => document.documentElement.classList.contains('painel-pronto'), null, {
          timeout: 5000,
        });
        const pedida = [...(await p.chamadas('painel_pronto')), ...(await p.chamadas('ajustar_painel'))].at(-1).altura;
        if (!(pedida < 600)) throw new Error(`o painel pediu ${pedida} px, o máximo: o formulário não cabe`);
        await pagina.setViewportSize({ width: 500, height: pedida });
        await pagina.waitForTimeout(100);
        const visto = await pagina.evaluate(() => {
          const fora = (s) => {
            const e = document.querySelector(s);
            const b = e.getBoundingClientRect();
            return (
              b.top < 0 ||
              b.left < 0 ||
              b.bottom > innerHeight + 0.5 ||
              b.right > innerWidth + 0.5 ||
              e.scrollWidth > e.clientWidth + 1
            );
          };
          const previa = document.querySelector('.previa-conta');
          return {
            previa: previa.innerText.replace(/\s+/g, ' ').trim(),
            antesDoFormulario: previa.nextElementSibling?.matches('form.conectar') ?? false,
            cortados: [
              '.previa-conta',
              '.previa-metricas',
              '.previa-conta .etiqueta-exemplo',
              'form.conectar button[type="submit"]',
            ].filter(fora),
          };
        });
        igual(visto, { previa, antesDoFormulario: true, cortados: [] }, 'prévia e formulário');
        igual(p.erros, [], 'erros da página');
      } finally {
        await p.fechar();
      }
    });
  }
}
