// Tiles keep their width while their text changes: a click aimed at a tile's control must land on
// the control it aimed at, and an open panel stays beside its tile.
import { comandosDaBarra } from './barra-falsa.mjs';

const medidas = (cpu) => ({
  cpu,
  memoria: 42,
  memoriaUsada: 4e9,
  memoriaTotal: 8e9,
  baixando: 900,
  enviando: 12,
  historico: [],
  historicoRecebido: [],
  historicoEnviado: [],
  bateria: null,
});

const comandos = (config) =>
  comandosDaBarra(
    config,
    `medidas_acompanhar: () => null,
       medidas: () => window.__medidas,
       midia_agora: () => window.__midia,
       volume: () => window.__volume,`,
  );

const tocando = (titulo, artista, tocandoAgora, capa, duracao) => ({
  titulo,
  artista,
  album: '',
  app: 'Player',
  tocando: tocandoAgora,
  capa,
  posicao: duracao === null ? null : 10,
  duracao,
  podeVoltar: true,
  podeAvancar: true,
});

// A one-pixel cover, as the back end sends a player's art.
const capa =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

export default function registrar({ caso, abrir, igual }) {
  for (const [tamanho, formatos] of [
    ['pequena', [{}]],
    ['media', [{}, { formato: 'detalhado' }]],
    ['grande', [{}]],
  ]) {
    for (const desempenho of formatos) {
      const nome = `${tamanho} bar${desempenho.formato ? ', detailed performance tile' : ''}`;
      caso(`tiles keep their places while values change (${nome})`, async () => {
        const config = {
          idioma: 'pt-BR',
          tema: 'escuro',
          tamanho,
          consentimentoRespondido: true,
          widgets: ['desempenho', 'cpu-grafico', 'rede-grafico', 'midia', 'midia-linha', 'volume', 'relogio'],
          opcoesWidgets: { desempenho },
        };
        const p = await abrir('web/index.html', {
          comandos: comandos(config),
          antes: async (pagina) => {
            await pagina.setViewportSize({ width: 2400, height: 80 });
            await pagina.addInitScript(
              ([m, midia]) => {
                window.__medidas = m;
                window.__midia = midia;
                window.__volume = { nivel: 9, mudo: false };
              },
              [medidas(99), tocando('Ab', '', false, null, null)],
            );
          },
        });
        try {
          const posicoes = () =>
            p.pagina.evaluate(async () => {
              await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
              return Object.fromEntries(
                [...document.querySelectorAll('.barra .widget-casca')].map((c) => {
                  const r = c.firstElementChild.getBoundingClientRect();
                  return [c.dataset.widget, [Math.round(r.left), Math.round(r.right)]];
                }),
              );
            });
          await p.pagina.waitForFunction(
            () =>
              document.querySelectorAll('.barra .widget-casca').length === 7 &&
              document.querySelector('.barra .midia .midia-titulo')?.textContent === 'Ab' &&
              document.querySelector('.barra [data-widget="volume"]')?.textContent.includes('9%'),
            null,
            { timeout: 5000 },
          );
          const antes = await posicoes();

          // 99 % → 100 %, 900 B/s → 1005 KB/s, 9 % → 100 %, and a long title that now plays, with
          // its artist, a cover and a length.
          await p.pagina.evaluate(
            ([m, midia]) => {
              window.__medidas = m;
              window.__midia = midia;
              window.__volume = { nivel: 100, mudo: false };
              window.__ponte.dispararEvento('medidas-mudou', m);
              window.__ponte.dispararEvento('midia-mudou', null);
              window.__ponte.dispararEvento('som-mudou', null);
            },
            [
              { ...medidas(100), baixando: 1005 * 1024, enviando: 1010 * 1024 },
              tocando(
                'Uma faixa com um título bem mais longo do que cabe',
                'Artista de nome muito longo e mais longo',
                true,
                capa,
                200,
              ),
            ],
          );
          await p.pagina.waitForFunction(
            () =>
              document.querySelector('.barra .midia .midia-titulo')?.textContent.startsWith('Uma faixa') &&
              document.querySelector('.barra [data-widget="volume"]')?.textContent.includes('100%') &&
              document.querySelector('.barra [data-widget="desempenho"]')?.textContent.includes('100%') &&
              document.querySelector('.barra [data-widget="cpu-grafico"]')?.textContent.includes('100%') &&
              document.querySelector('.barra [data-widget="rede-grafico"]')?.textContent.includes('1.005 KB/s'),
            null,
            { timeout: 5000 },
          );
          igual(await posicoes(), antes, 'posições dos ladrilhos');
        } finally {
          await p.fechar();
        }
      });
    }
  }
}
