// The shell around every widget tile: protection, panel opening and the tile's own reading.
import { Component, type ComponentChildren } from 'preact';
import { useCallback, useId, useMemo } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import { Icone } from '../icones/Icone';
import { traduzir } from '../idioma';
import { useLeitura } from '../leitura/leitura';
import { mensagemDe, registrarLog } from '../log';
import { nomeDoWidget, opcoesDoWidget } from '../registro/funcoes';
import type { DefinicaoWidget } from '../registro/tipos';
import { contextoLadrilho, contextoTemPainel, type ContextoLadrilho } from './contexto';
import { abrirPainelDoWidget, cancelarOlhada } from './paineis';

interface PropsProtecao {
  widget: Pick<DefinicaoWidget, 'id' | 'nome'>;
  children?: ComponentChildren;
}

/** A view that fails while rendering turns into a broken tile; the rest of the bar goes on. */
export class ProtecaoWidget extends Component<PropsProtecao, { quebrado: boolean }> {
  state = { quebrado: false };

  static getDerivedStateFromError() {
    return { quebrado: true };
  }

  componentDidCatch(erro: unknown) {
    registrarLog(this.props.widget.id, 'erro', `tela quebrou: ${mensagemDe(erro)}`);
    this.setState({ quebrado: true });
  }

  render() {
    if (!this.state.quebrado) return this.props.children;
    const nome = nomeDoWidget(this.props.widget);
    return (
      <span class="widget ladrilho quebrado" title={traduzir('widget.quebrou', { nome })}>
        <Icone nome="aviso" />
        {nome}
      </span>
    );
  }
}

interface PropsConteudo {
  widget: DefinicaoWidget;
  config: Configuracao;
  abrir?: (evento?: Event) => void;
}

export function ConteudoLadrilho({ widget, config, abrir }: PropsConteudo) {
  const leitura = useLeitura(widget, config);
  const opcoes = opcoesDoWidget(widget, config);
  if (abrir && widget.Barra) {
    const Barra = widget.Barra;
    return <Barra leitura={leitura} opcoes={opcoes} config={config} abrirPainel={abrir} />;
  }
  const Compacto = widget.Compacto;
  return <Compacto leitura={leitura} opcoes={opcoes} config={config} />;
}

interface PropsLadrilhoWidget {
  widget: DefinicaoWidget;
  config: Configuracao;
  menuAberto?: boolean;
}

export function LadrilhoWidget({ widget, config, menuAberto }: PropsLadrilhoWidget) {
  const id = `w${useId()}`;
  const abrir = useCallback(
    (evento?: Event) => {
      cancelarOlhada();
      const alvo = (evento?.currentTarget ?? evento?.target) as Element | null | undefined;
      if (alvo instanceof Element) abrirPainelDoWidget(widget, alvo, false);
    },
    [widget],
  );
  const nome = nomeDoWidget(widget);
  const temPainel = !!widget.Painel;
  const ctx = useMemo<ContextoLadrilho>(
    () => ({ nome, abrir: widget.painelNoLadrilho ? abrir : undefined, expandido: menuAberto }),
    [nome, widget.painelNoLadrilho, abrir, menuAberto],
  );

  let conteudo: ComponentChildren;
  if (temPainel && !widget.Barra && !widget.painelNoLadrilho) {
    conteudo = (
      <button
        type="button"
        class="widget-botao"
        id={id}
        aria-label={nome}
        aria-labelledby={`${id} ${id}-valor`}
        aria-haspopup={menuAberto !== undefined ? 'menu' : undefined}
        aria-expanded={menuAberto !== undefined ? menuAberto : undefined}
        aria-keyshortcuts={menuAberto !== undefined ? 'Shift+F10' : undefined}
        onClick={(e) => abrir(e)}
      >
        <span class="conteudo-do-ladrilho" id={`${id}-valor`}>
          <ConteudoLadrilho widget={widget} config={config} />
        </span>
      </button>
    );
  } else if (temPainel) {
    conteudo = <ConteudoLadrilho widget={widget} config={config} abrir={abrir} />;
  } else {
    conteudo = <ConteudoLadrilho widget={widget} config={config} />;
  }

  return (
    <ProtecaoWidget widget={widget}>
      <contextoLadrilho.Provider value={ctx}>
        <contextoTemPainel.Provider value={temPainel}>{conteudo}</contextoTemPainel.Provider>
      </contextoLadrilho.Provider>
    </ProtecaoWidget>
  );
}

/** The content of a widget's panel window. */
export function PainelDoWidget({ widget, config }: { widget: DefinicaoWidget; config: Configuracao }) {
  if (!widget.Painel) return null;
  return (
    <ProtecaoWidget widget={widget}>
      <ConteudoPainel widget={widget} config={config} />
    </ProtecaoWidget>
  );
}

function ConteudoPainel({ widget, config }: { widget: DefinicaoWidget; config: Configuracao }) {
  const leitura = useLeitura(widget, config);
  const Painel = widget.Painel!;
  return <Painel leitura={leitura} opcoes={opcoesDoWidget(widget, config)} config={config} />;
}
