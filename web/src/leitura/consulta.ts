// Polling of one back-end command, and a short history of the polled values.
import { useEffect, useRef, useState } from 'preact/hooks';
import { mensagemDe, registrarFalha } from '../log';
import {
  invokeComArgumentos,
  listen,
  type ArgumentosDe,
  type NomeComando,
  type NomeEvento,
  type RespostaDe,
  tipoDoComando,
  type TipoDeErro,
} from '../ponte';

// The last answer each query had in this window, so a view mounted again (a new language, edit
// mode) starts from it instead of an empty tile while its first answer is on the way.
const maximoLembrado = 128;
const ultimas = new Map<string, { valor: unknown; lidoEm: number }>();

function lembrar(chave: string, valor: unknown, lidoEm: number): void {
  ultimas.delete(chave);
  ultimas.set(chave, { valor, lidoEm });
  if (ultimas.size > maximoLembrado) ultimas.delete(ultimas.keys().next().value!);
}

/** Drops what the queries of this window remember (a test's fresh window). */
export function esquecerConsultas(): void {
  ultimas.clear();
}

export interface Consulta<T> {
  valor: T | null;
  setValor: (v: T | null) => void;
  /** A read has answered. */
  lido: boolean;
  /**
   * When the last read answered. A view that reads it renders again at every read; the others
   * only when the answer changed.
   */
  readonly lidoEm: number;
  /** The last read's failure, until a read succeeds. */
  falha: string | null;
  /** That failure's kind, for a view that shows some failures as a state of their own. */
  tipoDaFalha: TipoDeErro | null;
  atualizar: () => void;
}

/** The answer's text, to tell an unchanged one; none for binary answers, which always count as new. */
function textoDaResposta(r: unknown): string | undefined {
  if (r instanceof ArrayBuffer || ArrayBuffer.isView(r)) return undefined;
  try {
    return JSON.stringify(r);
  } catch {
    return undefined;
  }
}

/**
 * Instead of a period: the back end's event that tells when the answer may have changed (the
 * desktop announces it), so an idle desktop costs no read at all.
 */
export interface Aviso {
  aviso: NomeEvento;
  /** The event carries the answer itself: it is taken as a read, with no call to the back end. */
  comValor?: boolean;
}

interface EstadoDaConsulta<T> {
  valor: T | null;
  texto: string | undefined;
  lidoEm: number;
  usaLidoEm: boolean;
}

/** The query's value across renders; mounted anew, or asked with other arguments, what that query last had. */
function useEstadoDaConsulta<T>(chave: string) {
  const estado = useRef<EstadoDaConsulta<T> | null>(null);
  const chaveDoEstado = useRef<string | null>(null);
  if (estado.current === null || chaveDoEstado.current !== chave) {
    const u = ultimas.get(chave);
    if (estado.current === null || u) {
      const valor = (u?.valor ?? null) as T | null;
      estado.current = {
        valor,
        texto: u ? textoDaResposta(valor) : undefined,
        lidoEm: u?.lidoEm ?? 0,
        usaLidoEm: estado.current?.usaLidoEm ?? false,
      };
    }
    chaveDoEstado.current = chave;
  }
  return { estado: estado as { current: EstadoDaConsulta<T> }, chaveDoEstado };
}

interface Sondagem<N extends NomeComando> {
  comando: N;
  args: ArgumentosDe<N>;
  ms: number;
  aviso: NomeEvento | null;
  comValor: boolean;
  receber: (r: RespostaDe<N>) => void;
  /** A failed read, once logged. */
  falhar: (erro: unknown) => void;
}

/** Reads `comando` now and then as `useConsulta` says, until `parar`; `pedir` asks a read at once. */
function sondar<N extends NomeComando>(s: Sondagem<N>): { parar: () => void; pedir: () => void } {
  const { comando, ms, aviso } = s;
  let atual = true;
  let emVoo = false;
  // An answer carried by the event came while a read was on its way: that read's answer is older.
  let superado = false;
  // Announced while a read was on its way: that read may predate the change, so one more follows.
  let deNovo = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const registrar = registrarFalha('consulta', comando);
  const consultar = (pedido = false) => {
    if (emVoo) return;
    clearTimeout(timer);
    emVoo = true;
    superado = false;
    invokeComArgumentos(comando, s.args)
      .then(
        (r) => {
          if (!atual || superado) return;
          s.receber(r);
        },
        // The value and its time stay; the failure goes to the log (once per text) and to the view.
        (erro: unknown) => {
          registrar(erro);
          if (!atual) return;
          s.falhar(erro);
        },
      )
      .finally(() => {
        emVoo = false;
        if (!atual) return;
        if (deNovo) {
          deNovo = false;
          consultar(true);
          return;
        }
        if (aviso) return;
        // Regular polls fall on multiples of the period, so the bar's widgets answer in one frame
        // instead of one repaint each; a refresh asked for moves the next poll a whole period.
        timer = setTimeout(consultar, pedido ? ms : ms - (Date.now() % ms));
      });
  };
  const pararDeOuvir = aviso
    ? listen(aviso, (payload) => {
        if (s.comValor && payload !== null && payload !== undefined) {
          if (emVoo) superado = true;
          s.receber(payload as RespostaDe<N>);
        } else if (emVoo) deNovo = true;
        else consultar(true);
      })
    : undefined;
  consultar();
  return {
    parar: () => {
      atual = false;
      clearTimeout(timer);
      pararDeOuvir?.();
    },
    pedir: () => consultar(true),
  };
}

/**
 * Polls `comando` every `periodo` ms, or reads it again at each `periodo.aviso` event (or takes the
 * event's own answer, `comValor`). A failed read keeps the last value; `aoFalhar` hears each
 * failure (after it is logged) for a view that shows some errors as a state of their own. An
 * answer equal to the last keeps the same value and renders nothing, unless the view reads
 * `lidoEm`: a bar polls all day and most answers don't change.
 */
export function useConsulta<N extends NomeComando>(
  comando: N,
  args: ArgumentosDe<N>,
  periodo: number | Aviso = 1000,
  aoFalhar?: (erro: unknown) => void,
): Consulta<RespostaDe<N>> {
  type T = RespostaDe<N>;
  const [, renderizar] = useState(0);
  const [falha, setFalha] = useState<{ texto: string; tipo: TipoDeErro } | null>(null);
  const chaveArgs = JSON.stringify(args);
  const chave = `${comando}\n${chaveArgs}`;
  const { estado, chaveDoEstado } = useEstadoDaConsulta<T>(chave);
  const pedir = useRef<() => void>(() => {});
  // The latest callback, so that a new closure on each render doesn't restart the polling.
  const falhou = useRef(aoFalhar);
  falhou.current = aoFalhar;

  const ms = typeof periodo === 'number' ? periodo : 0;
  const aviso = typeof periodo === 'number' ? null : periodo.aviso;
  const comValor = typeof periodo !== 'number' && periodo.comValor === true;
  useEffect(() => {
    const receber = (r: T) => {
      setFalha(null);
      const e = estado.current;
      const texto = textoDaResposta(r);
      const mudou = e.lidoEm === 0 || texto === undefined || texto !== e.texto;
      e.lidoEm = Date.now();
      if (mudou) {
        e.valor = r;
        e.texto = texto;
      }
      lembrar(chave, e.valor, e.lidoEm);
      if (mudou || e.usaLidoEm) renderizar((n) => n + 1);
    };
    const falhar = (erro: unknown) => {
      const texto = mensagemDe(erro);
      const tipo = tipoDoComando(erro);
      // The same failure again renders nothing.
      setFalha((f) => (f?.texto === texto && f.tipo === tipo ? f : { texto, tipo }));
      falhou.current?.(erro);
    };
    const a = JSON.parse(chaveArgs) as ArgumentosDe<N>;
    const sondagem = sondar({ comando, args: a, ms, aviso, comValor, receber, falhar });
    pedir.current = sondagem.pedir;
    return sondagem.parar;
  }, [comando, chaveArgs, chave, ms, aviso, comValor, estado]);

  const atualizar = useRef(() => pedir.current()).current;
  const setValor = useRef((v: T | null) => {
    const e = estado.current;
    e.valor = v;
    e.texto = v === null ? undefined : textoDaResposta(v);
    if (v !== null && chaveDoEstado.current !== null) lembrar(chaveDoEstado.current, v, e.lidoEm);
    renderizar((n) => n + 1);
  }).current;
  const e = estado.current;
  return {
    valor: e.valor,
    setValor,
    lido: e.lidoEm > 0,
    get lidoEm() {
      e.usaLidoEm = true;
      return e.lidoEm;
    },
    falha: falha?.texto ?? null,
    tipoDaFalha: falha?.tipo ?? null,
    atualizar,
  };
}

/** The last n values, one per new stamp. */
export function historicoDeValores<T>(valor: T | null | undefined, carimbo: unknown, n = 30): T[] {
  // A hook under the name the rest of the design uses for it; its callers follow the rules of hooks.
  // eslint-disable-next-line react-hooks/rules-of-hooks
  const ref = useRef<{ lista: T[]; ultimo: unknown }>({ lista: [], ultimo: undefined });
  if (valor !== undefined && valor !== null && carimbo !== ref.current.ultimo) {
    ref.current = { lista: [...ref.current.lista, valor].slice(-n), ultimo: carimbo };
  }
  return ref.current.lista;
}
