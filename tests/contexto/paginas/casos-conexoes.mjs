// The connection and notification widgets in chromium: a real click on the network tile's
// Wi-Fi switch changes the radio without opening the panel, and the network panel's rows.
const comandos = (widget, widgets) => `{
  ler_config: () => ({ idioma: 'pt-BR', tema: 'escuro', tamanho: 'grande', widgets: ${JSON.stringify(widgets)},
    consentimentoRespondido: true, boasVindasConcluida: true, posicao: 'base' }),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({}),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false, estado_barra: () => ({ fixados: [], janelas: [] }),
  aplicar_ocultar_barra: () => null, largura_flutuante: () => null, widget_log: () => null, abrir_painel: () => null,
  painel_abertura: () => ({ widget: '${widget}', menuApp: null }), ajustar_painel: (a) => a.altura, painel_pronto: () => null,
  conexoes: () => (window.__conexoes ??= { wifi: true, bluetooth: false, rede: { tipo: 'wifi', nome: 'Casa', sinal: 3, internet: false } }),
  conexoes_definir: (a) => (window.__conexoes = { ...window.__conexoes, [a.qual]: a.ligar }),
  conexoes_ajustes: () => null,
  modo_aviao: () => false,
  notificacoes: () => ({ estado: 'indisponivel', lista: [] }),
}`;

const widgets = ['conexoes', 'wifi', 'bluetooth', 'modo-aviao', 'notificacoes', 'whatsapp'];

export default function registrar({ caso, abrir, igual }) {
  caso('network tile: a click on its Wi-Fi switch turns the radio off and opens no panel', async () => {
    const p = await abrir('web/index.html', { comandos: comandos('conexoes', widgets) });
    try {
      await p.pagina.waitForSelector('.ladrilho.conexoes [role="switch"]', { timeout: 8000 });
      await p.pagina.locator('.ladrilho.conexoes [role="switch"]').first().click();
      await p.pagina.waitForFunction(
        () => document.querySelector('.ladrilho.conexoes [role="switch"]').getAttribute('aria-checked') === 'false',
        null,
        { timeout: 8000 },
      );
      igual(await p.chamadas('conexoes_definir'), [{ qual: 'wifi', ligar: false }], 'troca do rádio');
      igual((await p.chamadas('abrir_painel')).length, 0, 'nenhum painel aberto');
      const indisponiveis = await p.pagina.evaluate(() =>
        [...document.querySelectorAll('.ladrilho-indisponivel .ladrilho-valor')].map((x) => x.textContent),
      );
      igual(indisponiveis, ['Indisponível neste sistema', 'Indisponível neste sistema'], 'notificações sem acesso');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('the network panel: the connection, both radios and their switches', async () => {
    const p = await abrir('web/index.html', { rotulo: 'painel-3', comandos: comandos('conexoes', widgets) });
    try {
      await p.pagina.waitForSelector('.conexoes-painel .conexoes-rede', { timeout: 8000 });
      const v = await p.pagina.evaluate(() => ({
        rede: document.querySelector('.conexoes-rede .painel-linha-subtitulo').textContent,
        linhas: [...document.querySelectorAll('.conexoes-painel .painel-linha-titulo')].map((x) => x.textContent),
        rodape: document.querySelector('.painel-rodape')?.textContent,
      }));
      igual(
        v,
        {
          rede: 'Sem internet · sinal 3 de 5',
          linhas: ['Casa', 'Wi-Fi', 'Bluetooth'],
          rodape: 'Configurações de rede',
        },
        'painel',
      );
      await p.pagina.locator('.conexoes-bluetooth input[role="switch"]').click();
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('conexoes_definir').length === 1, null, {
        timeout: 8000,
      });
      igual(await p.chamadas('conexoes_definir'), [{ qual: 'bluetooth', ligar: true }], 'troca do bluetooth');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
