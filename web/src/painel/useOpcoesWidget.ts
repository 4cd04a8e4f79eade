// A widget's own options in the configuration: read merged, written at once or after a pause.
// Writes send only the changed members (`salvar_opcoes_widget`), which the back end merges into
// the stored options, so two windows changing different things never undo each other.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { lojaDaJanela } from '../config/loja';
import { useConfig } from '../config/useConfig';
import type { Configuracao } from '../config/tipos';
import { mensagemDe, registrarLog } from '../log';
import { invoke, type ErroDoComando } from '../ponte';
import { aoDescarregar } from '../ponte/descarga';
import type { TipoOpcoes } from '../registro/funcoes';

type Opcoes = Record<string, unknown>;

export interface OpcoesMudar {
  /** A failure is only logged: the widget's panel shows no error for it. */
  silencioso?: boolean;
}

export interface EstadoOpcoes<T extends object> {
  o: T;
  /** Shows the changes at once and saves them; true once saved, false when refused or not loaded. */
  mudar: (mudancas: Partial<T>, opcoes?: OpcoesMudar) => Promise<boolean>;
  mudarDepois: (mudancas: Partial<T>, atraso?: number) => void;
  pronto: boolean;
  /** The back end's refusal of the last failed save of these options, until one succeeds. */
  erro: ErroDoComando | null;
}

/** useOpcoesWidget with the family's typed options (registro/funcoes: tipoOpcoes). */
export function useOpcoes<O extends object>(tipo: TipoOpcoes<O>): EstadoOpcoes<O> {
  const e = useOpcoesWidget<Opcoes>(tipo.id, tipo.padrao as Opcoes);
  return { ...e, o: tipo.ler(e.o) };
}

function guardadas(config: Configuracao | null, id: string): Opcoes {
  const g = config?.opcoesWidgets?.[id];
  return g && typeof g === 'object' && !Array.isArray(g) ? g : {};
}

/** The most JSON text a report of unsaved changes carries; the back end refuses more. */
export const maiorRascunho = 2 * 1024 * 1024;
/** How long a change waits before it is reported: one report carries every change made meanwhile
 *  (each report holds all the unsaved members, a whole set of notes at most), so typing sends a
 *  few a second, not one per key. */
export const msEntreRascunhos = 250;
const rascunhosRecusados = new Set<string>();

/** Tells the back end what waits for its delayed save, as it changes: a page whose window goes
 *  before it could confirm that save (a busy machine) has it written by the back end. */
function informarRascunho(id: string, mudancas: Opcoes): void {
  if (JSON.stringify(mudancas).length > maiorRascunho) return;
  invoke('rascunho_opcoes_widget', { widget: id, mudancas }).catch((e: unknown) => {
    if (rascunhosRecusados.has(id)) return;
    rascunhosRecusados.add(id);
    registrarLog('config', 'aviso', `informar o que falta gravar de ${id}: ${mensagemDe(e)}`);
  });
}

export function useOpcoesWidget<T extends Opcoes>(id: string, padroes: T): EstadoOpcoes<T> {
  const [config] = useConfig();
  const loja = lojaDaJanela();
  const [, redesenhar] = useState(0);
  const pendentes = useRef<Opcoes | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const timerRascunho = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  // Changes still waiting for their delayed save are laid over the newest record.
  const base = { ...padroes, ...guardadas(config, id) };
  const o = pendentes.current ? { ...base, ...pendentes.current } : base;

  const enviar = useCallback(
    (mudancas: Opcoes, silencioso?: boolean): Promise<boolean> =>
      loja.salvarOpcoes(id, mudancas, silencioso).then(
        () => true,
        // The store has logged it and, unless silent, keeps it for the panel to show.
        () => false,
      ),
    [loja, id],
  );

  // Sends the report still waiting, if any.
  const informar = useCallback(() => {
    if (timerRascunho.current === undefined) return;
    clearTimeout(timerRascunho.current);
    timerRascunho.current = undefined;
    if (pendentes.current) informarRascunho(id, pendentes.current);
  }, [id]);

  const descarregar = useCallback((): Promise<boolean> => {
    clearTimeout(timer.current);
    timer.current = undefined;
    // The report goes out whole before the save: should the save's answer never come (the page
    // stopped, its window gone first), the back end still has every change to write.
    informar();
    const p = pendentes.current;
    pendentes.current = null;
    if (!p || !loja.valor()) return Promise.resolve(false);
    return enviar(p);
  }, [enviar, loja, informar]);

  const mudar = useCallback(
    (mudancas: Partial<T>, opcoes?: OpcoesMudar): Promise<boolean> => {
      if (!loja.valor()) return Promise.resolve(false);
      // An immediate save also carries whatever a delayed one was holding.
      const todas = { ...(pendentes.current ?? {}), ...mudancas };
      clearTimeout(timer.current);
      timer.current = undefined;
      pendentes.current = null;
      return enviar(todas, opcoes?.silencioso);
    },
    [enviar, loja],
  );

  const mudarDepois = useCallback(
    (mudancas: Partial<T>, atraso = 600) => {
      pendentes.current = { ...(pendentes.current ?? {}), ...mudancas };
      timerRascunho.current ??= setTimeout(informar, msEntreRascunhos);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => void descarregar(), atraso);
      redesenhar((n) => n + 1);
    },
    [descarregar, informar],
  );

  // Panels close when they lose focus, and the program may end at any moment: what was typed
  // in the last moments is written, not dropped. The shell waits for it before a window goes.
  useEffect(() => {
    const tirar = aoDescarregar(descarregar);
    const aoEsconder = () => {
      if (document.visibilityState === 'hidden') void descarregar();
    };
    const aoSair = () => void descarregar();
    document.addEventListener('visibilitychange', aoEsconder);
    window.addEventListener('pagehide', aoSair);
    return () => {
      tirar();
      document.removeEventListener('visibilitychange', aoEsconder);
      window.removeEventListener('pagehide', aoSair);
      void descarregar();
    };
  }, [descarregar]);

  return { o, mudar, mudarDepois, pronto: config !== null, erro: loja.erroOpcoes(id) };
}
