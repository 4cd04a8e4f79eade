// The two AI usage widgets in chromium: the tiles on the bar page and the Claude panel with its chart.
const agora = Date.now();
const s = Math.floor(agora / 1000);
const uso = {
  claudeInstalado: true,
  claudeLigado: false,
  claudeMotivo: null,
  claudeSemCredencial: false,
  claudeErro: null,
  claudeTentarEm: null,
  claudePlano: 'Pro',
  claudeAssinatura: { status: 'active', desde: null, usoExtra: null },
  claudeExtra: null,
  claude: { cincoHoras: { pct: 42, zeraEm: s + 7200 }, semana: { pct: 96, zeraEm: s + 172800 }, lidoEm: agora },
  claudeModelos: [],
  codexInstalado: false,
  codex: null,
  codexMotivo: null,
  claudeHistorico: [
    { em: s + 172800 - 604800, pct: 5 },
    { em: s - 86400, pct: 60 },
    { em: s, pct: 96 },
  ],
};
const codex = {
  ...uso,
  claude: null,
  claudeInstalado: false,
  claudePlano: null,
  claudeAssinatura: null,
  claudeHistorico: [],
  codexInstalado: true,
  codex: { cincoHoras: { pct: 12, zeraEm: null }, semana: { pct: 40, zeraEm: null }, lidoEm: agora },
};

const comandos = (rotulo) => `{
  ler_config: () => ({ idioma: 'pt-BR', tema: 'escuro', tamanho: 'media', widgets: ['ia-claude', 'ia-codex'], consentimentoRespondido: true,
    boasVindasConcluida: true, posicao: 'base' }),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({}),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false, estado_barra: () => ({ fixados: [], janelas: [] }),
  aplicar_ocultar_barra: () => null, largura_flutuante: () => null, widget_log: () => null, abrir_painel: () => null,
  painel_abertura: () => ({ widget: 'ia-claude', menuApp: null }), ajustar_painel: (a) => a.altura, painel_pronto: () => null,
  ia_uso: (a) => (a.servico === 'claude' ? ${JSON.stringify(uso)} : ${JSON.stringify(codex)}),
}`;

export default function registrar({ caso, abrir, igual }) {
  caso('AI tiles on the bar show both windows with filled bars and levels', async () => {
    const p = await abrir('web/index.html', { comandos: comandos('main') });
    try {
      await p.pagina.waitForFunction(() => document.querySelectorAll('.ladrilho.ia .ia-pct').length === 4, null, {
        timeout: 5000,
      });
      const vista = await p.pagina.evaluate(() =>
        ['.ladrilho.ia-claude', '.ladrilho.ia-codex']
          .map((c) => document.querySelector(c))
          .map((l) => ({
            classe: l.className,
            largura: Math.round(l.getBoundingClientRect().width),
            pct: [...l.querySelectorAll('.ia-pct')].map((x) => [x.textContent, x.className]),
            cheio: [...l.querySelectorAll('.ia-medidor')].map((m) =>
              Math.round((m.firstElementChild.getBoundingClientRect().width / m.getBoundingClientRect().width) * 100),
            ),
          })),
      );
      igual(
        vista.map((v) => v.classe.split(' ').includes('ia')),
        [true, true],
        'classes',
      );
      igual(
        vista.map((v) => v.largura),
        [280, 280],
        'largura',
      );
      igual(
        vista[0].pct,
        [
          ['42%', 'ia-pct '],
          ['96%', 'ia-pct alerta'],
        ],
        'Claude',
      );
      igual(vista[0].cheio, [42, 96], 'barras');
      igual(
        vista[1].pct.map((x) => x[0]),
        ['12%', '40%'],
        'Codex',
      );
      const servicos = (await p.chamadas('ia_uso')).map((a) => a.servico).sort();
      igual(servicos.slice(0, 2), ['claude', 'codex'], 'lidos');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('the Claude panel draws the week with its projection and refreshes on demand', async () => {
    const p = await abrir('web/index.html', { rotulo: 'painel-3', comandos: comandos('painel-3') });
    try {
      await p.pagina.waitForSelector('.ia-grafico svg', { timeout: 5000 });
      const g = await p.pagina.evaluate(() => {
        const svg = document.querySelector('.ia-grafico svg');
        const r = svg.getBoundingClientRect();
        const proj = svg.querySelector('.ia-projecao');
        return {
          tamanho: [Math.round(r.width), Math.round(r.height)],
          pontos: svg.querySelectorAll('circle').length,
          fim: Number(proj.getAttribute('x2')),
          tracejada: proj.getAttribute('stroke-dasharray'),
          texto: document.querySelector('.ia-projecao-texto').textContent,
          contexto: document.querySelector('.painel-contexto').textContent,
        };
      });
      igual(g.tamanho, [320, 116], 'tamanho do gráfico');
      igual(g.pontos, 3, 'pontos');
      igual([g.fim, g.tracejada], [308, '4 3'], 'projeção');
      // 5 % at the week's start and 96 % five days later: far beyond 100 % by the reset.
      igual(g.texto, '≈ 132% até zerar', 'texto da projeção');
      igual(g.contexto, 'Pro', 'plano');
      await p.pagina.locator('.ia-rodape button').click();
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('ia_uso').some((a) => a.forcar), null, {
        timeout: 3000,
      });
      igual(
        await p.pagina.evaluate(() => window.__ponte.emitidos.map((e) => [e.evento, e.payload])),
        [['conta-conectada', 'ia-claude']],
        'aviso',
      );
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
