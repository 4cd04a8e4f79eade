// A panel button that runs a quick Windows action and shows a refusal under itself; one nothing on this
// system serves is disabled and says so there.
import type { ComponentChildren } from 'preact';
import { useAcaoComFalha } from '../ladrilho/acao';
import { acaoWindows, textoIndisponivel, useAcaoDisponivel } from '../ladrilho/disponiveis';

export function BotaoAcaoWindows({ qual, children }: { qual: string; children?: ComponentChildren }) {
  const { falha, executar } = useAcaoComFalha('acao_windows', `acao_windows ${qual}`);
  const disponivel = useAcaoDisponivel(qual);
  const aviso = disponivel ? falha : textoIndisponivel();
  return (
    <div class="painel-acao">
      <button
        type="button"
        class="widget-botao-texto"
        disabled={!disponivel}
        onClick={() => void executar(() => acaoWindows(qual))}
      >
        {children}
      </button>
      {aviso !== null && (
        <p role={disponivel ? 'alert' : undefined} class="erro painel-erro">
          {aviso}
        </p>
      )}
    </div>
  );
}
