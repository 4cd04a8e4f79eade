// The gallery builds the previews of its first screen at once and the others later: these cases
// show every card still reaches the user, by scrolling, searching, the keyboard and a category jump,
// without moving what is on screen.
const comandos = `{ idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }), cores_sistema: () => ({}), widget_log: () => null,
  app_empacotado: () => false, salvar_widgets: () => null }`;

// Each card as the user sees it in the scrolled area, after the next paint.
const cartoes = (p) =>
  p.pagina.evaluate(async () => {
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const area = document.querySelector('.galeria-conteudo');
    const a = area.getBoundingClientRect();
    return [...area.querySelectorAll('.galeria-cartao')].map((c) => {
      const r = c.getBoundingClientRect();
      return {
        id: c.dataset.id,
        topo: Math.round(r.top - a.top),
        visivel: r.bottom > a.top && r.top < a.bottom,
        adiado: !!c.querySelector('.amostra-adiada'),
        vivo: c.querySelector('.amostra-viva')?.textContent ?? null,
      };
    });
  });

export default function ({ caso, abrir, igual }) {
  async function abrirGaleria() {
    const p = await abrir('tests/contexto/paginas/banco-galeria.html', { rotulo: 'painel-1', comandos });
    await p.pagina.setViewportSize({ width: 900, height: 580 });
    await p.pagina.waitForSelector('.galeria-cartao');
    return p;
  }
  const visiveisConstruidos = async (p, oque) => {
    const lista = await cartoes(p);
    const visiveis = lista.filter((c) => c.visivel);
    if (visiveis.length === 0) throw new Error(`${oque}: nenhum cartão à vista`);
    igual(
      visiveis.filter((c) => c.adiado || !c.vivo?.startsWith(c.id)).map((c) => c.id),
      [],
      `${oque}: cartões à vista sem a prévia`,
    );
    return lista;
  };

  caso('the gallery builds its first screen at once and each later card before it scrolls into view', async () => {
    const p = await abrirGaleria();
    try {
      const inicio = await visiveisConstruidos(p, 'primeira tela');
      const adiados = inicio.filter((c) => c.adiado).length;
      if (adiados < inicio.length / 2) throw new Error(`só ${adiados} de ${inicio.length} cartões ficaram para depois`);
      // Wheel down to the end: every screen on the way is built when it shows.
      await p.pagina.hover('.galeria-conteudo');
      let antes = -1;
      for (;;) {
        await p.pagina.mouse.wheel(0, 100);
        await p.pagina.waitForTimeout(60);
        const topo = await p.pagina.evaluate(() => document.querySelector('.galeria-conteudo').scrollTop);
        await visiveisConstruidos(p, `rolagem em ${topo}`);
        if (topo === antes) break;
        antes = topo;
      }
      const fim = await cartoes(p);
      igual(fim[fim.length - 1].visivel, true, 'o último cartão à vista no fim');
      // Building what is left once the panel shows moves nothing on screen.
      const vistos = fim.filter((c) => c.visivel).map(({ id, topo }) => ({ id, topo }));
      await p.pagina.evaluate(() => document.documentElement.classList.add('painel-pronto'));
      await p.pagina.waitForFunction(() => !document.querySelector('.amostra-adiada'));
      const depois = await cartoes(p);
      igual(
        vistos.map((v) => depois.find((c) => c.id === v.id)?.topo),
        vistos.map((v) => v.topo),
        'lugares depois de construir tudo',
      );
      igual(await p.pagina.evaluate(() => window.__construidos.length), 66, 'todas as prévias construídas');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('the gallery builds what is left only after the frames that show its first screen', async () => {
    const p = await abrirGaleria();
    try {
      // Counted after the next frame and the tasks it starts (the views' effects run in one).
      const adiados = await p.pagina.evaluate(async () => {
        const contar = () => document.querySelectorAll('.amostra-adiada').length;
        const antes = contar();
        document.documentElement.classList.add('painel-pronto');
        await new Promise((r) => requestAnimationFrame(r));
        for (let i = 0; i < 4; i++) await new Promise((r) => setTimeout(r, 0));
        return [antes, contar()];
      });
      if (!(adiados[0] > 0)) throw new Error('nenhum cartão ficou para depois');
      igual(adiados[1], adiados[0], 'cartões por construir no quadro em que a janela aparece');
      await p.pagina.waitForFunction(() => !document.querySelector('.amostra-adiada'));
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso("the gallery's keys reach cards not built yet, row by row and to the end", async () => {
    const p = await abrirGaleria();
    try {
      const ultimo = (await cartoes(p)).at(-1);
      igual(ultimo.adiado, true, 'o último cartão ainda por construir');
      await p.pagina.locator('.galeria-cartao[tabindex="0"]').focus();
      // Down through a screen and more: each move lands one row lower, same column, on a built card in view.
      for (let i = 0; i < 8; i++) {
        const de = await p.pagina.evaluate(() => document.activeElement.dataset.id);
        const antes = await cartoes(p);
        await p.pagina.keyboard.press('ArrowDown');
        await p.pagina.waitForFunction((de) => document.activeElement?.dataset.id !== de, de);
        const lista = await visiveisConstruidos(p, `seta para baixo ${i + 1}`);
        const para = await p.pagina.evaluate(() => document.activeElement.dataset.id);
        const a = lista.find((c) => c.id === de);
        const b = lista.find((c) => c.id === para);
        igual(b.visivel, true, `seta para baixo ${i + 1}: à vista`);
        const linha = (topo) => lista.filter((c) => c.topo === topo).map((c) => c.id);
        const abaixo = lista.find((c) => c.topo > a.topo).topo;
        igual(
          b.topo,
          abaixo,
          `seta para baixo ${i + 1}: a linha seguinte (antes: ${JSON.stringify(antes.find((c) => c.id === de))})`,
        );
        igual(
          linha(abaixo).indexOf(para),
          Math.min(linha(a.topo).indexOf(de), linha(abaixo).length - 1),
          `seta para baixo ${i + 1}: a mesma coluna`,
        );
      }
      await p.pagina.keyboard.press('End');
      await p.pagina.waitForFunction((id) => document.activeElement?.dataset.id === id, ultimo.id);
      const lista = await visiveisConstruidos(p, 'End');
      igual(lista.find((c) => c.id === ultimo.id).visivel, true, 'o último cartão à vista');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso("the gallery's search and category jump reach cards not built yet, and the section stays put", async () => {
    const p = await abrirGaleria();
    try {
      const ultimo = (await cartoes(p)).at(-1);
      await p.pagina.fill('.galeria-busca input', `Amostra ${ultimo.id}`);
      await p.pagina.waitForFunction(
        (id) =>
          document.querySelectorAll('.galeria-cartao').length === 1 &&
          document.querySelector(`.galeria-cartao[data-id="${id}"] .amostra-viva`),
        ultimo.id,
      );
      await visiveisConstruidos(p, 'busca');
      await p.pagina.fill('.galeria-busca input', '');
      await p.pagina.waitForFunction(() => document.querySelectorAll('.galeria-cartao').length === 66);
      igual((await cartoes(p)).filter((c) => c.adiado).length > 30, true, 'a busca não construiu o resto');

      // A category near the end: its section comes to the top with its cards built, and stays there.
      await p.pagina.click('button[data-categoria="arquivos"]');
      await p.pagina.waitForFunction(() => {
        const a = document.querySelector('.galeria-conteudo');
        const s = a.querySelector('section[data-categoria="arquivos"]');
        return Math.abs(s.getBoundingClientRect().top - a.getBoundingClientRect().top) < 12;
      });
      await p.pagina.waitForTimeout(300);
      igual(
        await p.pagina.evaluate(() => {
          const a = document.querySelector('.galeria-conteudo');
          return Math.round(
            a.querySelector('section[data-categoria="arquivos"]').getBoundingClientRect().top -
              a.getBoundingClientRect().top,
          );
        }),
        0,
        'a seção continua no topo',
      );
      const vistos = (await visiveisConstruidos(p, 'categoria'))
        .filter((c) => c.visivel)
        .map(({ id, topo }) => ({ id, topo }));
      await p.pagina.evaluate(() => document.documentElement.classList.add('painel-pronto'));
      await p.pagina.waitForFunction(() => !document.querySelector('.amostra-adiada'));
      const depois = await cartoes(p);
      igual(
        vistos.map((v) => depois.find((c) => c.id === v.id)?.topo),
        vistos.map((v) => v.topo),
        'lugares depois de construir tudo',
      );
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
