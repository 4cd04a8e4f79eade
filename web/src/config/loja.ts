// The window's one copy of the configuration: read once, kept by the "config" event, and the
// saves that change it. Every view of the window shares it (see useConfig).
import { traduzir } from '../idioma';
import { mensagemDe, registrarLog } from '../log';
import { ErroDoComando, invoke, listen } from '../ponte';
import { maiorConfigMiB } from '../ponte/contrato';
import { erroDaRejeicao } from '../ponte/erro';
import type { Configuracao } from './tipos';

export function completarConfig(bruto: unknown): Configuracao | null {
  if (!bruto || typeof bruto !== 'object' || Array.isArray(bruto)) return null;
  const c = { ...(bruto as Configuracao) };
  if (c.boasVindasConcluida === undefined || c.boasVindasConcluida === null) {
    c.boasVindasConcluida = c.consentimentoRespondido === true;
  }
  return c;
}

export type Opcoes = Record<string, unknown>;

/** Why a save was refused: a record past what the settings file holds (a `limite`) in the page's
 *  language, else as the back end wrote it. */
export function motivoDeGravacao(e: unknown): string {
  const erro = erroDaRejeicao(e);
  return erro.tipo === 'limite' ? traduzir('painel.configGrandeDemais', { mib: maiorConfigMiB }) : erro.message;
}

/** A change shown before the back end confirmed it: a whole record, or members of one widget's options. */
type Pendente = { n: number; registro: Configuracao } | { n: number; widget: string; mudancas: Opcoes };

function aplicar(c: Configuracao, p: Pendente): Configuracao {
  if ('registro' in p) return p.registro;
  const ow = c.opcoesWidgets ?? {};
  const atuais = ow[p.widget];
  const base = atuais && typeof atuais === 'object' && !Array.isArray(atuais) ? atuais : {};
  return { ...c, opcoesWidgets: { ...ow, [p.widget]: { ...base, ...p.mudancas } } };
}

/** For a save whose failure the caller doesn't show: the store has logged it already. */
export function falhaJaRegistrada(): void {
  // Nothing more to do: the store logged the failure and shows the back end's record again.
}

export interface LojaConfig {
  /** The record as this window shows it: the back end's last word with the unconfirmed changes over it. */
  valor(): Configuracao | null;
  /** Settles when the first read has answered, with the record or with a failure (then the "config"
   *  event may still bring one). */
  readonly lida: Promise<void>;
  /** Grows at every change, so a view can tell it missed one. */
  versao(): number;
  assinar(f: () => void): () => void;
  /** Saves the whole record (`salvar_config`). Only the settings window and the bar's own pieces use it. */
  salvar(registro: Configuracao, otimista?: boolean): Promise<void>;
  /** Merges members into one widget's stored options (`salvar_opcoes_widget`), shown at once.
   *  A failure is logged; unless `silencioso`, it is also kept for the window to show. */
  salvarOpcoes(widget: string, mudancas: Opcoes, silencioso?: boolean): Promise<void>;
  /** The back end's refusal of the last failed option save of that widget (its text and kind),
   *  until one succeeds. */
  erroOpcoes(widget: string): ErroDoComando | null;
}

export function criarLojaConfig(): LojaConfig {
  let base: Configuracao | null = null;
  let pendentes: Pendente[] = [];
  let mostrado: Configuracao | null = null;
  let n = 0;
  let versao = 0;
  const erros = new Map<string, ErroDoComando>();
  const assinantes = new Set<() => void>();

  const publicar = () => {
    mostrado = base && pendentes.reduce(aplicar, base);
    versao++;
    aplicarTema(mostrado);
    for (const f of [...assinantes]) f();
  };
  const receber = (bruto: unknown) => {
    const c = completarConfig(bruto);
    if (!c) return;
    base = c;
    publicar();
  };
  // Whichever arrives last, the reply or an event, is the back end's word.
  listen('config', receber);
  const lida = invoke('ler_config').then(receber, (e: unknown) =>
    registrarLog('config', 'aviso', `ler_config: ${mensagemDe(e)}`),
  );

  const tirar = (p: Pendente) => {
    pendentes = pendentes.filter((x) => x !== p);
  };

  return {
    valor: () => mostrado,
    lida,
    versao: () => versao,
    assinar(f) {
      assinantes.add(f);
      return () => assinantes.delete(f);
    },
    async salvar(registro, otimista = true) {
      if (!otimista) {
        await invoke('salvar_config', { config: registro }).catch((e: unknown) => {
          registrarLog('config', 'aviso', `salvar_config: ${mensagemDe(e)}`);
          throw e;
        });
        base = completarConfig(registro);
        publicar();
        return;
      }
      const p: Pendente = { n: ++n, registro };
      pendentes.push(p);
      publicar();
      try {
        await invoke('salvar_config', { config: registro });
        base = completarConfig(registro);
      } catch (e) {
        registrarLog('config', 'aviso', `salvar_config: ${mensagemDe(e)}`);
        throw e;
      } finally {
        // A refused record goes away and the back end's one shows again.
        tirar(p);
        publicar();
      }
    },
    async salvarOpcoes(widget, mudancas, silencioso = false) {
      const p: Pendente = { n: ++n, widget, mudancas };
      pendentes.push(p);
      publicar();
      try {
        await invoke('salvar_opcoes_widget', { widget, mudancas });
        // The reply comes after the back end's own event; this only covers a missing event.
        if (base) base = aplicar(base, p);
        erros.delete(widget);
      } catch (e) {
        const recusa = erroDaRejeicao(e);
        if (!silencioso) erros.set(widget, recusa);
        registrarLog('config', 'aviso', `salvar as opções de ${widget}: ${recusa.message}`);
        throw e;
      } finally {
        tirar(p);
        publicar();
      }
    },
    erroOpcoes: (widget) => erros.get(widget) ?? null,
  };
}

function aplicarTema(c: Configuracao | null): void {
  if (!c || typeof document === 'undefined') return;
  const raiz = document.documentElement;
  if (c.tema !== undefined) raiz.setAttribute('data-tema', String(c.tema));
  raiz.setAttribute('data-destaque', c.corDestaque === undefined ? 'windows' : String(c.corDestaque));
}

let daJanela: LojaConfig | null = null;

/** The page runs in one window, so one store serves the page; it starts at first use. */
export function lojaDaJanela(): LojaConfig {
  daJanela ??= criarLojaConfig();
  return daJanela;
}

/** For tests: the next use starts a new store against the bridge installed by then. */
export function esquecerLojaDaJanela(): void {
  daJanela = null;
}
