// The configuration as a view sees it: the window's one copy (loja.ts), re-rendering on change.
import { useCallback, useEffect, useState } from 'preact/hooks';
import type { ErroDoComando } from '../ponte';
import { lojaDaJanela, type Opcoes } from './loja';
import type { Configuracao, ModoEsconder } from './tipos';

export type { Configuracao } from './tipos';
export { completarConfig } from './loja';

export const modosEsconder: readonly ModoEsconder[] = ['nunca', 'sempre', 'cobrindo'];

export interface OpcoesSalvar {
  otimista?: boolean;
}

export type SalvarConfig = (registro: Configuracao, opcoes?: OpcoesSalvar) => Promise<void>;

/** Re-renders the view whenever the window's record (or an option save's error) changes. */
function useLoja() {
  const loja = lojaDaJanela();
  const [, setVersao] = useState(0);
  const vista = loja.versao();
  useEffect(() => {
    const parar = loja.assinar(() => setVersao(loja.versao()));
    // A change between this render and the subscription would otherwise be missed.
    if (loja.versao() !== vista) setVersao(loja.versao());
    return parar;
    // The version seen at the first render is the one to compare with.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [loja]);
  return loja;
}

export function useConfig(): [Configuracao | null, SalvarConfig] {
  const loja = useLoja();
  const salvar = useCallback<SalvarConfig>(
    (registro, opcoes) => loja.salvar(registro, opcoes?.otimista ?? true),
    [loja],
  );
  return [loja.valor(), salvar];
}

/** Saving members of one widget's options, and the error of the last failed save of that widget. */
export function useSalvarOpcoes(widget: string): {
  salvar: (mudancas: Opcoes, silencioso?: boolean) => Promise<void>;
  erro: ErroDoComando | null;
} {
  const loja = useLoja();
  const salvar = useCallback(
    (mudancas: Opcoes, silencioso?: boolean) => loja.salvarOpcoes(widget, mudancas, silencioso),
    [loja, widget],
  );
  return { salvar, erro: loja.erroOpcoes(widget) };
}
