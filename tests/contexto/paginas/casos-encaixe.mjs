// Every tile fits the bar: the real bar page shows every widget kind that has views, at each size,
// form, edge and language, and the browser's layout boxes must keep every visible element inside
// its tile, every tile inside the strip, every text uncut and no two tiles overlapping. The kinds
// come from the registry, so a widget added later is checked without a new case. Screenshots of
// each combination go to <build>/artefatos/encaixe for a person to look at; they are not compared.
// Every tile that reads data gets its widest realistic answer from the fake bridge; a command or
// service left unanswered, or a read that failed, is printed once as a note beside a case's result.
// Each language and size is a case, and so is each other state (loading, after failed reads,
// signed out or empty), so that they run side by side.
// In six of the combinations the bar is also checked in edit mode, each tile in its frame with its
// remove button beside its text and the strip with its add and done buttons; three more show the
// light theme.
import { mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const raiz = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const artefatos = join(resolve(raiz, process.env.TRELVO_BUILD || 'build'), 'artefatos', 'encaixe');

// Window heights at 96 DPI: the back end's height per size; the floating bar is 3 px in from each side.
const alturas = { pequena: 44, media: 54, grande: 64 };
const recuoPilula = 3;

const agora = Date.now();
const s = Math.floor(agora / 1000);
// Both assistants in use, near their limits: the widest texts the tiles show.
const usoIa = {
  claudeInstalado: true,
  claudeLigado: true,
  claudeMotivo: null,
  claudeSemCredencial: false,
  claudeErro: null,
  claudeTentarEm: null,
  claudePlano: 'Max',
  claudeAssinatura: { status: 'active', desde: null, usoExtra: null },
  claudeExtra: null,
  claude: { cincoHoras: { pct: 88, zeraEm: s + 7200 }, semana: { pct: 100, zeraEm: s + 172800 }, lidoEm: agora },
  claudeModelos: [],
  claudeHistorico: [
    { em: s - 86400, pct: 60 },
    { em: s, pct: 100 },
  ],
  codexInstalado: true,
  codex: { cincoHoras: { pct: 100, zeraEm: s + 3600 }, semana: { pct: 58, zeraEm: s + 400000 }, lidoEm: agora },
  codexMotivo: null,
};

// Counts in both states across the combinations: in Portuguese the timer has just ended and the
// others stand still; in English all three run, with their longest figures.
// The accounts of the online widgets: a seller, a profile, a property and a channel.
const contasOnline = {
  'mercado-livre': { usuario: '123456789' },
  instagram: { usuario: 'velunor.oficial' },
  'search-console': { site: 'sc-domain:velunor.com.br' },
  youtube: { canal: '@velunor' },
};

// The profiles and properties of the key-based services, and a dozen notes and open tasks whose
// first lines are longer than any tile.
const textoLongo = 'Ligar para o fornecedor sobre a entrega atrasada das peças da reforma do escritório';
const contasEDados = {
  ...contasOnline,
  leetcode: { usuario: 'algoritmos_e_estruturas_de_dados_2026' },
  plausible: { site: 'um-dominio-com-nome-bem-comprido.com.br' },
  shopify: { loja: 'uma-loja-com-nome-bem-comprido', cliente: 'cliente-da-loja' },
  notas: {
    notas: Array.from({ length: 12 }, (_, i) => ({ id: `n${i}`, texto: `${textoLongo}\nsegunda linha`, em: 0 })),
    atual: 'n0',
  },
  tarefas: { itens: Array.from({ length: 12 }, (_, i) => ({ id: `t${i}`, texto: textoLongo, feita: false })) },
};

const opcoesPorIdioma = {
  'pt-BR': { ...contasEDados, temporizador: { minutos: 5, acabou: true } },
  en: {
    ...contasEDados,
    temporizador: { minutos: 90, fimEm: agora + 80 * 60_000 },
    cronometro: { inicioEm: agora - (3600 + 2 * 60 + 3) * 1000, acumulado: 0 },
    foco: { fase: 'longa', feitas: 3, cada: 4, fimEm: agora + 14 * 60_000 },
  },
};

// One of the longest city names of the country, for every tile that names the city.
const baseConfig = {
  tema: 'escuro',
  esconder: 'nunca',
  consentimentoRespondido: true,
  boasVindasConcluida: true,
  cidade: {
    nome: 'Vila Bela da Santíssima Trindade',
    latitude: -15.0077,
    longitude: -59.9508,
    pais: 'BR',
    regiao: '',
    uf: 'MT',
  },
};

// The recorded forecast of the weather host, moved so that it starts at this hour, with the
// widest figures a forecast gives: every hour at -12° (days from -19° to -12°), full humidity,
// three-digit wind and the longest condition in either language (heavy sleet showers with thunder).
const previsaoLarga = (() => {
  const r = JSON.parse(readFileSync(new URL('../../servicos/previsao-clima.json', import.meta.url), 'utf8'));
  const passos = r.properties.timeseries;
  const desvio = Math.floor(agora / 3_600_000) * 3_600_000 - Date.parse(passos[0].time);
  const simbolo = { summary: { symbol_code: 'heavysleetshowersandthunder_day' } };
  for (const p of passos) {
    p.time = new Date(Date.parse(p.time) + desvio).toISOString().replace('.000Z', 'Z');
    Object.assign(p.data.instant.details, { air_temperature: -12.4, relative_humidity: 100, wind_speed: 33.4 });
    for (const k of ['next_1_hours', 'next_6_hours', 'next_12_hours']) if (p.data[k]) Object.assign(p.data[k], simbolo);
    if (p.data.next_6_hours?.details)
      Object.assign(p.data.next_6_hours.details, { air_temperature_min: -18.6, air_temperature_max: -12.4 });
  }
  return r;
})();

// A linked calendar with a meeting under way since five minutes ago, its title longer than any tile.
const agendaLarga = (() => {
  const z = (ms) =>
    new Date(ms)
      .toISOString()
      .replace(/[-:]/g, '')
      .replace(/\.\d{3}/, '');
  const inicio = Math.floor(agora / 60_000) * 60_000 - 5 * 60_000;
  return [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'BEGIN:VEVENT',
    'UID:encaixe-1',
    `DTSTART:${z(inicio)}`,
    `DTEND:${z(inicio + 2 * 3_600_000)}`,
    `SUMMARY:Reunião de planejamento trimestral com toda a equipe de produto e engenharia`,
    'END:VEVENT',
    'END:VCALENDAR',
  ].join('\r\n');
})();

// The metric tiles get their widest realistic figures: full processor and memory, three-digit
// rates with history, long process and disk names, a full battery charging with its time.
const GiB = 1024 ** 3;
const cheio = Array.from({ length: 60 }, (_, i) => (i * 37) % 101);
const medidasLargas = {
  cpu: 100,
  memoria: 99.9,
  memoriaUsada: 63.9 * GiB,
  memoriaTotal: 64 * GiB,
  baixando: 987.6 * 1024 ** 2,
  enviando: 876.5 * 1024 ** 2,
  historico: cheio,
  historicoRecebido: cheio.map((v) => v * 1e7),
  historicoEnviado: cheio.map((v) => v * 1e6),
  bateria: null,
};
const processosLargos = {
  porCpu: [
    { nome: 'gnome-software-service-helper', cpu: 100, memoria: 12.3 * GiB },
    { nome: 'chromium', cpu: 88.8, memoria: 9.9 * GiB },
    { nome: 'code', cpu: 77.7, memoria: 8.8 * GiB },
  ],
  porMemoria: [
    { nome: 'gnome-software-service-helper', cpu: 100, memoria: 123.4 * GiB },
    { nome: 'chromium', cpu: 88.8, memoria: 99.9 * GiB },
    { nome: 'code', cpu: 77.7, memoria: 88.8 * GiB },
  ],
};
const discosLargos = [
  { letra: '/', nome: 'Sistema', livre: 1.5 * GiB, total: 1998 * GiB, perdaPorDia: 12 * GiB, diasDeHistorico: 30 },
  {
    letra: '/media/armazenamento-externo',
    nome: 'Armazenamento externo de backup',
    livre: 999 * GiB,
    total: 3998 * GiB,
    perdaPorDia: null,
    diasDeHistorico: 0,
  },
];
const mixerLargo = [
  { pid: 4242, nome: 'Reprodutor de vídeos com um nome comprido', icone: null, nivel: 100, mudo: false },
  { pid: 4343, nome: 'Chromium', icone: null, nivel: 35, mudo: true },
];
const midiaLarga = {
  titulo: 'Uma canção com um título bem mais comprido do que cabe em qualquer ladrilho da barra',
  artista: 'Orquestra Sinfônica do Estado de São Paulo e convidados',
  album: 'Gravações ao vivo 1998–2024',
  app: 'Reprodutor de música',
  tocando: true,
  capa: null,
  posicao: 3599,
  duracao: 5999,
  podeVoltar: true,
  podeAvancar: true,
};
const bateriaLarga = { pct: 100, carregando: true, naTomada: true, minutos: 599, economia: true };

// The online services answer with their widest figures: five-digit rates with two-digit
// changes, six-digit crypto prices, 99,999 unread, a full fourth page of sales.
const servicosOnline = `(a) => {
  const u = a.url || '';
  const json = (v) => ({ corpo: JSON.stringify(v), obtidoEm: Date.now() / 1000, antigo: false, erro: null });
  const variacao = -12.34;
  if (u.includes('api.bcb.gov.br')) return json([{ data: '30/12/2026', valor: '14.0000' }, { data: '31/12/2026', valor: '12.3456' }]);
  if (u.includes('/ticker/24hr')) return json(['BTC', 'ETH', 'SOL', 'XRP'].map((s) => ({ symbol: s + 'BRL', lastPrice: '655432.10', priceChangePercent: String(variacao), highPrice: '699999.99', lowPrice: '600000.01' })));
  if (u.includes('/klines')) return json(Array.from({ length: 24 }, (_, i) => [i, '0', '0', '0', String(600000 + i * 1000)]));
  if (u.includes('brapi.dev')) {
    const siglas = decodeURIComponent(u.split('/api/quote/')[1].split('?')[0]).split(',');
    return json({ results: siglas.map((s) => ({ symbol: s, currency: 'BRL', regularMarketPrice: 12345.67, regularMarketChangePercent: variacao, historicalDataPrice: [{ close: 1 }, { close: 3 }, { close: 2 }] })) });
  }
  if (u.includes('finnhub.io')) return json({ c: 12345.67, dp: variacao });
  if (u.includes('gmail.googleapis.com')) return json({ messagesUnread: 99999 });
  if (u.includes('graph.microsoft.com')) return json({ unreadItemCount: 99999 });
  if (u.includes('api.x.com')) return json({ data: { username: 'velunor_oficial', public_metrics: { followers_count: 1234567, following_count: 1234, tweet_count: 12345 } } });
  if (u.includes('searchAnalytics')) return json({ rows: Array.from({ length: 28 }, (_, i) => ({ clicks: 40000 + i, impressions: 999999 })) });
  if (u.includes('api.mercadolibre.com')) return json({ results: Array.from({ length: 50 }, (_, i) => ({ id: i, total_amount: 499.995, date_created: new Date().toISOString(), order_items: [{ item: { title: 'Item' }, quantity: 1 }] })), paging: { total: 9999 } });
  if (u.includes('api.mercadopago.com')) return json({ results: Array.from({ length: 50 }, (_, i) => ({ id: i, transaction_amount: 499.995, payment_method_id: 'pix', date_approved: new Date().toISOString() })), paging: { total: 9999 } });
  if (u.includes('/youtube/v3/channels')) return json({ items: [{ snippet: { title: 'Velunor Oficial' }, statistics: { subscriberCount: '1234567', viewCount: '99999999', videoCount: '999' } }] });
  if (u.includes('www.instagram.com')) return { corpo: '<meta property="og:description" content="123.4K Followers, 10 Following, 9,999 Posts" />', obtidoEm: Date.now() / 1000, antigo: false, erro: null };
  if (u.includes('api.met.no/weatherapi/locationforecast/')) return json(${JSON.stringify(previsaoLarga)});
  if (u.includes('api.unsplash.com')) return json(Array.from({ length: 8 }, (_, i) => ({ id: 'f' + i, urls: {}, links: {}, user: { name: 'Autor' } })));
  // What no case here answers is listed at the end of the run.
  window.__semResposta.add(a.widget + ' ' + (a.url ? a.url.split('?')[0] : 'segredo ' + a.urlSegredo));
  throw { texto: 'sem conexão', tipo: 'rede' };
}`;

/** Runs in the page: the widest answers of the developer and revenue services, by address; null for others. */
function servicosLargos(url, corpo) {
  const agora = Math.floor(Date.now() / 1000);
  const longo = 'Um título de pull request bem mais comprido do que cabe em qualquer ladrilho da barra';
  if (url.includes('/notifications'))
    return Array.from({ length: 50 }, () => ({
      subject: { title: longo, type: 'PullRequest' },
      repository: { full_name: 'organizacao/repositorio' },
    }));
  if (url.includes('/search/issues'))
    return {
      total_count: 999,
      items: [
        { title: longo, html_url: 'https://github.com/a/b/pull/1', repository_url: 'https://api.github.com/repos/a/b' },
      ],
    };
  if (url.includes('api.github.com/graphql')) {
    const weeks = Array.from({ length: 53 }, (_, s) => ({
      contributionDays: Array.from({ length: 7 }, (_, d) => ({
        date: 'd' + (s * 7 + d),
        contributionCount: (s * 7 + d) % 40,
      })),
    }));
    return {
      data: { viewer: { contributionsCollection: { contributionCalendar: { totalContributions: 99999, weeks } } } },
    };
  }
  if (url.includes('api.linear.app'))
    return {
      data: {
        viewer: {
          assignedIssues: {
            nodes: Array.from({ length: 30 }, (_, i) => ({
              identifier: 'ENGINEERING-' + (9990 + i),
              title: longo,
              url: 'https://linear.app/x',
              state: { name: 'In Progress' },
            })),
          },
        },
      },
    };
  if (url.includes('api.resend.com'))
    return {
      data: Array.from({ length: 100 }, () => ({
        subject: longo,
        to: ['alguem@exemplo.com.br'],
        last_event: 'bounced',
        created_at: new Date().toISOString(),
      })),
    };
  if (url.includes('api.supabase.com'))
    return [{ name: 'um-projeto-com-nome-bem-comprido-de-producao', status: 'RESTORE_FAILED', region: 'sa-east-1' }];
  if (url.includes('api.deepseek.com'))
    return { is_available: false, balance_infos: [{ currency: 'CNY', total_balance: '9999999.99' }] };
  if (url.includes('api.stripe.com'))
    return { has_more: false, data: [{ id: 't', type: 'charge', amount: 987654321, currency: 'brl', created: agora }] };
  const iso = new Date().toISOString();
  if (url.includes('api.paddle.com'))
    return {
      data: [{ created_at: iso, currency_code: 'BRL', details: { totals: { grand_total: '987654321' } } }],
      meta: { pagination: { has_more: false } },
    };
  if (url.includes('api.polar.sh'))
    return { items: [{ created_at: iso, status: 'paid', total_amount: 987654321, currency: 'brl' }] };
  if (url.includes('dodopayments.com'))
    return { items: [{ created_at: iso, total_amount: 987654321, currency: 'BRL' }] };
  if (url.includes('api.lemonsqueezy.com'))
    return { data: [{ attributes: { created_at: iso, status: 'paid', total: 987654321, currency: 'BRL' } }] };
  if (url.includes('api.gumroad.com')) {
    const d = new Date();
    const hoje = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    return { breakdown: [{ key: hoje, gross_cents: 987654321 }] };
  }
  if (url.includes('leetcode.com/graphql')) {
    const acSubmissionNum = [
      ['All', 3456],
      ['Easy', 876],
      ['Medium', 1789],
      ['Hard', 791],
    ].map(([difficulty, count]) => ({ difficulty, count }));
    return {
      data: {
        matchedUser: { username: 'algoritmos_e_estruturas_de_dados_2026', submitStatsGlobal: { acSubmissionNum } },
      },
    };
  }
  if (url.includes('plausible.io'))
    return corpo && corpo.includes('"7d"')
      ? { results: Array.from({ length: 7 }, () => ({ metrics: [987654] })) }
      : { results: [{ metrics: [987654321, 987654321] }] };
  if (url.includes('groupBy=count')) return { clicks: 987654321 };
  if (url.includes('groupBy=timeseries')) return Array.from({ length: 7 }, () => ({ clicks: 987654 }));
  return null;
}

// The page reads the configuration it was last sent, so a view created anew sees the same record.
const comandos = `{
  ler_config: () => window.__configAtual,
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({}),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false, estado_barra: () => ({ fixados: [], janelas: [] }),
  aplicar_ocultar_barra: () => null, largura_flutuante: () => null, widget_log: () => null, abrir_painel: () => null, fechar_olhada: () => null,
  salvar_opcoes_widget: () => null,
  rascunho_opcoes_widget: () => null,
  ia_uso: () => (${JSON.stringify(usoIa)}),
  medidas: () => (${JSON.stringify(medidasLargas)}),
  processos: () => (${JSON.stringify(processosLargos)}),
  discos: () => (${JSON.stringify(discosLargos)}),
  bateria: () => (${JSON.stringify(bateriaLarga)}),
  temperatura: () => 104.6,
  brilho: () => 100,
  tema_windows: () => ({ escuro: true, sistemaEscuro: true }),
  vidro_depurar: () => false,
  vidro_quadro: () => new ArrayBuffer(0),
  volume: () => ({ nivel: 100, mudo: false }),
  mixer: () => (${JSON.stringify(mixerLargo)}),
  midia_agora: () => (${JSON.stringify(midiaLarga)}),
  conexoes: () => ({ wifi: true, bluetooth: false, rede: { tipo: 'wifi', nome: 'Rede do Escritório 5G', sinal: 5, internet: false } }),
  modo_aviao: () => false,
  notificacoes: () => ({ estado: 'permitido', lista: Array.from({ length: 50 }, (_, i) => ({ app: 'App', titulo: 'Aviso ' + i, texto: '', quando: 0 })) }),
  manter_acordado: () => true, acao_windows: () => null,
  lixeira: () => ({ itens: 999, bytes: 1023 * 1024 ** 3 }),
  tempo_de_tela: () => ({ total: 86395, apps: [{ nome: 'Microsoft.Photos.Extensions.Desktop.exe', segundos: 86395 }], dias: [], horas: [], horaAgora: 23 }),
  camera: () => false,
  recentes: () => [{ nome: 'Relatório trimestral de vendas e margens — versão final revisada.xlsx', quando: 0 }],
  teclado: () => 'es-419',
  icones_area: () => true,
  segredo_existe: () => true,
  programar_avisos_agenda: () => null, agenda_aviso_teste: () => null,
  // The calendar's link, then the developer and revenue services, then the money, account and weather ones.
  widget_http: (a) => {
    window.__semResposta ??= new Set();
    if (a.widget === 'agenda' && a.urlSegredo === 'link') return { corpo: ${JSON.stringify(agendaLarga)}, obtidoEm: Date.now() / 1000, antigo: false, erro: null };
    const r = a.url ? (${servicosLargos.toString()})(a.url, a.corpo) : null;
    return r === null ? (${servicosOnline})(a) : { corpo: JSON.stringify(r), obtidoEm: Date.now() / 1000, antigo: false, erro: null };
  },
  shopify_pedidos: () => [{ quando: new Date().toISOString(), valor: 9876543.21, moeda: 'BRL' }],
}`;

// The commands that bring a tile its data, each answered in the other states below.
const comandosDeDados = [
  'ia_uso',
  'medidas',
  'processos',
  'discos',
  'bateria',
  'temperatura',
  'brilho',
  'tema_windows',
  'volume',
  'mixer',
  'midia_agora',
  'conexoes',
  'modo_aviao',
  'notificacoes',
  'manter_acordado',
  'lixeira',
  'tempo_de_tela',
  'camera',
  'recentes',
  'teclado',
  'icones_area',
  'segredo_existe',
  'widget_http',
  'shopify_pedidos',
];

// The other states a tile shows, each the answers of the widest case above replaced:
// - carregando: no answer has come yet;
// - erro: every read fails, with the back end's texts;
// - vazio: signed out of every account and service, nothing to list, no device.
const estados = {
  carregando: Object.fromEntries(comandosDeDados.map((c) => [c, '() => new Promise(() => {})'])),
  erro: {
    ...Object.fromEntries(comandosDeDados.map((c) => [c, "() => Promise.reject('falha ao ler o sistema')"])),
    widget_http: "() => Promise.reject({ texto: 'sem conexão', tipo: 'rede' })",
  },
  vazio: {
    ia_uso: `() => (${JSON.stringify({
      ...usoIa,
      claude: null,
      claudeMotivo: 'ausente',
      claudeSemCredencial: true,
      claudeErro: 'login-expirado',
      claudePlano: null,
      claudeAssinatura: null,
      claudeHistorico: [],
      codex: null,
      codexMotivo: 'sem-sessao',
    })})`,
    medidas: `() => (${JSON.stringify({
      ...medidasLargas,
      cpu: 0,
      memoria: 0,
      baixando: 0,
      enviando: 0,
      historico: Array(60).fill(0),
      historicoRecebido: Array(60).fill(0),
      historicoEnviado: Array(60).fill(0),
    })})`,
    processos: '() => ({ porCpu: [], porMemoria: [] })',
    discos: '() => []',
    bateria: '() => null',
    temperatura: '() => null',
    brilho: '() => null',
    // A desktop that only tells the theme: the tile says where to change it.
    tema_windows: '() => ({ escuro: true, sistemaEscuro: true, alteravel: false })',
    volume: '() => ({ nivel: 0, mudo: true })',
    mixer: '() => []',
    midia_agora: '() => null',
    conexoes: '() => ({ wifi: null, bluetooth: null, rede: null })',
    modo_aviao: '() => null',
    notificacoes: "() => ({ estado: 'permitido', lista: [] })",
    lixeira: '() => ({ itens: 0, bytes: 0 })',
    tempo_de_tela: '() => ({ total: 0, apps: [], dias: [], horas: [], horaAgora: 0 })',
    camera: '() => null',
    recentes: '() => []',
    segredo_existe: '() => false',
    shopify_pedidos: '() => []',
  },
};

/** The fake bridge's commands in a state: the widest answers with that state's in their place. */
const comandosDoEstado = (estado) =>
  `Object.assign(${comandos}, { ${Object.entries(estados[estado])
    .map(([c, f]) => `${c}: ${f}`)
    .join(', ')} })`;

/** Runs in the page: the layout faults of the bar's widget strip, one record per fault. */
function faltasDeEncaixe() {
  const folga = 0.5;
  const faltas = [];
  const desc = (el) => el.tagName.toLowerCase() + [...el.classList].map((c) => `.${c}`).join('');
  const caixa = (r) => `${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}x${Math.round(r.height)}`;
  const dentro = (a, b) =>
    a.left >= b.left - folga && a.right <= b.right + folga && a.top >= b.top - folga && a.bottom <= b.bottom + folga;
  const cortaComReticencias = (el) => {
    const cs = getComputedStyle(el);
    return (
      cs.textOverflow === 'ellipsis' && ['hidden', 'clip'].includes(cs.overflowX) && cs.whiteSpace.startsWith('nowrap')
    );
  };
  const visivel = (el) =>
    el.checkVisibility({ opacityProperty: true, visibilityProperty: true }) && !el.closest('.visualmente-oculto');
  const interior = (el) => {
    const r = el.getBoundingClientRect();
    const cs = getComputedStyle(el);
    return {
      left: r.left + parseFloat(cs.borderLeftWidth),
      right: r.right - parseFloat(cs.borderRightWidth),
      top: r.top + parseFloat(cs.borderTopWidth),
      bottom: r.bottom - parseFloat(cs.borderBottomWidth),
    };
  };

  const barra = document.querySelector('#root .barra');
  const rolagem = barra?.querySelector(':scope > .widgets-rolagem');
  const faixa = rolagem?.querySelector(':scope > .widgets');
  if (!barra || !faixa) return [{ id: null, regra: 'sem faixa de widgets' }];
  const rf = faixa.getBoundingClientRect();
  // The window is as wide as the content, so the strip shows whole inside its scroller.
  if (!dentro(rf, interior(barra))) faltas.push({ id: null, regra: 'faixa fora da barra', caixa: caixa(rf) });
  if (rolagem.scrollWidth > rolagem.clientWidth + folga)
    faltas.push({ id: null, regra: 'faixa rola na janela do seu tamanho', rolagem: rolagem.scrollWidth });

  // A tile is the first box of its shell; while editing, the editable frame around it, and the
  // strip's add and done buttons count as tiles too.
  const ladrilhos = [];
  for (const casca of faixa.querySelectorAll(
    ':scope > .widget-casca, :scope > .editavel, :scope > .adicionar, :scope > .concluir',
  )) {
    const id = casca.dataset.widget ?? casca.dataset.id ?? casca.className;
    const el = casca.classList.contains('widget-casca') ? casca.firstElementChild : casca;
    const r = el?.getBoundingClientRect();
    // A tile that shows nothing (no data, no device) has nothing to lay out.
    if (!el || r.width < 1 || r.height < 1) continue;
    ladrilhos.push({ id, r });
    if (!dentro(r, rf)) faltas.push({ id, regra: 'ladrilho fora da faixa', caixa: caixa(r), faixa: caixa(rf) });

    for (const d of el.querySelectorAll('*')) {
      // The parts of a drawing are clipped to its own box, which is checked.
      if (d.parentElement?.closest('svg')) continue;
      if (!visivel(d)) continue;
      const rd = d.getBoundingClientRect();
      if (rd.width === 0 && rd.height === 0) continue;
      if (!dentro(rd, r))
        faltas.push({ id, regra: 'elemento fora do ladrilho', el: desc(d), caixa: caixa(rd), ladrilho: caixa(r) });
    }

    // While editing, the remove button sits beside the tile's text, never over it.
    const tirar = el.querySelector(':scope > .tirar')?.getBoundingClientRect() ?? null;
    const sobTirar = (rt) =>
      tirar !== null &&
      Math.min(rt.right, tirar.right) - Math.max(rt.left, tirar.left) > folga &&
      Math.min(rt.bottom, tirar.bottom) - Math.max(rt.top, tirar.top) > folga;

    const caixasDeTexto = new Set();
    const andar = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let n = andar.nextNode(); n; n = andar.nextNode()) {
      const texto = n.textContent.trim();
      if (!texto || !n.parentElement || !visivel(n.parentElement)) continue;
      const faixaDoTexto = document.createRange();
      faixaDoTexto.selectNodeContents(n);
      // A run cut on purpose with an ellipsis shows only inside the box that cuts it.
      let corte = n.parentElement;
      while (corte !== el && !cortaComReticencias(corte)) corte = corte.parentElement;
      const rc = corte !== el ? corte.getBoundingClientRect() : null;
      for (const rt0 of faixaDoTexto.getClientRects()) {
        const rt = rc
          ? {
              left: Math.max(rt0.left, rc.left),
              right: Math.min(rt0.right, rc.right),
              top: rt0.top,
              bottom: rt0.bottom,
              width: 0,
              height: rt0.height,
            }
          : rt0;
        if (rc) rt.width = Math.max(0, rt.right - rt.left);
        if (!dentro(rt, r))
          faltas.push({ id, regra: 'texto fora do ladrilho', texto, caixa: caixa(rt), ladrilho: caixa(r) });
        if (sobTirar(rt)) faltas.push({ id, regra: 'texto sob o botão de tirar', texto, caixa: caixa(rt) });
      }
      // The box the text is laid out in: its nearest ancestor that is not an inline run.
      let b = n.parentElement;
      while (b !== el && ['inline', 'contents'].includes(getComputedStyle(b).display)) b = b.parentElement;
      caixasDeTexto.add(b);
    }
    for (const b of caixasDeTexto) {
      // An ellipsis is a visible, deliberate cut along the line; a cut across lines never is.
      const largo = !cortaComReticencias(b) && b.scrollWidth > b.clientWidth;
      if (largo || b.scrollHeight > b.clientHeight) {
        faltas.push({
          id,
          regra: 'texto cortado',
          el: desc(b),
          texto: b.textContent.trim(),
          rolagem: `${b.scrollWidth}x${b.scrollHeight}`,
          cliente: `${b.clientWidth}x${b.clientHeight}`,
        });
      }
    }
  }

  for (let i = 0; i < ladrilhos.length; i++) {
    for (let j = i + 1; j < ladrilhos.length; j++) {
      const a = ladrilhos[i].r;
      const b = ladrilhos[j].r;
      const l = Math.min(a.right, b.right) - Math.max(a.left, b.left);
      const h = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
      if (l > folga && h > folga)
        faltas.push({ id: ladrilhos[i].id, regra: 'ladrilhos sobrepostos', com: ladrilhos[j].id });
    }
  }
  return faltas;
}

// Parts a deliberate cut must never hide: the box of each lies whole inside every box around it up
// to its tile (a long city name is cut before the temperature after it).
const inteiros = [['clima-texto', '.cl-temperatura']];

/** Runs in the page: the parts of `inteiros` that a box around them cuts. */
function partesCortadas(inteiros) {
  const faltas = [];
  for (const [id, seletor] of inteiros) {
    const partes = document.querySelectorAll(
      `#root .widgets > [data-widget="${id}"] ${seletor}, #root .widgets > [data-id="${id}"] ${seletor}`,
    );
    if (partes.length === 0) faltas.push(`${id}: ${seletor} ausente`);
    for (const el of partes) {
      const r = el.getBoundingClientRect();
      for (let a = el.parentElement; a && !a.matches('.widget-casca, .editavel'); a = a.parentElement) {
        if (getComputedStyle(a).display === 'contents') continue;
        const ra = a.getBoundingClientRect();
        if (r.left < ra.left - 0.5 || r.right > ra.right + 0.5)
          faltas.push(`${id}: ${seletor} cortado por ${a.className}`);
      }
    }
  }
  return faltas;
}

/** Runs in the page: the tiles on the strip that show nothing (while editing, an empty frame). */
function ladrilhosVazios() {
  return [...document.querySelectorAll('#root .barra .widgets > .widget-casca, #root .barra .widgets > .editavel')]
    .filter((c) => {
      const conteudo = c.classList.contains('editavel')
        ? c.querySelector(':scope > :not(.tirar)')
        : c.firstElementChild;
      const r = conteudo?.getBoundingClientRect();
      return !r || r.width < 1 || r.height < 1;
    })
    .map((c) => c.dataset.widget ?? c.dataset.id);
}

/** Runs in the page: the widget ids on the strip, in normal or edit mode. */
function idsNaFaixa() {
  return [...document.querySelectorAll('#root .widgets > .widget-casca, #root .widgets > .editavel')].map(
    (w) => w.dataset.widget ?? w.dataset.id,
  );
}

/** Runs in the page: resolves once the bar has not changed for a moment (a ticking clock aside). */
function assentar() {
  return document.fonts.ready.then(
    () =>
      new Promise((pronto) => {
        let quieto = null;
        const fim = () => {
          observador.disconnect();
          clearTimeout(limite);
          requestAnimationFrame(() => requestAnimationFrame(() => pronto()));
        };
        const observador = new MutationObserver(() => {
          clearTimeout(quieto);
          quieto = setTimeout(fim, 80);
        });
        observador.observe(document.getElementById('root'), {
          subtree: true,
          childList: true,
          attributes: true,
          characterData: true,
        });
        quieto = setTimeout(fim, 80);
        const limite = setTimeout(fim, 1500);
      }),
  );
}

// Entering and leaving edit mode mounts every tile anew, so edit mode is checked in six of the
// combinations: each size in both forms, each language and each edge three times.
const emEdicao = new Set([
  'pt-BR pequena total base',
  'en pequena pilula topo',
  'en media total base',
  'pt-BR media pilula topo',
  'pt-BR grande total topo',
  'en grande pilula base',
]);
// The light theme, once per size.
const claras = new Set(['pt-BR pequena total base', 'en media pilula topo', 'pt-BR grande pilula base']);
const combinacoes = [];
for (const idioma of ['pt-BR', 'en'])
  for (const tamanho of ['pequena', 'media', 'grande'])
    for (const formato of ['total', 'pilula'])
      for (const posicao of ['base', 'topo']) {
        const chave = `${idioma} ${tamanho} ${formato} ${posicao}`;
        combinacoes.push({ idioma, tamanho, formato, posicao, tema: 'escuro', edicao: emEdicao.has(chave) });
        if (claras.has(chave)) combinacoes.push({ idioma, tamanho, formato, posicao, tema: 'claro', edicao: false });
      }

/** The configuration of a combination with the given widgets and their widest options. */
const configDa = (c, widgets) => ({
  ...baseConfig,
  idioma: c.idioma,
  tamanho: c.tamanho,
  formato: c.formato,
  posicao: c.posicao,
  tema: c.tema,
  widgets,
  opcoesWidgets: opcoesPorIdioma[c.idioma],
});

/**
 * Shows `config` on the open bar page as the back end would: sends it as the "config" event, sizes
 * the window as the back end does for that size and form (the floating bar as wide as the page
 * asks), and waits until the bar has settled.
 */
async function mostrar(p, config) {
  const { pagina } = p;
  await pagina.evaluate((c) => {
    window.__configAtual = c;
    window.__ponte.dispararEvento('config', c);
  }, config);
  await pagina.waitForFunction(
    (c) => {
      const d = document.documentElement;
      const barra = document.querySelector('#root .barra');
      return (
        d.lang === c.idioma &&
        d.dataset.tamanho === c.tamanho &&
        d.dataset.posicao === c.posicao &&
        d.dataset.tema === c.tema &&
        barra?.classList.contains(c.formato)
      );
    },
    config,
    { timeout: 20000 },
  );
  await dimensionar(p, config);
}

/** Sizes the window as the back end does for the bar now shown, until the bar has settled. */
async function dimensionar(p, config) {
  const { pagina } = p;
  const altura = alturas[config.tamanho] - (config.formato === 'pilula' ? 2 * recuoPilula : 0);
  for (let volta = 0; volta < 4; volta++) {
    await pagina.evaluate(assentar);
    let largura;
    if (config.formato === 'pilula') {
      const pedidos = await p.chamadas('largura_flutuante');
      largura = pedidos.at(-1)?.largura;
      if (!(largura > 0))
        throw new Error(`a barra flutuante não pediu uma largura: ${JSON.stringify(pedidos.slice(-3))}`);
    } else {
      // Full width: as wide as the content, so that the screenshot shows every tile.
      largura = Math.max(
        1280,
        await pagina.evaluate(() => {
          const rolagem = document.querySelector('#root .widgets-rolagem');
          return document.querySelector('#root .barra').clientWidth + rolagem.scrollWidth - rolagem.clientWidth;
        }),
      );
    }
    const atual = pagina.viewportSize();
    if (atual.width === largura && atual.height === altura) return;
    await pagina.setViewportSize({ width: largura, height: altura });
  }
  throw new Error('o tamanho da janela não assentou');
}

/**
 * Puts the bar in edit mode as its menu does (the "editar-barra" event) and sizes the window for
 * the wider strip. The wobble is stopped (as under reduced motion) so that the boxes are those of
 * the tiles at rest.
 */
async function editar(p, config) {
  await p.pagina.evaluate(() => {
    if (!document.getElementById('encaixe-sem-balanco')) {
      const estilo = document.createElement('style');
      estilo.id = 'encaixe-sem-balanco';
      estilo.textContent = '.widgets.editando .editavel { animation: none !important; }';
      document.head.append(estilo);
    }
    window.__ponte.dispararEvento('editar-barra');
  });
  // Every tile is mounted anew in its frame: a slow machine takes its time.
  await p.pagina.waitForSelector('#root .widgets.editando > .editavel', { timeout: 20000 });
  await dimensionar(p, config);
}

/** Leaves edit mode with Escape, as a user does. */
async function sairDaEdicao(p) {
  await p.pagina.keyboard.press('Escape');
  await p.pagina.waitForSelector('#root .widgets:not(.editando) > .widget-casca', {
    state: 'attached',
    timeout: 20000,
  });
}

const descrever = (f) =>
  Object.entries(f)
    .map(([k, v]) => `${k}=${v}`)
    .join(' ');

/** The ids of every widget kind with views, from the registry. */
async function idsComVistas(abrir) {
  const lista = await abrir('tests/contexto/paginas/banco-encaixe.html', { comandos });
  try {
    const ids = await lista.pagina.evaluate(() => window.__comVistas);
    if (!(ids.length > 0)) throw new Error('o registro não tem widgets com vistas');
    return ids;
  } finally {
    await lista.fechar();
  }
}

// The states are seen at every size in Portuguese, whose texts run longest, and once in English.
const combinacoesDosEstados = [
  { idioma: 'pt-BR', tamanho: 'pequena', formato: 'total', posicao: 'base', tema: 'escuro' },
  { idioma: 'pt-BR', tamanho: 'media', formato: 'pilula', posicao: 'topo', tema: 'escuro' },
  { idioma: 'pt-BR', tamanho: 'grande', formato: 'total', posicao: 'topo', tema: 'escuro' },
  { idioma: 'en', tamanho: 'pequena', formato: 'pilula', posicao: 'base', tema: 'escuro' },
];

// Hidden until an answer says the desktop has them: the one tile that shows nothing while loading.
const ocultosAteResponder = ['icones-area'];

const grupos = new Map();
for (const c of combinacoes) {
  const grupo = `${c.idioma} ${c.tamanho}`;
  grupos.set(grupo, [...(grupos.get(grupo) ?? []), c]);
}
const nomesDosEstados = {
  carregando: 'while loading',
  erro: 'after a failed read',
  vazio: 'signed out or with nothing to show',
};
// A note already printed by another case is not printed again.
const notasDitas = new Set();
const notar = (nota) => {
  if (notasDitas.has(nota)) return;
  notasDitas.add(nota);
  console.log(`        nota: ${nota}`);
};

export default function registrar({ caso, abrir, igual }) {
  for (const [grupo, doGrupo] of grupos) {
    caso(
      `every tile of every widget with views fits the bar in ${grupo}, at each form and edge, and while editing`,
      async () => {
        // The photos of this language and size from an earlier run go first; the others' stay.
        const prefixo = `${grupo.replaceAll(' ', '-')}-`;
        mkdirSync(artefatos, { recursive: true });
        for (const n of readdirSync(artefatos))
          if (n.startsWith(prefixo) && n.endsWith('.png')) rmSync(join(artefatos, n), { force: true });
        const ids = await idsComVistas(abrir);

        const p = await abrir('web/index.html', {
          comandos,
          antes: (pagina) => pagina.addInitScript((c) => (window.__configAtual = c), configDa(doGrupo[0], ids)),
        });
        const todas = [];
        const vazios = new Set();
        const verificar = async (onde, foto) => {
          igual([...(await p.pagina.evaluate(idsNaFaixa))].sort(), [...ids].sort(), `ladrilhos na barra (${onde})`);
          for (const f of await p.pagina.evaluate(faltasDeEncaixe)) todas.push(`${onde}: ${descrever(f)}`);
          for (const f of await p.pagina.evaluate(partesCortadas, inteiros)) todas.push(`${onde}: ${f}`);
          for (const id of await p.pagina.evaluate(ladrilhosVazios)) vazios.add(id);
          await p.pagina.screenshot({ path: join(artefatos, `${foto}.png`) });
        };
        try {
          for (const c of doGrupo) {
            const claro = c.tema === 'claro' ? ' claro' : '';
            const onde = `${c.idioma} ${c.tamanho} ${c.formato} ${c.posicao}${claro}`;
            const foto = onde.replaceAll(' ', '-');
            const config = configDa(c, ids);
            await mostrar(p, config);
            await verificar(onde, foto);
            if (c.edicao) {
              await editar(p, config);
              await verificar(`${onde} editando`, `${foto}-editando`);
              await sairDaEdicao(p);
            }
          }
          igual(p.erros, [], 'erros da página');
          // Tiles whose command or service has no answer here, or whose read failed, were checked in
          // their loading or error state only: a new widget's data is added to the answers above.
          const { semComando, semServico, falhas } = await p.pagina.evaluate(() => ({
            semComando: [
              ...new Set(window.__ponte.chamadas.map((c) => c.comando).filter((c) => !(c in window.__ponte.comandos))),
            ],
            semServico: [...(window.__semResposta ?? [])],
            falhas: [
              ...new Set(
                window.__ponte
                  .chamadasDe('widget_log')
                  .filter((l) => l.msg.startsWith('busca falhou'))
                  .map((l) => `${l.widget} (${l.msg})`),
              ),
            ],
          }));
          if (semComando.length) notar(`sem resposta na ponte falsa: ${semComando.sort().join(', ')}`);
          if (semServico.length) notar(`serviços sem resposta: ${semServico.sort().join(', ')}`);
          if (falhas.length) notar(`leituras que falharam (ladrilho visto sem dados): ${falhas.sort().join(', ')}`);
          if (vazios.size)
            notar(`ladrilhos que não mostraram nada (não verificados): ${[...vazios].sort().join(', ')}`);
        } finally {
          await p.fechar();
        }
        if (todas.length)
          throw new Error(
            `${todas.length} faltas de encaixe (fotos em ${artefatos}):\n        ${todas.join('\n        ')}`,
          );
      },
    );
  }

  for (const [estado, nomeDoEstado] of Object.entries(nomesDosEstados)) {
    caso(`every tile fits the bar ${nomeDoEstado}`, async () => {
      const ids = await idsComVistas(abrir);
      const pasta = join(artefatos, 'estados');
      mkdirSync(pasta, { recursive: true });
      const todas = [];
      // A page of its own: a view mounted again shows the last answer it had, never loading.
      const p = await abrir('web/index.html', {
        comandos: comandosDoEstado(estado),
        antes: (pagina) =>
          pagina.addInitScript((c) => (window.__configAtual = c), configDa(combinacoesDosEstados[0], ids)),
      });
      try {
        for (const c of combinacoesDosEstados) {
          const onde = `${estado} ${c.idioma} ${c.tamanho} ${c.formato} ${c.posicao}`;
          const config = configDa(c, ids);
          // Signed out: no account or profile in the options either.
          if (estado === 'vazio') config.opcoesWidgets = {};
          await mostrar(p, config);
          igual([...(await p.pagina.evaluate(idsNaFaixa))].sort(), [...ids].sort(), `ladrilhos na barra (${onde})`);
          for (const f of await p.pagina.evaluate(faltasDeEncaixe)) todas.push(`${onde}: ${descrever(f)}`);
          // While loading no tile leaves a gap where it will show.
          if (estado === 'carregando')
            for (const id of await p.pagina.evaluate(ladrilhosVazios))
              if (!ocultosAteResponder.includes(id))
                todas.push(`${onde}: id=${id} regra=ladrilho vazio enquanto carrega`);
          await p.pagina.screenshot({ path: join(pasta, `${onde.replaceAll(' ', '-')}.png`) });
        }
        igual(p.erros, [], `erros da página (${estado})`);
      } finally {
        await p.fechar();
      }
      if (todas.length)
        throw new Error(`${todas.length} faltas de encaixe (fotos em ${pasta}):\n        ${todas.join('\n        ')}`);
    });
  }

  caso('the layout check sees a tile too tall, a cut text and overlapping tiles, also while editing', async () => {
    const p = await abrir('tests/contexto/paginas/banco-encaixe.html?fixtures', {
      comandos,
      antes: (pagina) =>
        pagina.addInitScript((c) => (window.__configAtual = c), {
          ...configDa(combinacoes[0], ['sol', 'encaixe-alto', 'encaixe-cortado', 'encaixe-sobre']),
          opcoesWidgets: {},
        }),
    });
    const esperadas = [
      'encaixe-alto elemento fora do ladrilho',
      'encaixe-alto texto fora do ladrilho',
      'encaixe-cortado texto cortado',
      // The cut text runs on past the tile's edge under the box that hides it.
      'encaixe-cortado texto fora do ladrilho',
      'encaixe-sobre ladrilhos sobrepostos encaixe-cortado',
    ];
    const regras = async () =>
      [
        ...new Set(
          (await p.pagina.evaluate(faltasDeEncaixe)).map((f) => `${f.id} ${f.regra}${f.com ? ` ${f.com}` : ''}`),
        ),
      ].sort();
    try {
      await p.pagina.waitForSelector('#root .widgets > .widget-casca');
      const config = await p.pagina.evaluate(() => window.__configAtual);
      await mostrar(p, config);
      igual(await regras(), esperadas, 'faltas vistas');
      // The same faults inside the frames of edit mode.
      await editar(p, config);
      // There the cut text, running on past its tile, also passes under the remove button.
      igual(
        await regras(),
        [...esperadas, 'encaixe-cortado texto sob o botão de tirar'].sort(),
        'faltas vistas na edição',
      );
    } finally {
      await p.fechar();
    }
  });
}
