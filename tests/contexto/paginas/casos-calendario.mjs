// The agenda's calendar panel in chromium at its own size (780 × 460): a busy month with three
// other cities, every layer and a failed calendar still fits, a long own event keeps its title
// beside its delete button, and Escape leaves the link editor with the focus back on its button
// before it closes the panel. A screenshot of the busy panel
// goes to <build>/artefatos/calendario for a person to look at.
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const raiz = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const artefatos = join(resolve(raiz, process.env.TRELVO_BUILD || 'build'), 'artefatos', 'calendario');
// The page's clock stands at noon of today in the machine's zone (the browser's too), so every
// event of the fixture falls on the day the panel shows, whatever the hour the test runs at.
const meioDia = new Date();
meioDia.setHours(12, 0, 0, 0);
const agora = meioDia.getTime();
const dia = Date.UTC(meioDia.getFullYear(), meioDia.getMonth(), meioDia.getDate()) / 86_400_000;
const ics = (() => {
  const z = (ms) =>
    new Date(ms)
      .toISOString()
      .replace(/[-:]/g, '')
      .replace(/\.\d{3}/, '');
  const linhas = ['BEGIN:VCALENDAR', 'VERSION:2.0'];
  for (let i = 0; i < 6; i++) {
    const inicio = agora + (i - 2) * 3_600_000;
    linhas.push(
      'BEGIN:VEVENT',
      `UID:e${i}`,
      `DTSTART:${z(inicio)}`,
      `DTEND:${z(inicio + 1_800_000)}`,
      `SUMMARY:Reunião de acompanhamento número ${i}`,
      'LOCATION:Sala de reuniões do terceiro andar',
      'END:VEVENT',
    );
  }
  linhas.push('END:VCALENDAR');
  return linhas.join('\r\n');
})();

const config = {
  idioma: 'pt-BR',
  tema: 'escuro',
  tamanho: 'media',
  posicao: 'base',
  consentimentoRespondido: true,
  boasVindasConcluida: true,
  widgets: ['agenda', 'relogio', 'ia-claude'],
  cidade: { nome: 'São Paulo', latitude: -23.5, longitude: -46.6, pais: 'BR', uf: 'SP' },
  opcoesWidgets: {
    relogio: { fusos: ['toquio', 'nova-york', 'londres'] },
    agenda: {
      agendas: [
        { id: 'link', nome: 'Trabalho', cor: 0 },
        { id: 'link-casa', nome: 'Casa', cor: 1 },
      ],
      ocultas: [],
      datasBrasil: { copom: true, ipca: true },
      mostrarReiniciosIa: true,
      locais: [{ id: 'a', titulo: 'Academia', dia, hora: '07:00' }],
    },
  },
};

const comandos = `{
  ler_config: () => (${JSON.stringify(config)}),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({}),
  widget_log: () => null, ajustar_painel: (a) => a.altura, painel_pronto: () => null, fechar_painel: () => null,
  painel_abertura: () => ({ widget: 'agenda', menuApp: null }),
  segredo_existe: (a) => a.widget === 'agenda',
  ia_reinicios_semanais: () => ({ claude: Math.floor(Date.now() / 1000) + 3600, codex: null }),
  widget_http: (a) => {
    if (a.urlSegredo === 'link') return { corpo: ${JSON.stringify(ics)}, obtidoEm: Date.now() / 1000, antigo: false, erro: null };
    if (a.urlSegredo === 'link-casa') return { corpo: '<html><body>entrar</body></html>', obtidoEm: Date.now() / 1000, antigo: false, erro: null };
    return { corpo: '[]', obtidoEm: Date.now() / 1000, antigo: false, erro: null };
  },
}`;

export default function registrar({ caso, abrir, igual }) {
  caso('the calendar panel fits 780 × 460 with three cities, every layer and a failed calendar', async () => {
    const p = await abrir('web/index.html', {
      rotulo: 'painel-3',
      comandos,
      antes: (pagina) => pagina.clock.setFixedTime(agora),
    });
    try {
      await p.pagina.setViewportSize({ width: 780, height: 460 });
      await p.pagina.waitForFunction(
        () => document.querySelectorAll('.cal-fusos li').length === 3 && document.querySelector('.cal-falha'),
        null,
        { timeout: 5000 },
      );
      await p.pagina.waitForFunction(() => document.querySelectorAll('.cal-lista li').length >= 7, null, {
        timeout: 5000,
      });
      const vista = await p.pagina.evaluate(() => {
        const fora = [];
        for (const s of ['.cal-topo', '.mes-grade', '.cal-legenda', '.cal-rodape', '.cal-falha']) {
          const r = document.querySelector(s).getBoundingClientRect();
          if (r.bottom > innerHeight + 0.5 || r.right > innerWidth + 0.5 || r.height === 0)
            fora.push(`${s} ${Math.round(r.right)}×${Math.round(r.bottom)}`);
        }
        // The whole grid shows: its last row stays inside the body, which never scrolls itself.
        const corpo = document.querySelector('.cal-corpo').getBoundingClientRect();
        const ultimo = [...document.querySelectorAll('.mes-dia')].at(-1).getBoundingClientRect();
        if (ultimo.bottom > corpo.bottom + 0.5)
          fora.push(`.mes-dia ${Math.round(ultimo.bottom)} > ${Math.round(corpo.bottom)}`);
        return {
          fora,
          rola: document.scrollingElement.scrollHeight > innerHeight,
          legenda: [...document.querySelectorAll('.cal-camada')].map((b) => b.textContent),
          falha: document.querySelector('.cal-falha').textContent,
        };
      });
      mkdirSync(artefatos, { recursive: true });
      await p.pagina.screenshot({ path: join(artefatos, 'painel-cheio.png') });
      igual(vista.fora, [], 'fora da janela');
      igual(vista.rola, false, 'a página rola');
      igual(
        vista.legenda,
        ['Trabalho', 'Casa', 'Meus eventos', 'Feriados', 'Copom', 'IPCA', 'Limites das IAs'],
        'legenda',
      );
      igual(vista.falha, 'Casa: O link não devolve uma agenda iCal. Use o endereço secreto no formato iCal.', 'falha');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('a long own event keeps its title readable beside its delete button', async () => {
    const titulo = 'Consulta com a nutricionista na clínica do centro da cidade';
    const umEvento = {
      ...config,
      opcoesWidgets: { agenda: { agendas: [], ocultas: [], locais: [{ id: 'n', titulo, dia, hora: '' }] } },
    };
    const p = await abrir('web/index.html', {
      rotulo: 'painel-3',
      comandos: comandos.replace(JSON.stringify(config), JSON.stringify(umEvento)),
      antes: (pagina) => pagina.clock.setFixedTime(agora),
    });
    try {
      await p.pagina.setViewportSize({ width: 780, height: 460 });
      await p.pagina.waitForSelector('.cal-lista li button', { timeout: 5000 });
      const vista = await p.pagina.evaluate(() => {
        const li = document.querySelector('.cal-lista li');
        const b = li.querySelector('.cal-texto b').getBoundingClientRect();
        const botao = li.querySelector('button');
        const r = botao.getBoundingClientRect();
        return {
          // The title's words sit left of the button, never under it.
          sobrepoe: b.right > r.left + 0.5 || li.querySelector('.cal-texto b').scrollWidth > b.width + 0.5,
          // One word per line is not a title anyone reads: it keeps at least half of the row.
          metade: b.width >= li.getBoundingClientRect().width / 2,
          nome: botao.getAttribute('aria-label') ?? botao.textContent,
        };
      });
      igual(vista.sobrepoe, false, 'o título passa sob o botão');
      igual(vista.metade, true, 'o título tem metade da linha');
      igual(vista.nome, `Apagar ${titulo}`, 'nome do botão');
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });

  caso('Escape leaves the link editor with the focus back on its button, then closes the panel', async () => {
    const p = await abrir('web/index.html', { rotulo: 'painel-3', comandos });
    try {
      await p.pagina.setViewportSize({ width: 780, height: 460 });
      const botao = p.pagina.locator('[data-abre-editor="agendas"]');
      await botao.click({ timeout: 5000 });
      await p.pagina.waitForSelector('.cal-editor', { timeout: 3000 });
      const foco = () =>
        p.pagina.evaluate(() => [
          document.activeElement.tagName,
          document.activeElement.getAttribute('aria-label'),
          document.activeElement.dataset.abreEditor ?? null,
        ]);
      igual(await foco(), ['SELECT', 'Serviço', null], 'foco no editor');
      await p.pagina.keyboard.press('Escape');
      await p.pagina.waitForSelector('.cal-topo', { timeout: 3000 });
      igual(await foco(), ['BUTTON', null, 'agendas'], 'foco de volta');
      igual(await p.chamadas('fechar_painel'), [], 'o painel continua aberto');
      await p.pagina.keyboard.press('Escape');
      await p.pagina.waitForFunction(() => window.__ponte.chamadasDe('fechar_painel').length === 1, null, {
        timeout: 3000,
      });
      igual(p.erros, [], 'erros da página');
    } finally {
      await p.fechar();
    }
  });
}
