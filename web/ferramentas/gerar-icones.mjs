// Builds web/src/icones/tabela.ts and web/src/painel/marcas-tabela.ts from two icon packages
// (Fluent UI System Icons, MIT; Simple Icons, CC0) so the page ships path data only.
// Run: node web/ferramentas/gerar-icones.mjs   (--verificar: only check the committed tables)
import { readFileSync, writeFileSync, renameSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const aqui = dirname(fileURLToPath(import.meta.url));
const src = join(aqui, '..', 'src');
const pastaFluent = join(dirname(require.resolve('@fluentui/svg-icons/package.json')), 'icons');

// name -> [fluent icon, size, style]
const icones = [
  ['bateria', 'battery_5', 20, 'regular'],
  ['plugueEnergia', 'plug_connected', 20, 'regular'],
  ['configuracoes', 'settings', 20, 'regular'],
  ['dinheiro', 'money', 20, 'regular'],
  ['tendencia', 'arrow_trending_lines', 20, 'regular'],
  ['feriado', 'calendar_star', 20, 'regular'],
  ['agenda', 'calendar_agenda', 20, 'regular'],
  ['calendario', 'calendar_ltr', 20, 'regular'],
  ['sol', 'weather_sunny', 20, 'regular'],
  ['lua', 'weather_moon', 20, 'regular'],
  ['poucasNuvensDia', 'weather_partly_cloudy_day', 20, 'regular'],
  ['poucasNuvensNoite', 'weather_partly_cloudy_night', 20, 'regular'],
  ['nublado', 'weather_cloudy', 20, 'regular'],
  ['neblina', 'weather_fog', 20, 'regular'],
  ['chuva', 'weather_rain', 20, 'regular'],
  ['pancadas', 'weather_rain_showers_day', 20, 'regular'],
  ['trovoada', 'weather_thunderstorm', 20, 'regular'],
  ['neve', 'weather_snow', 20, 'regular'],
  ['carteira', 'wallet', 20, 'regular'],
  ['sacola', 'shopping_bag', 20, 'regular'],
  ['cadeado', 'lock_closed', 20, 'regular'],
  ['ia', 'bot', 20, 'regular'],
  ['aviso', 'warning', 20, 'regular'],
  ['subiu', 'arrow_trending', 16, 'regular'],
  ['caiu', 'arrow_trending_down', 16, 'regular'],
  ['esquerda', 'chevron_left', 20, 'regular'],
  ['direita', 'chevron_right', 20, 'regular'],
  ['cpu', 'developer_board', 20, 'regular'],
  ['memoria', 'ram', 16, 'regular'],
  ['carregando', 'battery_charge', 20, 'regular'],
  ['tomada', 'plug_disconnected', 20, 'regular'],
  ['som', 'speaker_2', 20, 'regular'],
  ['fone', 'headphones', 20, 'regular'],
  ['somBaixo', 'speaker_1', 20, 'regular'],
  ['somMinimo', 'speaker_0', 20, 'regular'],
  ['mudo', 'speaker_mute', 20, 'regular'],
  ['tocar', 'play', 20, 'regular'],
  ['pausar', 'pause', 20, 'regular'],
  ['proxima', 'next', 20, 'regular'],
  ['anterior', 'previous', 20, 'regular'],
  ['musica', 'music_note_2', 20, 'regular'],
  ['baixa', 'arrow_download', 20, 'regular'],
  ['sobe', 'arrow_upload', 20, 'regular'],
  ['foco', 'target', 20, 'regular'],
  ['medidor', 'gauge', 20, 'regular'],
  ['fechar', 'dismiss', 20, 'regular'],
  ['novaJanela', 'window_new', 20, 'regular'],
  ['mais', 'add', 20, 'regular'],
  ['editar', 'edit', 20, 'regular'],
  ['concluido', 'checkmark', 20, 'regular'],
  ['wifi', 'wifi_1', 20, 'regular'],
  ['wifiDesligado', 'wifi_off', 20, 'regular'],
  ['bluetooth', 'bluetooth', 20, 'regular'],
  ['bluetoothDesligado', 'bluetooth_disabled', 20, 'regular'],
  ['globo', 'globe', 20, 'regular'],
  ['relogio', 'clock', 20, 'regular'],
  ['ampulheta', 'hourglass', 20, 'regular'],
  ['cronometro', 'timer', 20, 'regular'],
  ['tarefa', 'task_list_ltr', 20, 'regular'],
  ['nota', 'note', 20, 'regular'],
  ['pasta', 'folder', 20, 'regular'],
  ['documento', 'document', 20, 'regular'],
  ['fixar', 'pin', 20, 'regular'],
  ['desafixar', 'pin_off', 20, 'regular'],
  ['lixeira', 'delete', 20, 'regular'],
  ['disco', 'hard_drive', 20, 'regular'],
  ['captura', 'screenshot', 20, 'regular'],
  ['busca', 'search', 20, 'regular'],
  ['microfone', 'mic', 20, 'regular'],
  ['microfoneMudo', 'mic_off', 20, 'regular'],
  ['cafe', 'drink_coffee', 20, 'regular'],
  ['tema', 'dark_theme', 20, 'regular'],
  ['areaDeTrabalho', 'desktop', 20, 'regular'],
  ['teclado', 'keyboard', 20, 'regular'],
  ['processos', 'apps_list', 20, 'regular'],
  ['cambio', 'arrow_swap', 20, 'regular'],
  ['porDoSol', 'weather_sunny_low', 20, 'regular'],
  ['gota', 'drop', 20, 'regular'],
  ['vento', 'weather_squalls', 20, 'regular'],
  ['progresso', 'data_bar_horizontal', 20, 'regular'],
  ['widgets', 'apps', 20, 'regular'],
  ['sair', 'sign_out', 20, 'regular'],
  ['linhaDoTempo', 'timeline', 20, 'regular'],
  ['parar', 'stop', 20, 'regular'],
  ['recomecar', 'arrow_counterclockwise', 20, 'regular'],
  ['terra', 'earth', 20, 'regular'],
  ['calculadora', 'calculator', 20, 'regular'],
  ['cafeCheio', 'drink_coffee', 20, 'filled'],
  ['luaCheia', 'weather_moon', 20, 'filled'],
  ['appsCheios', 'apps', 20, 'filled'],
  ['wifiCheio', 'wifi_1', 20, 'filled'],
  ['bluetoothCheio', 'bluetooth', 20, 'filled'],
  ['video', 'video', 20, 'regular'],
  ['camera', 'camera', 20, 'regular'],
  ['cameraCheia', 'camera', 20, 'filled'],
  ['cameraDesligada', 'camera_off', 20, 'regular'],
  ['microfoneCheio', 'mic', 20, 'filled'],
  ['linkExterno', 'open', 20, 'regular'],
  ['olho', 'eye', 20, 'regular'],
  ['olhoFechado', 'eye_off', 20, 'regular'],
  ['elo', 'link', 20, 'regular'],
  ['email', 'mail', 20, 'regular'],
  ['cartaoCredito', 'payment', 20, 'regular'],
  ['graficos', 'data_histogram', 20, 'regular'],
  ['sino', 'alert', 20, 'regular'],
  ['sinoCheio', 'alert', 20, 'filled'],
  ['sinoDesligado', 'alert_off', 20, 'regular'],
  ['aviao', 'airplane', 20, 'regular'],
  ['aviaoCheio', 'airplane', 20, 'filled'],
  ['folha', 'leaf_one', 20, 'regular'],
  ['folhaCheia', 'leaf_one', 20, 'filled'],
  ['roteador', 'router', 20, 'regular'],
  ['terminal', 'window_console', 20, 'regular'],
  ['conversa', 'chat', 20, 'regular'],
];

// mark key -> Simple Icons slug (null: no drawing; the caller falls back to the icon)
const marcas = [
  ['dodo', null],
  ['deepseek', null],
  ['github', 'github'],
  ['gmail', 'gmail'],
  ['gumroad', 'gumroad'],
  ['instagram', 'instagram'],
  ['leetcode', 'leetcode'],
  ['lemonsqueezy', 'lemonsqueezy'],
  ['linear', 'linear'],
  ['paddle', 'paddle'],
  ['plausible', 'plausibleanalytics'],
  ['resend', 'resend'],
  ['search-console', 'googlesearchconsole'],
  ['shopify', 'shopify'],
  ['stripe', 'stripe'],
  ['supabase', 'supabase'],
  ['unsplash', 'unsplash'],
  ['whatsapp', 'whatsapp'],
  ['x', 'x'],
  ['youtube', 'youtube'],
];
const marcasIA = [
  ['claude', 'claude', '#D97757'],
  ['openai', 'openai', '#412991'],
];

function caminhos(svg, arquivo) {
  if (/<(circle|rect|ellipse|line|polyline|polygon)\b/.test(svg) || /stroke=/.test(svg)) {
    throw new Error(`${arquivo}: only filled paths are accepted`);
  }
  const d = [...svg.matchAll(/<path\b[^>]*\sd="([^"]+)"/g)].map((m) => m[1]);
  if (!d.length) throw new Error(`${arquivo}: no path`);
  // One filled path per icon: the sub-paths keep their own winding, so the picture is unchanged.
  return d.join('');
}

const verificar = process.argv.includes('--verificar');
const diferentes = [];

function escrever(caminho, texto) {
  if (verificar) {
    if (readFileSync(caminho, 'utf8') !== texto) diferentes.push(caminho);
    return;
  }
  const tmp = caminho + '.tmp';
  writeFileSync(tmp, texto);
  renameSync(tmp, caminho);
}

const linhas = icones.map(([nome, fluent, lado, estilo]) => {
  const arquivo = `${fluent}_${lado}_${estilo}.svg`;
  const d = caminhos(readFileSync(join(pastaFluent, arquivo), 'utf8'), arquivo);
  return `  ${nome}: { caixa: '0 0 ${lado} ${lado}', d: [${JSON.stringify(d)}] },`;
});

escrever(
  join(src, 'icones', 'tabela.ts'),
  `// Generated by web/ferramentas/gerar-icones.mjs from Fluent UI System Icons (MIT). Do not edit.
export interface EntradaIcone {
  caixa: string;
  d: readonly string[];
}

export const tabelaIcones = {
${linhas.join('\n')}
} as const satisfies Record<string, EntradaIcone>;

export type NomeIcone = keyof typeof tabelaIcones;
`,
);

const si = await import('simple-icons');
const porSlug = new Map(
  Object.values(si)
    .filter((x) => x && typeof x === 'object' && 'slug' in x)
    .map((x) => [x.slug, x]),
);
const linhasMarcas = marcas
  .map(([chave, slug]) => {
    const m = slug ? porSlug.get(slug) : null;
    return m ? `  ${JSON.stringify(chave)}: ${JSON.stringify(m.path)},` : null;
  })
  .filter(Boolean);
const linhasIA = marcasIA.map(([chave, slug, cor]) => {
  const m = porSlug.get(slug);
  return `  ${chave}: { cor: '${cor}', path: ${JSON.stringify(m ? m.path : '')} },`;
});

escrever(
  join(src, 'painel', 'marcas-tabela.ts'),
  `// Generated by web/ferramentas/gerar-icones.mjs from Simple Icons (CC0). Do not edit.
// Trademarks belong to their owners; a service without a drawing falls back to the widget's icon.
export const tabelaMarcas: Readonly<Record<string, string>> = {
${linhasMarcas.join('\n')}
};

export const marcasIA = {
${linhasIA.join('\n')}
} as const;

export type ServicoIA = keyof typeof marcasIA;
`,
);
if (diferentes.length) {
  console.error(`desatualizados: ${diferentes.join(', ')}`);
  process.exit(1);
}
console.log(`ícones: ${linhas.length}, marcas: ${linhasMarcas.length}`);
