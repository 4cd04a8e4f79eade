// Where the widget strip stands when its tiles don't fit: its right end, where the clock sits, is
// in view from the start, and the place the user scrolled to survives a panel opening and the
// window being laid out again.
import { abrirBarraEstreita, comandosDaBarra } from './barra-falsa.mjs';

const config = {
  idioma: 'pt-BR',
  tema: 'escuro',
  consentimentoRespondido: true,
  widgets: ['notas', 'calculadora', 'data', 'dia-do-mes', 'analogico', 'relogio-virar', 'volume', 'relogio'],
};

const comandos = comandosDaBarra(config, 'volume: () => ({ nivel: 40, mudo: false }),');

/** The tiles the strip shows whole, left to right, and where the clock ends against the strip's end. */
const vista = (pagina) =>
  pagina.evaluate(async () => {
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const rolagem = document.querySelector('.widgets-rolagem');
    const fim = rolagem.getBoundingClientRect().right;
    const inteiros = [...document.querySelectorAll('.widget-casca')]
      .map((c) => ({ id: c.dataset.widget, el: c.firstElementChild }))
      .filter(({ el }) => el && !el.hasAttribute('data-fora-da-vista'))
      .sort((a, b) => a.el.getBoundingClientRect().left - b.el.getBoundingClientRect().left)
      .map(({ id }) => id);
    const relogio = document.querySelector('.widget-casca[data-widget="relogio"] > *').getBoundingClientRect();
    return { inteiros, relogioNoFim: relogio.right <= fim + 0.5 && inteiros.includes('relogio') };
  });

export default function registrar({ caso, abrir, igual }) {
  caso('the strip starts at its clock end and keeps its place across a panel opening', async () => {
    const p = await abrirBarraEstreita(abrir, comandos, config.widgets.length);
    try {
      const inicio = await vista(p.pagina);
      igual(inicio.relogioNoFim, true, `relógio à vista no início (${inicio.inteiros})`);

      await p.pagina.locator('.rolar-faixa.antes').click();
      const rolada = await vista(p.pagina);
      igual(rolada.relogioNoFim, false, 'a seta levou a faixa para trás');

      // A panel opens from a tile in view; meanwhile the window is laid out wide enough for every tile and back.
      const alvo = rolada.inteiros[0];
      await p.pagina.locator(`.widget-casca[data-widget="${alvo}"] > *`).first().click();
      await p.pagina.evaluate(
        (w) => window.__ponte.dispararEvento('cartao-aberto', { geracao: 1, aberto: true, esc: false, widget: w }),
        alvo,
      );
      await p.pagina.setViewportSize({ width: 2400, height: 60 });
      await vista(p.pagina);
      await p.pagina.setViewportSize({ width: 480, height: 60 });
      await p.pagina.evaluate(() =>
        window.__ponte.dispararEvento('cartao-aberto', { geracao: 2, aberto: false, esc: false }),
      );
      igual((await vista(p.pagina)).inteiros, rolada.inteiros, 'os mesmos ladrilhos à vista');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
