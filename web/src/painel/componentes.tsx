// Panel header and button, shared by the shell and the widgets' panel views.
import type { ComponentChildren, JSX } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import { Icone } from '../icones/Icone';
import { traduzir } from '../idioma';
import { invoke } from '../ponte';
import { registrarFalha } from '../log';

export type PropsBotaoPainel = {
  tipo?: 'secundario' | 'primario' | 'sutil';
  circular?: boolean;
  type?: 'button' | 'submit' | 'reset';
  className?: string;
  children?: ComponentChildren;
} & Omit<JSX.HTMLAttributes<HTMLButtonElement>, 'type' | 'className' | 'class'>;

export function BotaoPainel({
  tipo = 'secundario',
  circular,
  type = 'button',
  className,
  children,
  ...resto
}: PropsBotaoPainel) {
  const classes = ['painel-botao', `painel-botao-${tipo}`];
  if (circular) classes.push('painel-botao-circular');
  if (className) classes.push(className);
  return (
    <button type={type} class={classes.join(' ')} {...resto}>
      {children}
    </button>
  );
}

export interface PropsCabecalhoPainel {
  titulo: string;
  icone: ComponentChildren;
  contexto?: string;
  voltar?: () => void;
  acoes?: ComponentChildren;
}

export function CabecalhoPainel({ titulo, icone, contexto, voltar, acoes }: PropsCabecalhoPainel) {
  const cabecalho = useRef<HTMLElement>(null);
  const temVoltar = voltar !== undefined;
  // Only when the header is first shown.
  const focarVoltar = useRef(temVoltar);
  useEffect(() => {
    if (focarVoltar.current) cabecalho.current?.querySelector<HTMLButtonElement>(':scope > .painel-voltar')?.focus();
  }, []);
  const rotuloVoltar = traduzir('menu.opcoes.voltar');
  const rotuloFechar = traduzir('painel.fechar');
  return (
    <header class="painel-cabecalho" ref={cabecalho}>
      <span class="painel-icone">{icone}</span>
      <div class="painel-titulo">
        <h1 title={titulo}>{titulo}</h1>
        {contexto !== undefined && (
          <small class="painel-contexto corta" title={contexto}>
            {contexto}
          </small>
        )}
      </div>
      {acoes}
      {voltar ? (
        <BotaoPainel
          tipo="sutil"
          className="painel-voltar"
          aria-label={rotuloVoltar}
          title={rotuloVoltar}
          onClick={() => voltar()}
        >
          <Icone nome="esquerda" />
          {rotuloVoltar}
        </BotaoPainel>
      ) : (
        <BotaoPainel
          tipo="sutil"
          className="painel-fechar"
          aria-label={rotuloFechar}
          title={rotuloFechar}
          onClick={() => {
            invoke('fechar_painel').catch(registrarFalha('painel', 'fechar_painel'));
          }}
        >
          <Icone nome="fechar" />
        </BotaoPainel>
      )}
    </header>
  );
}
