// Page cases of widget options saved from several windows, a refused save, and widget styles
// that stay inside their widget.
export default function ({ caso, abrir, igual }) {
  const base = {
    idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
    cores_sistema: () => ({}),
    widget_log: () => null,
    rascunho_opcoes_widget: () => null,
    estado_barra: () => ({ fixados: [], janelas: [] }),
    cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
    faixa_coberta: () => false,
    aplicar_ocultar_barra: () => null,
    largura_flutuante: () => null,
    abrir_painel: () => null,
    fechar_olhada: () => null,
    mouse_no_painel: () => null,
    ajustar_painel: (a) => a.altura,
    painel_pronto: () => null,
  };
  const fonte = (o) =>
    `{ ${Object.entries(o)
      .map(([k, f]) => `${k}: ${f.toString()}`)
      .join(', ')} }`;

  /**
   * One back end for several windows, like the real one: it merges option changes into its
   * record, replaces it on a whole save, and announces every save as "config" to every window,
   * here a second later so that both windows save while they still hold the old record.
   */
  function fundoCompartilhado(inicial) {
    let registro = structuredClone(inicial);
    const janelas = [];
    const falhas = [];
    const anunciar = () =>
      setTimeout(() => {
        for (const p of janelas)
          p.evaluate((r) => window.__ponte.dispararEvento('config', r), registro).catch((e) => falhas.push(String(e)));
      }, 1000);
    const atender = (nome, args) => {
      if (nome === 'salvar_config') registro = structuredClone(args.config);
      else if (nome === 'salvar_opcoes_widget') {
        const ow = { ...(registro.opcoesWidgets ?? {}) };
        ow[args.widget] = { ...(ow[args.widget] ?? {}), ...args.mudancas };
        registro = { ...registro, opcoesWidgets: ow };
      } else return structuredClone(registro);
      anunciar();
      return null;
    };
    return {
      registro: () => registro,
      falhas,
      antes: async (pagina) => {
        janelas.push(pagina);
        await pagina.exposeFunction('__fundo', atender);
      },
      comandos: (extra) =>
        fonte({
          ...base,
          ler_config: () => window.__fundo('ler_config', {}),
          salvar_config: (a) => window.__fundo('salvar_config', a),
          salvar_opcoes_widget: (a) => window.__fundo('salvar_opcoes_widget', a),
          ...extra,
        }),
    };
  }

  caso('two windows save different widgets’ options at once and both are kept', async () => {
    const fundo = fundoCompartilhado({
      idioma: 'pt-BR',
      boasVindasConcluida: true,
      widgets: ['temporizador', 'cronometro'],
    });
    const barra = await abrir('web/index.html', { rotulo: 'main', comandos: fundo.comandos({}), antes: fundo.antes });
    const painel = await abrir('web/index.html', {
      rotulo: 'painel-2',
      comandos: fundo.comandos({ painel_abertura: () => ({ widget: 'cronometro', menuApp: null }) }),
      antes: fundo.antes,
    });
    try {
      const comecarNaBarra = barra.pagina.locator('.temporizador .midia-alternar');
      const comecarNoPainel = painel.pagina.locator('.cronometro-painel .primario');
      await comecarNaBarra.waitFor();
      await comecarNoPainel.waitFor();
      await comecarNaBarra.click();
      await comecarNoPainel.click();
      await barra.pagina.waitForTimeout(1500);
      const o = fundo.registro().opcoesWidgets;
      igual(
        [typeof o?.temporizador?.fimEm, typeof o?.cronometro?.inicioEm],
        ['number', 'number'],
        'as duas contagens correm',
      );
      igual(
        [await barra.chamadas('salvar_config'), await painel.chamadas('salvar_config')],
        [[], []],
        'nenhum registro inteiro',
      );
      // Each window shows both once the back end's news arrived.
      igual(
        await barra.pagina.locator('.temporizador .midia-alternar').getAttribute('aria-label'),
        'Pausar',
        'a barra',
      );
      igual(await painel.pagina.locator('.cronometro-painel .primario').textContent(), 'Pausar', 'o painel');
      igual([...barra.erros, ...painel.erros, ...fundo.falhas], [], 'erros');
    } finally {
      await barra.fechar();
      await painel.fechar();
    }
  });

  caso('a refused note save shows the error in the panel and goes to the log; the typed text stays', async () => {
    const p = await abrir('web/index.html', {
      rotulo: 'painel-3',
      comandos: fonte({
        ...base,
        ler_config: () => ({ idioma: 'pt-BR', boasVindasConcluida: true, widgets: ['notas'] }),
        painel_abertura: () => ({ widget: 'notas', menuApp: null }),
        salvar_opcoes_widget: () => Promise.reject('disco cheio'),
      }),
    });
    try {
      await p.pagina.locator('.notas-texto').waitFor();
      await p.pagina.locator('.notas-texto').pressSequentially('lista de compras');
      const alerta = p.pagina.locator('.painel [role="alert"]');
      await alerta.waitFor({ timeout: 5000 });
      igual(await alerta.textContent(), 'Não foi possível salvar: disco cheio', 'linha de erro');
      igual(await p.pagina.locator('.notas-texto').inputValue(), 'lista de compras', 'o texto digitado fica');
      // Typing slower than the save's pause saves more than once: each refusal is one line, the
      // last one logged once its save is refused.
      await p.pagina.waitForFunction(
        () =>
          window.__ponte.chamadasDe('widget_log').filter((a) => a.widget === 'config').length >=
          window.__ponte.chamadasDe('salvar_opcoes_widget').length,
        null,
        { timeout: 5000 },
      );
      const salvamentos = (await p.chamadas('salvar_opcoes_widget')).length;
      if (!(salvamentos >= 1)) throw new Error('nada foi salvo');
      const logs = (await p.chamadas('widget_log')).filter((a) => a.widget === 'config');
      igual(
        logs,
        Array(salvamentos).fill({ widget: 'config', nivel: 'aviso', msg: 'salvar as opções de notas: disco cheio' }),
        'log',
      );
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('widget styles stay in their widget: the floating bar keeps its own look', async () => {
    const p = await abrir('web/index.html', {
      comandos: fonte({
        ...base,
        ler_config: () => ({
          idioma: 'pt-BR',
          boasVindasConcluida: true,
          formato: 'pilula',
          widgets: ['temporizador'],
        }),
      }),
    });
    try {
      await p.pagina.locator('.temporizador').waitFor();
      const [altura, raio, alturaDaJanela] = await p.pagina.evaluate(() => {
        const s = getComputedStyle(document.querySelector('main.barra'));
        return [s.height, s.borderRadius, `${document.getElementById('root').getBoundingClientRect().height}px`];
      });
      igual([altura, raio], [alturaDaJanela, '8px'], 'barra flutuante');
    } finally {
      await p.fechar();
    }
  });
}
