// The bar's small manners: a tooltip goes away on a click, and edit mode shows the strip's arrows
// and undoes a tile taken off.
import { abrirBarraEstreita, comandosDaBarra } from './barra-falsa.mjs';

const config = {
  idioma: 'pt-BR',
  tema: 'escuro',
  consentimentoRespondido: true,
  widgets: ['notas', 'calculadora', 'data', 'dia-do-mes', 'analogico', 'relogio-virar', 'volume', 'relogio'],
};

const volume = 'volume: () => ({ nivel: 40, mudo: false }),';
const comandos = comandosDaBarra(config, volume);

export default function registrar({ caso, abrir, igual }) {
  const comBarra = (nome, f) =>
    caso(nome, async () => {
      const p = await abrirBarraEstreita(abrir, comandos, config.widgets.length);
      try {
        await f(p);
        igual(p.erros, [], 'erros da página');
      } finally {
        await p.fechar();
      }
    });

  comBarra('a click puts the tooltips of settings and the arrows away until the pointer leaves', async (p) => {
    for (const seletor of ['.engrenagem', '.rolar-faixa']) {
      const dica = await p.pagina.locator(seletor).first().getAttribute('title');
      igual(typeof dica === 'string' && dica.length > 0, true, `${seletor} tem dica`);
      const caixa = await p.pagina.locator(seletor).first().boundingBox();
      await p.pagina.mouse.move(caixa.x + caixa.width / 2, caixa.y + caixa.height / 2);
      await p.pagina.mouse.down();
      igual(await p.pagina.locator(seletor).first().getAttribute('title'), null, `${seletor}: dica fechada no clique`);
      await p.pagina.mouse.up();
      await p.pagina.mouse.move(caixa.x + caixa.width / 2, caixa.y + caixa.height + 30);
      if ((await p.pagina.locator(seletor).count()) > 0)
        igual(await p.pagina.locator(seletor).first().getAttribute('title'), dica, `${seletor}: a dica volta`);
    }
  });

  comBarra('edit mode shows the arrows of a strip that overflows and undoes a tile taken off', async (p) => {
    await p.pagina.evaluate(() => window.__ponte.dispararEvento('editar-barra', null));
    await p.pagina.waitForFunction(() => document.activeElement?.classList.contains('concluir'));
    await p.pagina.waitForSelector('.widgets.editando');
    igual(await p.pagina.locator('.rolar-faixa.antes').count(), 1, 'a seta do começo no modo de edição');

    await p.pagina.locator('.editavel[data-id="volume"] .tirar').click();
    await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('salvar_widgets').length === 1);
    const sem = config.widgets.filter((w) => w !== 'volume');
    igual((await p.chamadas('salvar_widgets'))[0].widgets, sem, 'tirado');
    await p.pagina.evaluate((c) => window.__ponte.dispararEvento('config', c), { ...config, widgets: sem });
    await p.pagina.locator('.desfazer').click();
    await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('salvar_widgets').length === 2);
    igual((await p.chamadas('salvar_widgets'))[1].widgets, config.widgets, 'devolvido ao mesmo lugar');
  });

  // The chart tiles had no panel: a click on them did nothing.
  caso('a click on a chart tile opens the performance panel', async () => {
    const graficos = { ...config, widgets: ['cpu-grafico', 'rede-grafico', 'relogio'] };
    const p = await abrir('web/index.html', {
      comandos: comandosDaBarra(
        graficos,
        `medidas: () => ({ cpu: 12, memoria: 40, memoriaUsada: 1, memoriaTotal: 2, baixando: 900, enviando: 10,
           historico: [], historicoRecebido: [], historicoEnviado: [], bateria: null }), ${volume}`,
      ),
    });
    try {
      for (const id of ['cpu-grafico', 'rede-grafico']) {
        await p.pagina.locator(`.widget-casca[data-widget="${id}"] .desempenho-grafico`).click();
        await p.pagina.waitForFunction(
          (w) => window.__ponte.chamadasDe('abrir_painel').some((a) => a.widget === w),
          id,
          {
            timeout: 3000,
          },
        );
      }
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
