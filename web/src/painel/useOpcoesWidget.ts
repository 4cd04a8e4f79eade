// A widget's own options in the configuration: read merged, written at once or after a pause.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { useConfig, type OpcoesSalvar } from '../config/useConfig';
import type { Configuracao } from '../config/tipos';

type Opcoes = Record<string, unknown>;

export interface EstadoOpcoes<T extends Opcoes> {
  o: T;
  mudar: (mudancas: Partial<T>, opcoes?: OpcoesSalvar) => Promise<void>;
  mudarDepois: (mudancas: Partial<T>, atraso?: number) => void;
  pronto: boolean;
}

function guardadas(config: Configuracao | null, id: string): Opcoes {
  const g = config?.opcoesWidgets?.[id];
  return g && typeof g === 'object' && !Array.isArray(g) ? g : {};
}

export function useOpcoesWidget<T extends Opcoes>(id: string, padroes: T): EstadoOpcoes<T> {
  const [config, salvar] = useConfig();
  const [, redesenhar] = useState(0);
  const pendentes = useRef<Opcoes | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  // Changes still waiting for their save are laid over the newest record, so neither side is lost.
  const base = { ...padroes, ...guardadas(config, id) } as T;
  const o = (pendentes.current ? { ...base, ...pendentes.current } : base) as T;

  const vivo = useRef({ config, salvar, padroes });
  vivo.current = { config, salvar, padroes };

  const gravar = useCallback(
    (novas: Opcoes, opcoes?: OpcoesSalvar): Promise<void> => {
      const c = vivo.current.config;
      if (!c) return Promise.resolve();
      const registro: Configuracao = { ...c, opcoesWidgets: { ...(c.opcoesWidgets ?? {}), [id]: novas } };
      return vivo.current.salvar(registro, opcoes);
    },
    [id],
  );

  const descarregar = useCallback((): Promise<void> => {
    clearTimeout(timer.current);
    timer.current = undefined;
    const p = pendentes.current;
    if (!p) return Promise.resolve();
    const c = vivo.current.config;
    pendentes.current = null;
    if (!c) return Promise.resolve();
    const novas = { ...vivo.current.padroes, ...guardadas(c, id), ...p };
    return gravar(novas);
  }, [gravar, id]);

  const mudar = useCallback(
    (mudancas: Partial<T>, opcoes?: OpcoesSalvar): Promise<void> => {
      const c = vivo.current.config;
      if (!c) return Promise.resolve();
      const novas = { ...vivo.current.padroes, ...guardadas(c, id), ...(pendentes.current ?? {}), ...mudancas };
      // An immediate save also carries whatever a delayed one was holding.
      clearTimeout(timer.current);
      timer.current = undefined;
      pendentes.current = null;
      return gravar(novas, opcoes);
    },
    [gravar, id],
  );

  const mudarDepois = useCallback(
    (mudancas: Partial<T>, atraso = 600) => {
      pendentes.current = { ...(pendentes.current ?? {}), ...mudancas };
      clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        descarregar().catch(() => {});
      }, atraso);
      redesenhar((n) => n + 1);
    },
    [descarregar],
  );

  // Panels close when they lose focus: what was typed in the last moments is written, not dropped.
  useEffect(() => {
    const aoEsconder = () => {
      if (document.visibilityState === 'hidden') descarregar().catch(() => {});
    };
    const aoSair = () => descarregar().catch(() => {});
    document.addEventListener('visibilitychange', aoEsconder);
    window.addEventListener('pagehide', aoSair);
    return () => {
      document.removeEventListener('visibilitychange', aoEsconder);
      window.removeEventListener('pagehide', aoSair);
      descarregar().catch(() => {});
    };
  }, [descarregar]);

  return { o, mudar, mudarDepois, pronto: config !== null };
}
