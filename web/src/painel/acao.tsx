// A panel button that runs a quick Windows action and shows a refusal under itself.
import type { ComponentChildren } from 'preact';
import { useAcaoComFalha } from '../ladrilho/acao';
import { invoke } from '../ponte';

export function BotaoAcaoWindows({ qual, children }: { qual: string; children?: ComponentChildren }) {
  const { falha, executar } = useAcaoComFalha('acao_windows', `acao_windows ${qual}`);
  return (
    <div class="painel-acao">
      <button
        type="button"
        class="widget-botao-texto"
        onClick={() => void executar(() => invoke('acao_windows', { qual }))}
      >
        {children}
      </button>
      {falha !== null && (
        <p role="alert" class="erro painel-erro">
          {falha}
        </p>
      )}
    </div>
  );
}
