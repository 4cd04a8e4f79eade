// Polling of one back-end command, and a short history of the polled values.
import { useEffect, useRef, useState } from 'preact/hooks';
import { invokeComArgumentos, type ArgumentosDe, type NomeComando, type RespostaDe } from '../ponte';

export interface Consulta<T> {
  valor: T | null;
  setValor: (v: T | null) => void;
  lidoEm: number;
  atualizar: () => void;
}

export function useConsulta<N extends NomeComando>(comando: N, args: ArgumentosDe<N>, periodo = 1000): Consulta<RespostaDe<N>> {
  type T = RespostaDe<N>;
  const [valor, setValor] = useState<T | null>(null);
  const [lidoEm, setLidoEm] = useState(0);
  const chaveArgs = JSON.stringify(args);
  const pedir = useRef<() => void>(() => {});

  useEffect(() => {
    let atual = true;
    let emVoo = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const a = JSON.parse(chaveArgs) as ArgumentosDe<N>;
    const consultar = () => {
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
          () => {},
        )
        .finally(() => {
          emVoo = false;
          if (atual) timer = setTimeout(consultar, periodo);
        });
    };
    pedir.current = consultar;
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
  const ref = useRef<{ lista: T[]; ultimo: unknown }>({ lista: [], ultimo: undefined });
  if (valor !== undefined && valor !== null && carimbo !== ref.current.ultimo) {
    ref.current = { lista: [...ref.current.lista, valor].slice(-n), ultimo: carimbo };
  }
  return ref.current.lista;
}
