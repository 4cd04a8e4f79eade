// The sound and media widgets in chromium: the six tiles on the bar, the wheel over the
// volume tile, and the volume and media panels.
const comandos = (widget, widgets) => `{
  ler_config: () => ({ idioma: 'pt-BR', tema: 'escuro', tamanho: 'grande', widgets: ${JSON.stringify(widgets)},
    consentimentoRespondido: true, boasVindasConcluida: true, posicao: 'base' }),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({}),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false, estado_barra: () => ({ fixados: [], janelas: [] }),
  aplicar_ocultar_barra: () => null, largura_flutuante: () => null, widget_log: () => null, abrir_painel: () => null,
  painel_abertura: () => ({ widget: '${widget}', menuApp: null }), ajustar_painel: (a) => a.altura, painel_pronto: () => null,
  volume: (a) =>
    a.microfone
      ? window.__semMicrofone ? Promise.reject({ texto: 'Nenhum microfone', tipo: 'ausente' }) : { nivel: 80, mudo: false }
      : (window.__volume ??= { nivel: 40, mudo: false }),
  volume_definir: (a) => {
    if (a.microfone) return { nivel: 80, mudo: a.mudo };
    window.__volume = { nivel: a.nivel ?? window.__volume.nivel, mudo: a.mudo };
    // Held until the case answers it, however long the page takes over a drag.
    return new Promise((ok) => (window.__volumePendentes ??= []).push(() => ok(window.__volume)));
  },
  volume_saidas: () => [
    { id: 'a', nome: 'Alto-falantes', adaptador: 'Placa', tipo: 'altoFalante', padrao: true },
    { id: 'b', nome: 'Fone', adaptador: null, tipo: 'fone', padrao: false },
  ],
  mixer: () => [
    { pid: 0, nome: 'Sistema', icone: null, nivel: 100, mudo: false },
    { pid: 9, nome: 'Navegador', icone: null, nivel: 60, mudo: false },
  ],
  midia_agora: () => ({ titulo: 'Canção de teste', artista: 'Banda', album: 'Disco', app: 'VLC', tocando: true, capa: null,
    posicao: 119, duracao: 185, podeVoltar: true, podeAvancar: true }),
  midia_comando: () => null,
}`;

const seis = ['volume', 'microfone', 'mixer', 'midia', 'midia-capa', 'midia-linha'];

export default function registrar({ caso, abrir, igual }) {
  caso('sound tiles on the bar: the wheel turns the volume and leaves the bar where it is', async () => {
    const p = await abrir('web/index.html', {
      comandos: comandos('volume', [...seis, 'relogio', 'relogios-mundo', 'calculadora', 'notas']),
    });
    try {
      await p.pagina.waitForFunction(
        () => document.querySelector('.ladrilho.volume') && document.querySelector('.ladrilho.midia-linha'),
        null,
        {
          timeout: 8000,
        },
      );
      const vista = await p.pagina.evaluate(() => ({
        volume: document.querySelector('.ladrilho.volume .ladrilho-valor').textContent,
        microfone: document.querySelector('.microfone-interruptor .ladrilho-valor').textContent,
        mixer: document.querySelectorAll('.ladrilho.mixer .mixer-mini').length,
        midia: document.querySelector('.ladrilho.midia .midia-titulo').textContent,
        controles: document.querySelectorAll('.ladrilho.midia:not(.midia-linha) .controle-ladrilho').length,
        linha: document.querySelector('.ladrilho.midia-linha .midia-tempo') !== null,
        capa: document.querySelectorAll('.ladrilho.midia-capa .controle-ladrilho').length,
      }));
      igual(
        vista,
        { volume: '40%', microfone: '80%', mixer: 2, midia: 'Canção de teste', controles: 3, linha: true, capa: 1 },
        'ladrilhos',
      );
      const barra = await p.pagina.evaluate(() => {
        const b = document.querySelector('.widgets-rolagem');
        b.scrollLeft = 0;
        return b.scrollWidth > b.clientWidth;
      });
      const caixa = await p.pagina.locator('.ladrilho.volume').boundingBox();
      await p.pagina.mouse.move(caixa.x + caixa.width / 2, caixa.y + caixa.height / 2);
      await p.pagina.mouse.wheel(0, -100);
      await p.pagina.waitForFunction(
        () => document.querySelector('.ladrilho.volume .ladrilho-valor').textContent === '42%',
        null,
        { timeout: 3000 },
      );
      igual(await p.chamadas('volume_definir'), [{ nivel: 42, mudo: false }], 'pedido da roda');
      await p.pagina.waitForTimeout(300);
      if (barra)
        igual(
          await p.pagina.evaluate(() => document.querySelector('.widgets-rolagem').scrollLeft),
          0,
          'a barra não rolou',
        );
      // The tile's fill follows the level.
      const fracao = await p.pagina.evaluate(() =>
        getComputedStyle(document.querySelector('.volume-roda')).getPropertyValue('--volume-fracao'),
      );
      igual(fracao.trim(), '0.42', 'preenchimento');
      // The microphone unplugged: the server announces it, the read finds none and the switch gives
      // way to an inert tile.
      await p.pagina.evaluate(() => {
        window.__semMicrofone = true;
        window.__ponte.dispararEvento('som-mudou');
      });
      await p.pagina.waitForSelector('.ladrilho.microfone.ladrilho-indisponivel', { timeout: 5000 });
      const semMicrofone = await p.pagina.evaluate(() => {
        const l = document.querySelector('.ladrilho.microfone');
        return [
          l.title,
          l.querySelector('.ladrilho-rotulo').textContent,
          document.querySelector('.microfone-interruptor') !== null,
        ];
      });
      igual(semMicrofone, ['Nenhum microfone encontrado', 'Microfone', false], 'sem microfone');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('the volume panel: dragging the slider sends one request at once and one with the last level', async () => {
    const p = await abrir('web/index.html', { rotulo: 'painel-3', comandos: comandos('volume', seis) });
    try {
      await p.pagina.waitForSelector('.volume-barra', { timeout: 8000 });
      await p.pagina.waitForSelector('.mixer-linha', { timeout: 5000 });
      const secoes = await p.pagina.evaluate(() =>
        [...document.querySelectorAll('.painel-secao-titulo')].map((x) => x.textContent),
      );
      igual(secoes, ['Apps', 'Saída de som'], 'seções');
      igual(
        await p.pagina.evaluate(() => document.querySelector('.mixer-nome').textContent),
        'Sons do sistema',
        'sons do sistema',
      );
      igual(
        await p.pagina.evaluate(() => document.querySelector('.painel-rodape')?.textContent),
        'Configurações de som',
        'rodapé',
      );
      const b = await p.pagina.locator('.volume-barra').boundingBox();
      const y = b.y + b.height / 2;
      await p.pagina.mouse.move(b.x + b.width * 0.1, y);
      await p.pagina.mouse.down();
      for (let i = 2; i <= 6; i++) await p.pagina.mouse.move(b.x + b.width * (i / 10), y);
      await p.pagina.mouse.up();
      igual((await p.chamadas('volume_definir')).length, 1, 'um pedido durante o arrasto');
      // Answers what is out, then lets the page act on the answers before the case looks.
      const responder = () =>
        p.pagina.evaluate(() => {
          for (const ok of window.__volumePendentes.splice(0)) ok();
          return new Promise((r) => setTimeout(r, 0));
        });
      await responder();
      igual((await p.chamadas('volume_definir')).length, 2, 'o último nível segue a resposta');
      await responder();
      const pedidos = await p.chamadas('volume_definir');
      const final = await p.pagina.evaluate(() => Number(document.querySelector('.volume-barra').value));
      igual(pedidos.length, 2, `pedidos ${JSON.stringify(pedidos)}`);
      igual(pedidos[1].nivel, final, 'último nível');
      await p.pagina.waitForFunction((f) => document.querySelector('.volume-nivel').textContent === `${f}%`, final, {
        timeout: 5000,
      });
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('the media panel shows the item, its times and the buttons', async () => {
    const p = await abrir('web/index.html', { rotulo: 'painel-3', comandos: comandos('midia', seis) });
    try {
      await p.pagina.waitForSelector('.midia-painel [role="meter"]', { timeout: 8000 });
      const v = await p.pagina.evaluate(() => ({
        titulo: document.querySelector('.midia-titulo-grande').textContent,
        detalhes: document.querySelector('.midia-detalhes').textContent,
        tempos: [...document.querySelectorAll('.midia-tempos span')].map((x) => x.textContent),
        botoes: [...document.querySelectorAll('.midia-botoes button')].map((x) => x.getAttribute('aria-label')),
      }));
      igual(v.titulo, 'Canção de teste', 'título');
      igual(v.detalhes, 'Disco · VLC', 'detalhes');
      igual(v.tempos[1], '3:05', 'duração');
      igual(v.botoes, ['Anterior', 'Pausar', 'Próxima'], 'botões');
      await p.pagina.locator('.midia-botoes .painel-botao-primario').click();
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('midia_comando').length === 1, null, {
        timeout: 3000,
      });
      igual(await p.chamadas('midia_comando'), [{ acao: 'alternar' }], 'comando');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
