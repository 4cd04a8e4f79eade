// Page cases of the money and account widgets: both kinds are offered by the gallery and land on
// the bar from it.
import { readFileSync } from 'node:fs';

const dolar = JSON.stringify(
  JSON.parse(readFileSync(new URL('../../servicos/respostas-dinheiro.json', import.meta.url), 'utf8')).dolar,
);

export default function ({ caso, abrir, igual }) {
  caso('the gallery adds a money widget and an account widget to the bar', async () => {
    const p = await abrir('web/index.html', {
      rotulo: 'painel-5',
      comandos: `{ idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }), cores_sistema: () => ({}), widget_log: () => null,
        ler_config: () => ({ idioma: 'pt-BR', boasVindasConcluida: true, widgets: window.__widgets || [] }),
        salvar_widgets: (a) => {
          window.__widgets = a.widgets;
          setTimeout(() => window.__ponte.dispararEvento('config', { idioma: 'pt-BR', boasVindasConcluida: true, widgets: a.widgets }));
          return null;
        },
        widget_http: (a) => {
          if (a.url.startsWith('https://api.bcb.gov.br/dados/serie/bcdata.sgs.1/')) return { corpo: ${JSON.stringify(dolar)}, obtidoEm: Date.now() / 1000, antigo: false, erro: null };
          throw { texto: 'sem conexão', tipo: 'rede' };
        },
        segredo_existe: () => false,
        painel_abertura: () => ({ widget: 'galeria', menuApp: null }), app_empacotado: () => false, painel_pronto: () => null }`,
    });
    try {
      await p.pagina.setViewportSize({ width: 900, height: 580 });
      await p.pagina.waitForSelector('.galeria-cartao[data-id="dolar"]');
      await p.pagina.locator('.galeria-cartao[data-id="dolar"]').click();
      await p.pagina.waitForSelector('.galeria-cartao.na-barra[data-id="dolar"]');
      await p.pagina.locator('.galeria-cartao[data-id="gmail"]').click();
      await p.pagina.waitForSelector('.galeria-cartao.na-barra[data-id="gmail"]');
      igual(
        await p.chamadas('salvar_widgets'),
        [{ widgets: ['dolar'] }, { widgets: ['dolar', 'gmail'] }],
        'salvar_widgets',
      );
      igual(
        await p.pagina.evaluate(() =>
          ['dolar', 'gmail'].map(
            (id) => document.querySelector(`.galeria-cartao[data-id="${id}"] .galeria-nome`).textContent,
          ),
        ),
        ['Dólar', 'Gmail: não lidos'],
        'nomes',
      );
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
