// The pieces nearly every panel body is made of.
import type { ComponentChildren } from 'preact';
import { useId } from 'preact/hooks';
import { Icone, type NomeIcone } from '../icones/Icone';
import { traduzir } from '../idioma';
import { Ladrilho } from '../ladrilho/primitivas';
import { MarcaServico } from './marcas';

export function SecaoPainel({
  titulo,
  grupoDeRadios,
  className,
  children,
}: {
  titulo?: ComponentChildren;
  grupoDeRadios?: boolean;
  /** A widget's own class for the section, under which its styles sit. */
  className?: string;
  children?: ComponentChildren;
}) {
  const id = `s${useId()}`;
  const temTitulo = titulo !== undefined && titulo !== null;
  return (
    <section
      class={className ? `painel-secao ${className}` : 'painel-secao'}
      aria-labelledby={temTitulo ? id : undefined}
    >
      {temTitulo && (
        <h2 class="painel-secao-titulo" id={id}>
          {titulo}
        </h2>
      )}
      <div
        class="painel-linhas"
        role={grupoDeRadios ? 'radiogroup' : undefined}
        aria-labelledby={grupoDeRadios && temTitulo ? id : undefined}
      >
        {children}
      </div>
    </section>
  );
}

export interface PropsLinha {
  titulo: ComponentChildren;
  subtitulo?: ComponentChildren;
  icone?: ComponentChildren;
  valor?: ComponentChildren;
  como?: 'div' | 'label' | 'button';
  className?: string;
  [atributo: string]: unknown;
}

export function LinhaPainel({ titulo, subtitulo, icone, valor, como = 'div', className, ...resto }: PropsLinha) {
  // div, label or button: the row's attributes suit all three.
  const Elemento = como as 'div';
  return (
    <Elemento class={className ? `painel-linha ${className}` : 'painel-linha'} {...resto}>
      {icone}
      <span class="painel-linha-texto">
        <span class="painel-linha-titulo">{titulo}</span>
        {subtitulo !== undefined && subtitulo !== null && <span class="painel-linha-subtitulo">{subtitulo}</span>}
      </span>
      {valor !== undefined && <span class="painel-linha-valor">{valor}</span>}
    </Elemento>
  );
}

/** A row that turns one setting on and off: the whole row is the switch's label. */
export function LinhaInterruptor({
  titulo,
  subtitulo,
  ligado,
  mudar,
  disabled,
}: {
  titulo: ComponentChildren;
  subtitulo?: ComponentChildren;
  ligado: boolean;
  mudar: (ligado: boolean) => void;
  disabled?: boolean;
}) {
  return (
    <LinhaPainel
      como="label"
      titulo={titulo}
      subtitulo={subtitulo}
      valor={
        <input
          type="checkbox"
          role="switch"
          class="interruptor"
          checked={ligado}
          disabled={disabled}
          onChange={(e) => mudar(e.currentTarget.checked)}
        />
      }
    />
  );
}

export function ListaOpcoesPainel<V extends string>({
  valor,
  opcoes,
  mudar,
  rotulo,
  disabled,
}: {
  valor: V;
  opcoes: readonly { valor: V; titulo: string }[];
  mudar: (v: V) => void;
  rotulo: string;
  disabled?: boolean;
}) {
  return (
    <span class="painel-lista-opcoes">
      <select value={valor} aria-label={rotulo} disabled={disabled} onChange={(e) => mudar(e.currentTarget.value as V)}>
        {opcoes.map((o) => (
          <option key={o.valor} value={o.valor}>
            {o.titulo}
          </option>
        ))}
      </select>
      <Icone nome="direita" tamanho={16} />
    </span>
  );
}

export function LadrilhoConectar({
  id,
  nome,
  icone,
  acao,
  title,
}: {
  id: string;
  nome: ComponentChildren;
  icone: NomeIcone;
  acao?: string;
  title?: string;
}) {
  return (
    <Ladrilho
      className="conectar-ladrilho"
      icone={<MarcaServico id={id} icone={icone} />}
      rotulo={nome}
      title={title}
      valor={
        <span class="conectar-acao">
          <Icone nome="elo" tamanho={14} />
          {acao ?? traduzir('contas.conectar')}
        </span>
      }
    />
  );
}
