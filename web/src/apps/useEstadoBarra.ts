// The pinned apps and open windows, as the back end last published them.
import { useEffect, useState } from 'preact/hooks';
import { registrarFalha } from '../log';
import { invoke, listen } from '../ponte';
import type { EstadoBarra } from './modelo';

export function lerEstadoBarra(v: unknown): EstadoBarra | null {
  if (!v || typeof v !== 'object') return null;
  const o = v as Partial<EstadoBarra>;
  return {
    fixados: Array.isArray(o.fixados) ? o.fixados : [],
    janelas: Array.isArray(o.janelas) ? o.janelas : [],
    falta: typeof o.falta === 'string' ? o.falta : null,
  };
}

export function useEstadoBarra(): EstadoBarra {
  const [estado, setEstado] = useState<EstadoBarra>({ fixados: [], janelas: [], falta: null });
  useEffect(() => {
    let vivo = true;
    let veioEvento = false;
    const parar = listen('estado-barra', (p) => {
      const e = lerEstadoBarra(p);
      if (e && vivo) {
        veioEvento = true;
        setEstado(e);
      }
    });
    invoke('estado_barra').then(
      (r) => {
        const e = lerEstadoBarra(r);
        // An event is newer than the reply to a question asked before it.
        if (e && vivo && !veioEvento) setEstado(e);
      },
      registrarFalha('apps', 'estado_barra'),
    );
    return () => {
      vivo = false;
      parar();
    };
  }, []);
  return estado;
}
