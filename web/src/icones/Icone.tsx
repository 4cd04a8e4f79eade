// Named monochrome icons, drawn in the colour of the surrounding text.
import { tabelaIcones, type NomeIcone } from './tabela';

export type { NomeIcone } from './tabela';
export { tabelaIcones } from './tabela';

export interface PropsIcone {
  nome: NomeIcone;
  tamanho?: number;
  className?: string;
}

export function Icone({ nome, tamanho = 16, className }: PropsIcone) {
  const e = tabelaIcones[nome];
  return (
    <svg
      class={className ? `icone ${className}` : 'icone'}
      width={tamanho}
      height={tamanho}
      viewBox={e.caixa}
      fill="currentColor"
      aria-hidden="true"
      focusable="false"
    >
      {e.d.map((d, i) => (
        <path key={i} d={d} />
      ))}
    </svg>
  );
}

/** The two-tone product mark of the Start button. */
export function SimboloProduto({ tamanho = 20 }: { tamanho?: number }) {
  return (
    <svg class="simbolo" width={tamanho} height={tamanho} viewBox="0 0 48 48" aria-hidden="true" focusable="false">
      <path
        d="M7 19q5.5-9 11 0t11 0 11 0"
        fill="none"
        stroke="var(--simbolo)"
        stroke-width="6"
        stroke-linecap="round"
        stroke-linejoin="round"
      />
      <rect x="5" y="31" width="38" height="9" rx="4.5" fill="var(--simbolo)" />
    </svg>
  );
}
