// Picks the view (and its frame) for a panel's subject.
import { useConfig } from '../config/useConfig';
import { coresDoWidget } from '../config/cores';
import { Galeria } from '../galeria/Galeria';
import { Icone } from '../icones/Icone';
import { traduzir, type ChaveTexto } from '../idioma';
import { PainelDoWidget } from '../ladrilho/LadrilhoWidget';
import { pedirPainelDoMenu } from '../ladrilho/paineis';
import { invoke } from '../ponte';
import { acharWidget, nomeDoWidget } from '../registro';
import type { DefinicaoWidget } from '../registro/tipos';
import type { Configuracao } from '../config/tipos';
import { BotaoPainel, CabecalhoPainel } from './componentes';
import { MolduraPainel } from './MolduraPainel';
import { OpcoesWidget } from './OpcoesWidget';
import { vistaDe, type NomeVista } from './vistas';

export interface PropsConteudoPainel {
  id: string;
  menuApp?: unknown;
}

function Vista({ nome, ...props }: { nome: NomeVista } & Record<string, unknown>) {
  const V = vistaDe(nome);
  return V ? <V {...props} /> : null;
}

let olhadaTimer: ReturnType<typeof setTimeout> | undefined;
/** Pointer reporting for frames that may be hover previews. */
const ponteiro = {
  onPointerEnter: () => {
    clearTimeout(olhadaTimer);
    invoke('mouse_no_painel', { dentro: true }).catch(() => {});
  },
  onPointerLeave: () => {
    invoke('mouse_no_painel', { dentro: false }).catch(() => {});
    clearTimeout(olhadaTimer);
    olhadaTimer = setTimeout(() => {
      invoke('fechar_olhada').catch(() => {});
    }, 250);
  },
};

function PainelWidget({ widget, config }: { widget: DefinicaoWidget; config: Configuracao }) {
  return (
    <>
      {!widget.semCabecalho && <CabecalhoPainel titulo={nomeDoWidget(widget)} icone={<Icone nome={widget.icone} tamanho={20} />} />}
      <PainelDoWidget widget={widget} config={config} />
      {widget.rodape && (
        <BotaoPainel
          tipo="sutil"
          className="painel-rodape"
          onClick={() => {
            invoke('acao_windows', { qual: widget.rodape!.acao }).catch(() => {});
          }}
        >
          {traduzir(widget.rodape.rotulo as ChaveTexto)}
          <Icone nome="direita" tamanho={14} />
        </BotaoPainel>
      )}
    </>
  );
}

export function ConteudoPainel({ id, menuApp = null }: PropsConteudoPainel) {
  const [config, salvar] = useConfig();
  const posicao = config?.posicao;

  if (id.startsWith('janelas-')) {
    return (
      <MolduraPainel className="painel-app" ajustavel={false} posicao={posicao} {...ponteiro}>
        <Vista nome="PainelJanelas" chave={id.slice('janelas-'.length)} />
      </MolduraPainel>
    );
  }
  if (id === 'atalhos-do-windows') {
    return (
      <MolduraPainel className="painel-app" posicao={posicao}>
        <Vista nome="MenuSistema" />
      </MolduraPainel>
    );
  }
  if (!config) return null;
  if (id.startsWith('grupo-')) {
    return (
      <MolduraPainel className="painel-app" posicao={posicao}>
        <Vista nome="PainelGrupo" grupo={id.slice('grupo-'.length)} config={config} salvar={salvar} />
      </MolduraPainel>
    );
  }
  if (id.startsWith('menu-')) {
    if (menuApp === null || menuApp === undefined) return null;
    return (
      <MolduraPainel className="painel-app" alturaFixa posicao={posicao}>
        <Vista nome="MenuApp" menuApp={menuApp} config={config} salvar={salvar} />
      </MolduraPainel>
    );
  }
  if (id === 'barra-menu' || id.startsWith('barra-menu-')) {
    const w = id === 'barra-menu' ? undefined : acharWidget(id.slice('barra-menu-'.length));
    return w ? (
      <MolduraPainel className="painel-app painel-menu-widget" ajustarLargura posicao={posicao} style={coresDoWidget(w.id)}>
        <Vista nome="MenuLadrilho" widget={w} config={config} />
      </MolduraPainel>
    ) : (
      <MolduraPainel className="painel-app" posicao={posicao}>
        <Vista nome="MenuLadrilho" config={config} />
      </MolduraPainel>
    );
  }
  if (id.startsWith('opcoes-widget-')) {
    const w = acharWidget(id.slice('opcoes-widget-'.length));
    if (w) {
      return (
        <MolduraPainel className="painel-opcoes-widget" posicao={posicao} style={coresDoWidget(w.id)} {...ponteiro}>
          <OpcoesWidget widget={w} config={config} voltar={() => pedirPainelDoMenu(w.id, `barra-menu-${w.id}`)} />
        </MolduraPainel>
      );
    }
  }
  if (id === 'galeria') {
    return (
      <MolduraPainel className="painel-galeria" ajustavel={false} posicao={posicao}>
        <Galeria config={config} />
      </MolduraPainel>
    );
  }
  const w = acharWidget(id);
  if (!w) return null;
  return (
    <MolduraPainel posicao={posicao} style={coresDoWidget(w.id)} {...ponteiro}>
      <PainelWidget widget={w} config={config} />
    </MolduraPainel>
  );
}
