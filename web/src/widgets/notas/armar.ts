import { useEffect, useRef, useState } from 'preact/hooks';

/** A two-press confirmation: the first press arms for `ms`, a second press within it acts. */
export function useArmar(ms: number): { armado: boolean; pressionar: (acao: () => void) => void } {
  const [armado, setArmado] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const armadoRef = useRef(false);

  const limpar = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  useEffect(() => limpar, []);

  const pressionar = (acao: () => void) => {
    limpar();
    if (armadoRef.current) {
      armadoRef.current = false;
      setArmado(false);
      acao();
      return;
    }
    armadoRef.current = true;
    setArmado(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      armadoRef.current = false;
      setArmado(false);
    }, ms);
  };

  return { armado, pressionar };
}
