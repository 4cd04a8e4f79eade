// Page cases of the weather forecast panel in its own window: the recorded forecast, served by the
// fake bridge, at the panel's size in both languages, checked the way a user sees it: nothing cut,
// nothing spilling over, the hours and the days inside their boxes.
import { readFileSync } from 'node:fs';

const gravada = readFileSync(new URL('../../servicos/previsao-clima.json', import.meta.url), 'utf8');
// 09:20 in São Paulo, where the machine is, on the day the forecast was recorded.
const AGORA = Date.parse('2026-03-10T12:20:00Z');
const [LARGURA, ALTURA] = [620, 570];

export default function ({ caso, abrir, igual }) {
  // The Portuguese answer is stale, so the footer carries its second line, the time of the data.
  for (const [idioma, formato, antigo, dias, contexto, rodape] of [
    [
      'pt-BR',
      'pt-BR',
      true,
      ['qua', 'qui', 'sex', 'sáb', 'dom'],
      'Parcialmente nublado',
      'Atualizado às 09:10. Dados meteorológicos: MET Norway.',
    ],
    ['en', 'en-US', false, ['Wed', 'Thu', 'Fri', 'Sat', 'Sun'], 'Partly cloudy', 'Weather data: MET Norway.'],
  ]) {
    caso(
      `the forecast panel at ${LARGURA} × ${ALTURA} in ${idioma}: nothing cut, hours and days in their boxes`,
      async () => {
        const p = await abrir('web/index.html', {
          rotulo: 'painel-4',
          fuso: 'America/Sao_Paulo',
          antes: (pagina) => pagina.clock.setFixedTime(AGORA),
          comandos: `{ idioma_windows: () => ({ interface: '${idioma}', formato: '${formato}' }), cores_sistema: () => ({}), widget_log: () => null,
          ler_config: () => ({ idioma: '${idioma}', boasVindasConcluida: true, widgets: ['clima'],
            cidade: { nome: 'São Paulo', latitude: -23.5329, longitude: -46.6395 } }),
          widget_http: () => ({ corpo: ${JSON.stringify(gravada)}, obtidoEm: ${AGORA / 1000 - 600}, antigo: ${antigo}, erro: null }),
          ajustar_painel: (a) => a.altura,
          painel_abertura: () => ({ widget: 'clima', menuApp: null }), painel_pronto: () => null }`,
        });
        try {
          const { pagina } = p;
          await pagina.setViewportSize({ width: LARGURA, height: ALTURA });
          await pagina.waitForSelector('.cl-painel .cl-dia', { timeout: 5000 });
          await pagina.waitForFunction(() => document.documentElement.classList.contains('painel-pronto'), null, {
            timeout: 5000,
          });
          // The content fits the panel's size; the back end then gives the window the height asked.
          const pedida = [...(await p.chamadas('painel_pronto')), ...(await p.chamadas('ajustar_painel'))].at(
            -1,
          ).altura;
          if (!(pedida <= ALTURA)) throw new Error(`o painel pediu ${pedida} px de altura`);
          await pagina.setViewportSize({ width: LARGURA, height: pedida });
          await pagina.waitForTimeout(100);

          const visto = await pagina.evaluate(() => {
            const [W, H] = [innerWidth, innerHeight];
            const nome = (el) =>
              `${el.tagName.toLowerCase()}.${String(el.getAttribute('class') ?? '').replace(/ /g, '.')} “${el.textContent.trim().slice(0, 30)}”`;
            const dentro = (a, c) =>
              a.left >= c.left - 0.5 && a.right <= c.right + 0.5 && a.top >= c.top - 0.5 && a.bottom <= c.bottom + 0.5;
            const janela = { left: 0, top: 0, right: W, bottom: H };
            const problemas = [];
            for (const el of document.querySelectorAll(
              '.painel-cabecalho, .painel-cabecalho *, .cl-painel, .cl-painel *',
            )) {
              if (el.closest('svg') && el.tagName.toLowerCase() !== 'svg') continue;
              const b = el.getBoundingClientRect();
              if (b.width === 0 && b.height === 0) continue;
              if (!dentro(b, janela)) problemas.push(`fora da janela: ${nome(el)}`);
              if (el.clientWidth > 0 && el.scrollWidth > el.clientWidth + 1)
                problemas.push(`transborda na largura: ${nome(el)}`);
              if (el.clientHeight > 0 && el.scrollHeight > el.clientHeight + 1)
                problemas.push(`transborda na altura: ${nome(el)}`);
            }
            const caixa = (s) => document.querySelector(s).getBoundingClientRect();
            const horas = caixa('.cl-horas');
            for (const h of document.querySelectorAll('.cl-hora'))
              if (!dentro(h.getBoundingClientRect(), horas)) problemas.push(`hora fora da faixa: ${nome(h)}`);
            const dias = caixa('.cl-secao-dias .painel-linhas');
            for (const d of document.querySelectorAll('.cl-dia'))
              if (!dentro(d.getBoundingClientRect(), dias)) problemas.push(`dia fora da caixa: ${nome(d)}`);
            const d = document.documentElement;
            if (d.scrollWidth > W || d.scrollHeight > H)
              problemas.push(`a página rola: ${d.scrollWidth} × ${d.scrollHeight}`);
            return {
              problemas,
              horas: document.querySelectorAll('.cl-hora').length,
              dias: [...document.querySelectorAll('.cl-dia-nome')].map((x) => x.textContent),
              contexto: document.querySelector('.painel-cabecalho .painel-titulo').textContent,
              rodape: document.querySelector('.cl-rodape').innerText.replace(/\s+/g, ' ').trim(),
              medidas: document.querySelectorAll('.cl-secao-medidas .painel-linha').length,
            };
          });
          igual(visto.problemas, [], 'o que a pessoa vê');
          igual([visto.horas, visto.dias, visto.medidas], [12, dias, 3], 'horas, dias e medidas');
          igual(visto.contexto, `São Paulo${contexto}`, 'cabeçalho');
          igual(visto.rodape, rodape, 'rodapé');
          igual(p.erros, [], 'erros da página');
        } finally {
          await p.fechar();
        }
      },
    );
  }
}
