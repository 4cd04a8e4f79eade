// The bar at each size, docked and floating, on a 1920 px screen with nine tiles and two pinned
// apps: a tile is either shown whole or hidden behind an arrow that brings it in, and no text
// overflows its box.
const agora = Date.parse('2026-01-15T10:17:00Z');
const janela = (pct, horas) => ({ pct, zeraEm: Math.round(agora / 1000) + horas * 3600 });
const usoIa = {
  claudeInstalado: true,
  claudeLigado: true,
  claude: { cincoHoras: janela(42, 3), semana: janela(67, 80), lidoEm: agora },
  claudeMotivo: null,
  claudeSemCredencial: false,
  claudeErro: null,
  claudeTentarEm: null,
  claudePlano: null,
  claudeAssinatura: null,
  claudeExtra: null,
  claudeModelos: [],
  claudeHistorico: [],
  codexInstalado: true,
  codex: { cincoHoras: janela(8, 2), semana: janela(31, 100), lidoEm: agora },
  codexMotivo: null,
};
// A title the Medium tile shows whole (about 153 px at 16 px), so the Large one must too.
const midia = {
  titulo: 'Só Danço Samba!',
  artista: 'Toquinho',
  album: 'Bossa Nova',
  app: 'Rhythmbox',
  tocando: true,
  capa: null,
  posicao: 40,
  duracao: 250,
  podeVoltar: true,
  podeAvancar: true,
};
const medidas = {
  cpu: 23,
  memoria: 48,
  memoriaUsada: 7.7e9,
  memoriaTotal: 16e9,
  baixando: 1200,
  enviando: 300,
  historico: [],
  historicoRecebido: [],
  historicoEnviado: [],
  bateria: null,
};
const comandos = (config) => `{
  ler_config: () => (${JSON.stringify(config)}),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({}),
  estado_barra: () => ({
    fixados: [
      { nome: 'Terminal', atalho: '/p/xterm.desktop', alvo: '', app: 'xterm', icone: null },
      { nome: 'Navegador', atalho: '/p/navegador.desktop', alvo: '', app: 'navegador', icone: null },
    ],
    janelas: [],
  }),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false,
  aplicar_ocultar_barra: () => null, largura_flutuante: (a) => window.__largura(a), widget_log: () => null, abrir_painel: () => null,
  fechar_olhada: () => null, focar_barra: () => null, menu_iniciar: () => null, abrir_config: () => null,
  volume: () => ({ nivel: 50, mudo: false }),
  midia_agora: () => (${JSON.stringify(midia)}),
  medidas: () => (${JSON.stringify(medidas)}),
  bateria: () => ({ pct: 76, carregando: false, naTomada: false, minutos: 190, economia: false }),
  ia_uso: () => (${JSON.stringify(usoIa)}),
}`;

const widgets = ['midia', 'agenda', 'ia-claude', 'ia-codex', 'desempenho', 'volume', 'clima', 'relogio', 'bateria'];
const tela = 1920;
// The back end's floating bar: 12 px from each side of the screen, 3 px inside the docked bar's
// height at its top and at its bottom.
const alturas = { pequena: 44, media: 54, grande: 64 };

/** What the user sees of the strip: each tile shown whole, hidden, or cut; texts wider than their box. */
async function vista(pagina) {
  return pagina.evaluate(async () => {
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const rolagem = document.querySelector('.widgets-rolagem');
    const rr = rolagem.getBoundingClientRect();
    const inicio = Math.max(0, rr.left + rolagem.clientLeft);
    const fim = Math.min(innerWidth, inicio + rolagem.clientWidth);
    const ladrilhos = [...document.querySelectorAll('.widget-casca')].flatMap((c) =>
      [...c.children].map((el) => {
        const r = el.getBoundingClientRect();
        const oculto = getComputedStyle(el).opacity === '0' || getComputedStyle(el).visibility === 'hidden';
        const inteiro =
          r.left >= inicio - 0.5 && r.right <= fim + 0.5 && r.top >= -0.5 && r.bottom <= innerHeight + 0.5;
        return { id: c.dataset.widget, estado: oculto ? 'oculto' : inteiro ? 'inteiro' : 'cortado' };
      }),
    );
    const textos = [...document.querySelectorAll('.widgets *')]
      .filter(
        (el) =>
          !el.closest('.visualmente-oculto') &&
          [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '') &&
          el.clientWidth > 0 &&
          el.scrollWidth > el.clientWidth,
      )
      .map(
        (el) =>
          `${el.closest('.widget-casca')?.dataset.widget}: "${el.textContent}" ${el.scrollWidth} > ${el.clientWidth}`,
      );
    const seta = (lado) => {
      const b = document.querySelector(`.rolar-faixa.${lado}`);
      if (!b) return null;
      const r = b.getBoundingClientRect();
      return r.width > 0 && r.left >= 0 && r.right <= innerWidth && !b.disabled;
    };
    return { ladrilhos, textos, antes: seta('antes'), depois: seta('depois') };
  });
}

export default function registrar({ caso, abrir, igual }) {
  for (const tamanho of ['pequena', 'media', 'grande']) {
    for (const formato of ['total', 'pilula']) {
      caso(`${tamanho} bar, ${formato}, nine tiles on 1920 px: every tile whole or behind an arrow`, async () => {
        const config = { idioma: 'pt-BR', tema: 'escuro', consentimentoRespondido: true, tamanho, formato, widgets };
        const altura = alturas[tamanho] - (formato === 'pilula' ? 6 : 0);
        const p = await abrir('web/index.html', {
          comandos: comandos(config),
          antes: async (pagina) => {
            await pagina.clock.setFixedTime(agora);
            await pagina.emulateMedia({ reducedMotion: 'reduce' });
            await pagina.setViewportSize({ width: tela, height: altura });
            // The floating bar's window follows every width the page asks for, as the back end's
            // does: a tile that grows after the first request widens the window again.
            await pagina.exposeFunction('__largura', ({ largura }) =>
              formato === 'pilula' && largura > 0
                ? pagina.setViewportSize({ width: Math.min(largura, tela - 24), height: altura })
                : null,
            );
          },
        });
        try {
          await p.pagina.waitForFunction(
            (n) =>
              document.querySelectorAll('.widget-casca').length === n &&
              [...document.querySelectorAll('.widget-casca')].every((c) => c.firstElementChild) &&
              document.querySelectorAll('.ia-medidor').length === 4 &&
              document.querySelector('.midia-titulo')?.textContent === 'Só Danço Samba!',
            widgets.length,
            { timeout: 8000 },
          );
          if (formato === 'pilula')
            // The window the back end gives the floating bar: the width the page asks for, at
            // most the screen less its side margins.
            await p.pagina.waitForFunction((tela) => {
              const pedida = window.__ponte.chamadasDe('largura_flutuante').at(-1)?.largura;
              return pedida > 0 && innerWidth === Math.min(pedida, tela - 24);
            }, tela);
          let v = await vista(p.pagina);
          igual(v.textos, [], 'textos cortados');
          const vistos = new Set();
          const anotar = () => {
            const cortados = v.ladrilhos.filter((l) => l.estado === 'cortado').map((l) => l.id);
            igual(cortados, [], `ladrilhos cortados (${JSON.stringify(v.ladrilhos)})`);
            for (const l of v.ladrilhos) if (l.estado === 'inteiro') vistos.add(l.id);
          };
          anotar();
          const ocultos = v.ladrilhos.filter((l) => l.estado === 'oculto').length;
          if (ocultos > 0) igual(v.depois || v.antes, true, 'uma seta mostra que há mais ladrilhos');
          // The arrows, with no wheel, bring in every tile: to the right end and back.
          for (const lado of ['depois', 'antes']) {
            for (let i = 0; i < widgets.length && v[lado]; i++) {
              await p.pagina.locator(`.rolar-faixa.${lado}`).click();
              v = await vista(p.pagina);
              anotar();
            }
          }
          igual([...vistos].sort(), [...widgets].sort(), 'ladrilhos vistos inteiros');
          igual(p.erros, [], 'erros da página');
        } finally {
          await p.fechar();
        }
      });
    }
  }
}
