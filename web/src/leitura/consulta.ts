// Polling of one back-end command, and a short history of the polled values.
import { useEffect, useRef, useState } from 'preact/hooks';
import { registrarFalha } from '../log';
import { invokeComArgumentos, type ArgumentosDe, type NomeComando, type RespostaDe } from '../ponte';

export interface Consulta<T> {
  valor: T | null;
  setValor: (v: T | null) => void;
  lidoEm: number;
  atualizar: () => void;
}

/**
 * Polls `comando` every `periodo` ms. A failed read keeps the last value; `aoFalhar` hears each
 * failure (after it is logged) for a view that shows some errors as a state of their own.
 */
export function useConsulta<N extends NomeComando>(
  comando: N,
  args: ArgumentosDe<N>,
  periodo = 1000,
  aoFalhar?: (erro: unknown) => void,
): Consulta<RespostaDe<N>> {
  type T = RespostaDe<N>;
  const [valor, setValor] = useState<T | null>(null);
  const [lidoEm, setLidoEm] = useState(0);
  const chaveArgs = JSON.stringify(args);
  const pedir = useRef<() => void>(() => {});
  // The latest callback, so that a new closure on each render doesn't restart the polling.
  const falhou = useRef(aoFalhar);
  falhou.current = aoFalhar;

  useEffect(() => {
    let atual = true;
    let emVoo = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const a = JSON.parse(chaveArgs) as ArgumentosDe<N>;
    const registrar = registrarFalha('consulta', comando);
    const consultar = (pedido = false) => {
      if (emVoo) return;
      clearTimeout(timer);
      emVoo = true;
      invokeComArgumentos(comando, a)
        .then(
          (r) => {
            if (!atual) return;
            setValor(r);
            setLidoEm(Date.now());
          },
          // The value and its time stay; the failure goes to the log (once per text) and to the view.
          (erro: unknown) => {
            registrar(erro);
            if (atual) falhou.current?.(erro);
          },
        )
        .finally(() => {
          emVoo = false;
          if (!atual) return;
          // Regular polls fall on multiples of the period, so the bar's widgets answer in one frame
          // instead of one repaint each; a refresh asked for moves the next poll a whole period.
          timer = setTimeout(consultar, pedido ? periodo : periodo - (Date.now() % periodo));
        });
    };
    pedir.current = () => consultar(true);
    consultar();
    return () => {
      atual = false;
      clearTimeout(timer);
    };
  }, [comando, chaveArgs, periodo]);

  const atualizar = useRef(() => pedir.current()).current;
  return { valor, setValor, lidoEm, atualizar };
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
