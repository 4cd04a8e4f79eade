// Actions started from a tile or a panel whose failure stays on screen where the user acted.
import type { ComponentChildren } from 'preact';
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { Icone } from '../icones/Icone';
import { mensagemDe, registrarFalha } from '../log';

export interface AcaoComFalha {
  /** The text of the last failure, until the action runs again. */
  falha: string | null;
  executar: (acao: () => unknown) => Promise<void>;
  /** Shows a failure told later (the action's work went on elsewhere), until the action runs again. */
  mostrarFalha: (texto: string) => void;
}

/** Runs actions; a failure is logged (once per text) and kept for the view to show. */
export function useAcaoComFalha(area: string, descricao: string): AcaoComFalha {
  const [falha, setFalha] = useState<string | null>(null);
  const vivo = useRef(true);
  useEffect(
    () => () => {
      vivo.current = false;
    },
    [],
  );
  const executar = (acao: () => unknown) => {
    setFalha(null);
    return Promise.resolve()
      .then(acao)
      .then(
        () => undefined,
        (e: unknown) => {
          registrarFalha(area, descricao)(e);
          if (vivo.current) setFalha(mensagemDe(e));
        },
      );
  };
  const mostrarFalha = useCallback((texto: string) => {
    if (vivo.current) setFalha(texto);
  }, []);
  return { falha, executar, mostrarFalha };
}

/** The mark a failed action leaves on its button: a warning sign, and its text read aloud once. */
export function MarcaFalha({ falha }: { falha: string | null }) {
  if (falha === null) return null;
  return (
    <>
      <span class="acao-falha" aria-hidden="true">
        <Icone nome="aviso" tamanho={12} />
      </span>
      <span role="alert" class="visualmente-oculto">
        {falha}
      </span>
    </>
  );
}

export interface PropsBotaoAcao {
  titulo: string;
  agir: () => unknown;
  /** Given: a switch showing this state. */
  ativo?: boolean;
  /** The button opens something: not announced as pressed. */
  abre?: boolean;
  className?: string;
  children?: ComponentChildren;
}

/** A tile-sized button. A failed action marks the tile and reads its text until the next press. */
export function BotaoAcao({ titulo, agir, ativo, abre, className, children }: PropsBotaoAcao) {
  const { falha, executar } = useAcaoComFalha('acao', titulo);
  const classes = ['widget-botao', 'acao', ativo && 'ativo', falha !== null && 'falhou', className]
    .filter(Boolean)
    .join(' ');
  return (
    <button
      type="button"
      class={classes}
      title={falha ?? titulo}
      aria-label={titulo}
      aria-pressed={ativo !== undefined && !abre ? ativo : undefined}
      onClick={() => void executar(agir)}
    >
      {children}
      <MarcaFalha falha={falha} />
    </button>
  );
}
