// The configuration state source: each view keeps its own copy, read once and then kept by events.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { invoke, listen } from '../ponte';
import type { Configuracao, ModoEsconder } from './tipos';

export type { Configuracao } from './tipos';

export const modosEsconder: readonly ModoEsconder[] = ['nunca', 'sempre', 'cobrindo'];

export function completarConfig(bruto: unknown): Configuracao | null {
  if (!bruto || typeof bruto !== 'object' || Array.isArray(bruto)) return null;
  const c = { ...(bruto as Configuracao) };
  if (c.boasVindasConcluida === undefined || c.boasVindasConcluida === null) {
    c.boasVindasConcluida = c.consentimentoRespondido === true;
  }
  return c;
}

export interface OpcoesSalvar {
  otimista?: boolean;
}

export type SalvarConfig = (registro: Configuracao, opcoes?: OpcoesSalvar) => Promise<void>;

export function useConfig(): [Configuracao | null, SalvarConfig] {
  const [valor, setValor] = useState<Configuracao | null>(null);
  const vivo = useRef(true);

  useEffect(() => {
    vivo.current = true;
    // Whichever arrives last, the reply or an event, is what the view keeps.
    const parar = listen('config', (p) => {
      const c = completarConfig(p);
      if (c && vivo.current) setValor(c);
    });
    invoke('ler_config').then(
      (r) => {
        const c = completarConfig(r);
        if (c && vivo.current) setValor(c);
      },
      () => {},
    );
    return () => {
      vivo.current = false;
      parar();
    };
  }, []);

  const tema = valor?.tema;
  const destaque = valor?.corDestaque;
  const temValor = valor !== null;
  useEffect(() => {
    if (!temValor) return;
    if (tema !== undefined) document.documentElement.setAttribute('data-tema', String(tema));
    document.documentElement.setAttribute('data-destaque', destaque === undefined ? 'windows' : String(destaque));
  }, [temValor, tema, destaque]);

  const salvar = useCallback<SalvarConfig>(async (registro, opcoes) => {
    const otimista = opcoes?.otimista ?? true;
    if (otimista) {
      setValor(completarConfig(registro));
      try {
        await invoke('salvar_config', { config: registro });
      } catch (e) {
        // The back end kept its record: show it again instead of the unsaved one.
        invoke('ler_config').then(
          (r) => {
            const c = completarConfig(r);
            if (c && vivo.current) setValor(c);
          },
          () => {},
        );
        throw e;
      }
      return;
    }
    await invoke('salvar_config', { config: registro });
    if (vivo.current) setValor(completarConfig(registro));
  }, []);

  return [valor, salvar];
}
