// Made-up figures for previews of widgets that need an account or a service.
import { formatoAtual, type ChaveTexto } from '../idioma';
import { traduzirNome, type ChaveNome } from './nomes';

export interface MetricaExemplo {
  chave: ChaveTexto | ChaveNome;
  valor: number;
  formato?: Intl.NumberFormatOptions;
}

const moeda = (c: string, d = 0): Intl.NumberFormatOptions => ({
  style: 'currency',
  currency: c,
  minimumFractionDigits: d,
  maximumFractionDigits: d,
});
const m = (chave: ChaveTexto | ChaveNome, valor: number, formato?: Intl.NumberFormatOptions): MetricaExemplo => ({
  chave,
  valor,
  formato,
});
const receita = (hoje: number, mes: number, c: string) => [
  m('negocios.totalHoje', hoje, moeda(c)),
  m('exemplos.receita30', mes, moeda(c)),
];
const porcento: Intl.NumberFormatOptions = { style: 'percent', maximumFractionDigits: 1 };

export const exemplosWidgets: Readonly<Record<string, MetricaExemplo[]>> = {
  'github-avisos': [m('exemplos.avisosNovos', 5)],
  'github-revisoes': [m('dev.paraRevisar', 3)],
  'github-contribuicoes': [m('exemplos.contribuicoesSemana', 14), m('exemplos.contribuicoesAno', 286)],
  'linear-tarefas': [m('exemplos.tarefasAbertas', 7), m('exemplos.emAndamento', 2)],
  'receita-stripe': receita(1240, 18720, 'BRL'),
  'receita-paddle': receita(285, 4290, 'USD'),
  'receita-polar': receita(120, 1840, 'USD'),
  'receita-gumroad': receita(95, 1235, 'USD'),
  'receita-lemonsqueezy': receita(160, 2390, 'USD'),
  'receita-dodo': receita(210, 3120, 'USD'),
  'receita-shopify': receita(860, 12900, 'BRL'),
  'receita-total': receita(3400, 51400, 'BRL'),
  'plausible-visitas': [m('exemplos.visitantesHoje', 128), m('exemplos.paginasHoje', 216)],
  'search-console': [m('oauth.cliques28', 482), m('exemplos.impressoes', 12400)],
  'supabase-projetos': [m('contas.detalhe.supabase', 3), m('exemplos.projetosNoAr', 3)],
  'resend-envios': [m('contas.detalhe.resend', 64), m('exemplos.entregues', 62)],
  'dub-cliques': [m('negocios.cliques24h', 86), m('exemplos.cliquesSemana', 510)],
  'youtube-inscritos': [
    m('negocios.inscritosRotulo', 1240),
    m('negocios.visualizacoes', 28400),
    m('negocios.videos', 18),
  ],
  instagram: [m('negocios.seguidoresRotulo', 842), m('negocios.posts', 36)],
  leetcode: [m('contas.detalhe.leetcode', 74), m('dev.facil', 48), m('dev.medio', 26)],
  'deepseek-saldo': [m('contas.detalhe.deepseek', 12.5, moeda('USD', 2))],
  'acoes-eua-lista': [
    m('exemplos.cotacao', 128.4, moeda('USD', 2)),
    m('exemplos.variacao', 0.012, { ...porcento, signDisplay: 'always' }),
  ],
  'papel-de-parede': [m('exemplos.fotosDisponiveis', 12)],
  gmail: [m('oauth.naoLidosCaixa', 8)],
  outlook: [m('oauth.naoLidosCaixa', 12)],
  x: [m('negocios.seguidoresRotulo', 520), m('negocios.posts', 68)],
  'mercado-pago': [m('mercadoPago.recebidoHoje', 640, moeda('BRL')), m('exemplos.pagamentosAprovados', 8)],
  'mercado-livre': [m('mercadoLivre.vendasHoje', 780, moeda('BRL')), m('exemplos.pedidosPagos', 6)],
};

/** Used only while the widget is not on the bar; on the bar its live tile shows. */
export const exemplosForaDaBarra: Readonly<Record<string, MetricaExemplo[]>> = {
  'ia-claude': [m('ia.sessao', 0.42, porcento)],
  'ia-codex': [m('ia.sessao', 0.28, porcento)],
  notificacoes: [m('widget.notificacoes.nome', 5)],
  whatsapp: [m('widget.notificacoes.nome', 3)],
};

const temChave = (t: Readonly<Record<string, MetricaExemplo[]>>, id: string) =>
  Object.prototype.hasOwnProperty.call(t, id);

export function exemploDoWidget(id: string, naBarra: boolean): MetricaExemplo[] | null {
  if (!naBarra && temChave(exemplosForaDaBarra, id)) return exemplosForaDaBarra[id];
  return temChave(exemplosWidgets, id) ? exemplosWidgets[id] : null;
}

export function formatarMetrica(x: MetricaExemplo): string {
  return new Intl.NumberFormat(formatoAtual(), x.formato).format(x.valor);
}

export const rotuloMetrica = (x: MetricaExemplo): string => traduzirNome(x.chave);
