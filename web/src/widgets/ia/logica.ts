// What the two AI usage widgets derive from an `ia_uso` reply: the windows in force, level
// classes, state texts, reset texts and the weekly chart with its projection.
import {
  formatarData,
  formatarHora,
  formatarPorcento,
  formatoAtual,
  semanaCurta,
  semanaLonga,
  type Registro,
} from '../base';
import { t, type ChaveTexto } from './textos';

export type ServicoIa = 'claude' | 'codex';

export interface DescritorIa {
  id: 'ia-claude' | 'ia-codex';
  chave: ServicoIa;
  marca: 'claude' | 'openai';
  nome: string;
  nomeCompleto: string;
}

export const descritorClaude: DescritorIa = {
  id: 'ia-claude',
  chave: 'claude',
  marca: 'claude',
  nome: 'Claude',
  nomeCompleto: 'Claude Code',
};
export const descritorCodex: DescritorIa = {
  id: 'ia-codex',
  chave: 'codex',
  marca: 'openai',
  nome: 'Codex',
  nomeCompleto: 'Codex',
};

/** A window as read: its percentage is null when the source gave no finite number. */
export type JanelaLida = Registro<'JanelaIa'>;
/** A window as shown. */
export interface Janela {
  pct: number;
  zeraEm: number | null;
}
export type LeituraIa = Registro<'LeituraIa'>;
export type ModeloIa = Registro<'ModeloIa'>;
export type Assinatura = Registro<'Assinatura'>;
export type ExtraClaude = Registro<'ExtraClaude'>;
export type LeituraSemana = Registro<'LeituraSemana'>;
/** A point of the weekly chart. */
export interface PontoSemana {
  em: number;
  pct: number;
}
/** The `ia_uso` reply. */
export type UsoIa = Registro<'UsoIa'>;
export type ErroClaude = NonNullable<UsoIa['claudeErro']>;
export type Motivo = NonNullable<UsoIa['claudeMotivo']>;

// Time of the last user input, for the idle flag of the periodic read.
let ultimaEntrada = Date.now();
if (typeof window !== 'undefined') {
  const marcar = () => {
    ultimaEntrada = Date.now();
  };
  for (const evento of ['pointermove', 'pointerdown', 'keydown', 'wheel']) {
    window.addEventListener(evento, marcar, { capture: true, passive: true });
  }
}

/** True after a minute without input: the back end then spaces its fetches further. */
export function parado(agora = Date.now()): boolean {
  return agora - ultimaEntrada >= 60_000;
}

/** A window whose reset has passed counts as reset until the next reply; one without a percentage
 *  is not shown. */
export function janelaVigente(j: JanelaLida | null | undefined, agora: number): Janela | null {
  if (!j || j.pct === null) return null;
  if (j.zeraEm !== null && j.zeraEm !== undefined && j.zeraEm * 1000 <= agora) return { pct: 0, zeraEm: null };
  return { pct: j.pct, zeraEm: j.zeraEm };
}

export interface VistaIa {
  limites: LeituraIa | null;
  cinco: Janela | null;
  semana: Janela | null;
  motivo: Motivo | null;
}

export function vistaIa(d: DescritorIa, r: UsoIa | null | undefined, agora: number): VistaIa {
  const limites = r?.[d.chave] ?? null;
  return {
    limites,
    cinco: janelaVigente(limites?.cincoHoras, agora),
    semana: janelaVigente(limites?.semana, agora),
    motivo: (d.chave === 'claude' ? r?.claudeMotivo : r?.codexMotivo) ?? null,
  };
}

export function classeNivel(pct: number): 'alerta' | 'aviso' | '' {
  if (pct > 90) return 'alerta';
  if (pct > 75) return 'aviso';
  return '';
}

export const textoPct = (pct: number): string => formatarPorcento(pct);

export const pctDaBarra = (pct: number): number => Math.round(Math.min(100, Math.max(0, pct)));

export interface TextosEstado {
  curto: string;
  guia: string;
}

/**
 * The short state text and guidance, from the first of: the Claude fetch error, a failed read
 * in the page (`erroPagina`), the reason.
 */
export function textosEstado(
  d: DescritorIa,
  r: UsoIa | null | undefined,
  erroPagina: boolean,
  agora: number,
): TextosEstado {
  const claude = d.chave === 'claude';
  const doErro = claude ? (r?.claudeErro ?? null) : null;
  const chave: string | null = doErro ?? (erroPagina ? 'leitura' : null) ?? vistaIa(d, r, agora).motivo;
  const semSessao: ChaveTexto = claude ? 'ia.claudeSemSessao' : 'ia.codexSemSessao';
  switch (chave) {
    case 'muitas-consultas': {
      const tentar = r?.claudeTentarEm;
      const m = tentar === null || tentar === undefined ? 0 : Math.ceil((tentar - agora) / 60_000);
      return { curto: t('ia.muitasConsultas'), guia: m > 0 ? t('ia.tentarEmMin', { m }) : t('ia.tentandoDeNovo') };
    }
    case 'login-ausente':
      return { curto: t('ia.semLogin'), guia: t('ia.entreClaude') };
    case 'login-expirado':
      return { curto: t('ia.loginExpirado'), guia: t('ia.renoveClaude') };
    case 'arquivo-ilegivel':
      return { curto: t('ia.arquivoIlegivel'), guia: doErro ? t('ia.entreClaude') : t('ia.semDadoArquivo') };
    case 'leitura':
      return { curto: t('ia.leituraIndisponivel'), guia: t('ia.erroLer') };
    case 'ausente':
      return claude
        ? { curto: t('ia.semLogin'), guia: t(semSessao) }
        : { curto: t('ia.naoInstalado'), guia: t('ia.codexAusente') };
    case 'desligado':
      return claude
        ? { curto: t('ia.semLogin'), guia: t(semSessao) }
        : { curto: t('ia.aguardando'), guia: t(semSessao) };
    case 'sem-sessao':
      return { curto: t('ia.aguardando'), guia: t(semSessao) };
    default: {
      let guia: string;
      if (!r) guia = t('ia.aguardandoUso');
      else if (claude) guia = r.claudeSemCredencial ? t('ia.fonteClaudeReserva') : t('ia.fonteClaude');
      else guia = t('ia.fonteCodex');
      return { curto: t('ia.aguardando'), guia };
    }
  }
}

/** Why a read brought no usage to show, or null when it brought some. */
export function porqueSemUso(d: DescritorIa, r: UsoIa, agora: number): string | null {
  const v = vistaIa(d, r, agora);
  if (v.cinco || v.semana) return null;
  if (d.chave === 'claude' && !r.claudeErro && v.motivo === 'ausente') return t('ia.claudeAusente');
  if (d.chave === 'claude' && !r.claudeErro && v.motivo === 'desligado') return t('ia.claudeDesligado');
  return textosEstado(d, r, false, agora).guia;
}

/** "2 h 5 min" or "3 min", never below one minute. */
export function tempoAte(zeraEm: number, agora: number): string {
  const n = Math.max(1, Math.round((zeraEm * 1000 - agora) / 60_000));
  const h = Math.floor(n / 60);
  const m = n % 60;
  return h > 0 ? t('ia.tempoHorasMin', { h, m }) : t('ia.tempoMin', { m });
}

/** The panel's reset subtitle: in how long within a day, else the weekday and time. */
export function textoZera(zeraEm: number, agora: number): string {
  const ms = zeraEm * 1000;
  if (ms - agora < 86_400_000) return t('ia.zeraEm', { quando: t('ia.emTempo', { tempo: tempoAte(zeraEm, agora) }) });
  return t('ia.zeraEm', { quando: t('ia.diaHora', { dia: semanaLonga(ms), hora: formatarHora(ms) }) });
}

/** The tile's reset note: the weekday for the week, the time of day for the session. */
export function notaZera(j: Janela | null, semanal: boolean): string | null {
  if (!j || j.zeraEm === null) return null;
  const ms = j.zeraEm * 1000;
  return semanal ? semanaCurta(ms) : formatarHora(ms);
}

export const statusAssinatura: Readonly<Record<string, ChaveTexto>> = {
  active: 'ia.statusAtiva',
  canceled: 'ia.statusCancelada',
  past_due: 'ia.statusPagamentoPendente',
  trialing: 'ia.statusAvaliacao',
  incomplete: 'ia.statusIncompleta',
  incomplete_expired: 'ia.statusIncompletaExpirada',
  unpaid: 'ia.statusNaoPaga',
  paused: 'ia.statusPausada',
};

export function textoStatus(s: string): string {
  const chave = Object.prototype.hasOwnProperty.call(statusAssinatura, s) ? statusAssinatura[s] : undefined;
  return chave ? t(chave) : s;
}

/** A long local date, or the text itself when it is no date. */
export function textoDesde(s: string): string {
  const ms = Date.parse(s);
  if (Number.isNaN(ms)) return s;
  return formatarData({ day: 'numeric', month: 'long', year: 'numeric' }).format(ms);
}

export function numeroExtra(x: number): string {
  return new Intl.NumberFormat(formatoAtual(), { maximumFractionDigits: 2 }).format(x);
}

// Weekly chart: an image 320 × 116, the week from x 30 to 308, 0–100 % from y 92 up to y 20.
export const larguraGrafico = 320;
export const alturaGrafico = 116;
const semanaS = 604_800;
export const xDoGrafico = (em: number, zera: number): number => 30 + ((em - (zera - semanaS)) / semanaS) * 278;
export const yDoGrafico = (pct: number): number => 92 - Math.min(100, Math.max(0, pct)) * 0.72;

export interface Grafico {
  pontos: PontoSemana[];
  /** Projected percentage at the reset, with the line's end; null without a projection. */
  projecao: { pct: number; de: PontoSemana } | null;
  inicio: number;
  zera: number;
}

export function graficoSemana(
  historico: LeituraSemana[] | null | undefined,
  zera: number | null | undefined,
): Grafico | null {
  if (zera === null || zera === undefined) return null;
  const pontos = (historico ?? [])
    .filter((p): p is PontoSemana => p.pct !== null && p.em >= zera - semanaS && p.em <= zera)
    .sort((a, b) => a.em - b.em);
  if (pontos.length === 0) return null;
  let projecao: Grafico['projecao'] = null;
  if (pontos.length >= 2) {
    const f = pontos[0];
    const u = pontos[pontos.length - 1];
    if (u.em - f.em > 0) projecao = { pct: u.pct + ((u.pct - f.pct) / (u.em - f.em)) * (zera - u.em), de: u };
  }
  return { pontos, projecao, inicio: zera - semanaS, zera };
}
