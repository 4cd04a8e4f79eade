// Many open windows on the bar: the pieces shrink, and those the strip has no room for are reached
// through its overflow control, from the mouse and from the keyboard, and activated from its panel.
const janelas = (n) =>
  Array.from({ length: n }, (_, i) => ({
    id: 500 + i,
    titulo: `Terminal ${i + 1}`,
    exe: `/usr/bin/term${i + 1}`,
    app: '',
    ativa: i === n - 1,
    atencao: false,
    icone: null,
  }));

const comandosBarra = (idioma, estado, formato = 'total') => `{
  ler_config: () => (${JSON.stringify({ idioma, tema: 'escuro', widgets: ['relogio'], consentimentoRespondido: true, formato })}),
  idioma_windows: () => ({ interface: ${JSON.stringify(idioma)}, formato: ${JSON.stringify(idioma)} }),
  cores_sistema: () => ({}),
  estado_barra: () => (${JSON.stringify(estado)}),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false,
  aplicar_ocultar_barra: () => null, largura_flutuante: () => null, widget_log: () => null, abrir_painel: () => null,
  fechar_olhada: () => null, focar_barra: () => null, menu_iniciar: () => null, abrir_config: () => null,
  salvar_config: () => null, salvar_widgets: () => null, ativar_janela: () => null,
}`;

/** What a user can reach on the bar: the pieces wholly inside the strip, and what its overflow control offers. */
const alcance = (pagina) =>
  pagina.evaluate(async () => {
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const faixa = document.querySelector('.apps').getBoundingClientRect();
    const dentro = (el) => {
      const r = el.getBoundingClientRect();
      return r.width > 0 && r.left >= faixa.left - 0.5 && r.right <= faixa.right + 0.5;
    };
    const pecas = [...document.querySelectorAll('.apps > .app')];
    const mais = document.querySelector('.apps > .app-mais');
    return {
      inteiras: pecas.filter(dentro).length,
      cortadas: pecas.filter((el) => !dentro(el)).length,
      larguras: [...new Set(pecas.map((el) => Math.round(el.getBoundingClientRect().width)))],
      mais: mais && { dentro: dentro(mais), texto: mais.textContent, rotulo: mais.getAttribute('aria-label') },
    };
  });

export default function registrar({ caso, abrir, igual }) {
  const naBarra = async (idioma, n, largura, f, formato = 'total') => {
    const p = await abrir('web/index.html', {
      comandos: comandosBarra(idioma, { fixados: [], janelas: janelas(n) }, formato),
      antes: (pagina) => pagina.setViewportSize({ width: largura, height: 60 }),
    });
    try {
      await p.pagina.waitForFunction((n) => document.querySelectorAll('.apps > .app').length > 0, n, {
        timeout: 5000,
      });
      await f(p);
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  };

  // 1280 px: the strip's 60 % (763 px) holds 17 pieces of 42 px, 23 of 30 px (the smallest), or 22 beside
  // the control, which share the room (31 px each).
  for (const [n, inteiras, largura, mais] of [
    [12, 12, 42, null],
    [21, 21, 34, null],
    [23, 23, 31, null],
    [24, 22, 31, '+2'],
    [60, 22, 31, '+38'],
  ]) {
    caso(`${n} windows on a 1280 px bar: ${inteiras} pieces in view, overflow ${mais ?? 'none'}`, () =>
      naBarra('pt-BR', n, 1280, async (p) => {
        const a = await alcance(p.pagina);
        igual(a.cortadas, 0, 'nenhuma peça cortada');
        igual(a.inteiras, inteiras, 'peças inteiras');
        igual(a.larguras, [largura], 'largura das peças');
        igual(a.mais && a.mais.texto, mais, 'controle de transbordo');
        if (mais) igual(a.mais.dentro, true, 'o controle está à vista');
      }),
    );
  }

  caso(
    'the overflow control opens the list of the rest, from a click and from Tab and Enter, in both languages',
    async () => {
      for (const [idioma, rotulo] of [
        ['pt-BR', 'Mais 8 aplicativos'],
        ['en', '8 more apps'],
      ]) {
        await naBarra(idioma, 30, 1280, async (p) => {
          const mais = p.pagina.locator('.apps > .app-mais');
          igual(await mais.getAttribute('aria-label'), rotulo, 'rótulo');
          await mais.click();
          await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('abrir_painel').length === 1);
          igual(
            (await p.chamadas('abrir_painel')).map((a) => [a.widget, a.largura, a.altura]),
            [['apps-mais-22', 280, 336]],
            'painel do transbordo',
          );
          // From the last piece in view, Tab goes to the control, and Enter opens it again.
          await p.pagina.locator('.apps > .app').last().focus();
          await p.pagina.keyboard.press('Tab');
          igual(await p.pagina.evaluate(() => document.activeElement.className.includes('app-mais')), true, 'Tab');
          await p.pagina.keyboard.press('Enter');
          await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('abrir_painel').length === 2);
        });
      }
    },
  );

  // The floating bar's window is sized to what the bar measures: a width measured from the pieces in view
  // would shrink the window, which would leave fewer pieces in view, and so on.
  caso('a floating bar with pieces in its overflow asks for the same width once its window has it', () =>
    naBarra(
      'pt-BR',
      40,
      1280,
      async (p) => {
        const pedida = async (n) => {
          await p.pagina.waitForFunction((n) => window.__ponte.chamadasDe('largura_flutuante').length >= n, n);
          await p.pagina.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
          return (await p.chamadas('largura_flutuante')).at(-1).largura;
        };
        const primeira = await pedida(1);
        const chamadas = (await p.chamadas('largura_flutuante')).length;
        await p.pagina.setViewportSize({ width: primeira, height: 60 });
        await p.pagina.waitForFunction((l) => window.innerWidth === l, primeira);
        igual(await pedida(chamadas), primeira, 'a mesma largura pedida');
        igual(
          (await p.pagina.$$eval('.apps > .app', (l) => l.length)) > 22,
          true,
          'mais peças à vista na janela maior',
        );
      },
      'pilula',
    ),
  );

  caso('the overflow panel lists the pieces from its index on and activates the one chosen', async () => {
    const estado = { fixados: [], janelas: janelas(30) };
    const p = await abrir('web/index.html', {
      rotulo: 'painel-4',
      comandos: `{
        idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }), cores_sistema: () => ({}), widget_log: () => null,
        ler_config: () => ({ idioma: 'pt-BR', boasVindasConcluida: true, widgets: [], posicao: 'base' }),
        painel_abertura: () => ({ widget: 'apps-mais-22', menuApp: null }), estado_barra: () => (${JSON.stringify(estado)}),
        ajustar_painel: (a) => a.altura, painel_pronto: () => null, fechar_painel: () => null, ativar_janela: () => null,
        mouse_no_painel: () => null, fechar_olhada: () => null }`,
    });
    try {
      await p.pagina.waitForSelector('.menu-mais-apps [role="menuitem"]');
      const itens = await p.pagina.$$eval('.menu-mais-apps [role="menuitem"]', (l) => l.map((b) => b.textContent));
      igual(
        itens,
        Array.from({ length: 8 }, (_, i) => `Terminal ${23 + i}`),
        'itens',
      );
      igual(await p.pagina.evaluate(() => document.activeElement.textContent), 'Terminal 23', 'foco no primeiro');
      await p.pagina.keyboard.press('ArrowDown');
      await p.pagina.keyboard.press('Enter');
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length === 1);
      igual(await p.chamadas('ativar_janela'), [{ id: 523 }], 'ativa a janela escolhida');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
