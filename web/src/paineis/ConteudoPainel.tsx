// Picks the view (and its frame) for a panel's subject.
import type { ComponentType } from 'preact';
import { useContext } from 'preact/hooks';
import { motivoDeGravacao } from '../config/loja';
import { useConfig, useSalvarOpcoes, type SalvarConfig } from '../config/useConfig';
import { coresDoWidget } from '../config/cores';
import { Galeria } from '../galeria/Galeria';
import { Icone } from '../icones/Icone';
import { traduzir, type ChaveTexto } from '../idioma';
import { useAcaoComFalha } from '../ladrilho/acao';
import { acaoWindows } from '../ladrilho/disponiveis';
import { PainelDoWidget } from '../ladrilho/LadrilhoWidget';
import { pedirPainelDoMenu } from '../ladrilho/paineis';
import { invoke } from '../ponte';
import { nomeDoWidget } from '../registro/funcoes';
import { acharWidget } from '../widgets';
import type { DefinicaoWidget } from '../registro/tipos';
import type { Configuracao } from '../config/tipos';
import { BotaoPainel, CabecalhoPainel } from '../painel';
import { MolduraPainel } from './MolduraPainel';
import { OpcoesWidget } from './OpcoesWidget';
import { contextoVistas, type VistasDoPainel } from './vistas';
import { registrarFalha } from '../log';

export interface PropsConteudoPainel {
  id: string;
  menuApp?: unknown;
}

type PropsDe<N extends keyof VistasDoPainel> =
  NonNullable<VistasDoPainel[N]> extends ComponentType<infer P> ? P : never;

/** One of the views the window's root handed in, or nothing while that view isn't built. */
function Vista<N extends keyof VistasDoPainel>({ nome, props }: { nome: N; props: PropsDe<N> }) {
  const V = useContext(contextoVistas)[nome] as ComponentType<object> | undefined;
  return V ? <V {...(props as object)} /> : null;
}

let olhadaTimer: ReturnType<typeof setTimeout> | undefined;
/** Pointer reporting for frames that may be hover previews. */
const ponteiro = {
  onPointerEnter: () => {
    clearTimeout(olhadaTimer);
    invoke('mouse_no_painel', { dentro: true }).catch(registrarFalha('painel', 'mouse_no_painel'));
  },
  onPointerLeave: () => {
    invoke('mouse_no_painel', { dentro: false }).catch(registrarFalha('painel', 'mouse_no_painel'));
    clearTimeout(olhadaTimer);
    olhadaTimer = setTimeout(() => {
      invoke('fechar_olhada').catch(registrarFalha('painel', 'fechar_olhada'));
    }, 250);
  },
};

/** A save of this widget's options that failed in this window, until one succeeds. */
function ErroAoSalvar({ id }: { id: string }) {
  const { erro } = useSalvarOpcoes(id);
  if (erro === null) return null;
  return (
    <p role="alert" class="erro painel-erro">
      {traduzir('painel.erroSalvar', { erro: motivoDeGravacao(erro) })}
    </p>
  );
}

function PainelWidget({ widget, config }: { widget: DefinicaoWidget; config: Configuracao }) {
  return (
    <>
      {!widget.semCabecalho && (
        <CabecalhoPainel titulo={nomeDoWidget(widget)} icone={<Icone nome={widget.icone} tamanho={20} />} />
      )}
      <PainelDoWidget widget={widget} config={config} />
      <ErroAoSalvar id={widget.id} />
      {widget.rodape && <RodapePainel rotulo={widget.rodape.rotulo} acao={widget.rodape.acao} />}
    </>
  );
}

/** The footer link; a refused action shows above it. */
function RodapePainel({ rotulo, acao }: { rotulo: string; acao: string }) {
  const { falha, executar } = useAcaoComFalha('painel', `acao_windows ${acao}`);
  return (
    <>
      {falha !== null && (
        <p role="alert" class="erro painel-erro">
          {falha}
        </p>
      )}
      <BotaoPainel tipo="sutil" className="painel-rodape" onClick={() => void executar(() => acaoWindows(acao))}>
        {traduzir(rotulo as ChaveTexto)}
        <Icone nome="direita" tamanho={14} />
      </BotaoPainel>
    </>
  );
}

/** A list of app pieces: a group's members, or those the strip's overflow control holds (from an index on). */
function listaDePecas({ id, config, salvar }: { id: string; config: Configuracao; salvar: SalvarConfig }) {
  const posicao = config.posicao;
  if (id.startsWith('grupo-')) {
    return (
      <MolduraPainel className="painel-app" posicao={posicao}>
        <Vista nome="PainelGrupo" props={{ grupo: id.slice('grupo-'.length), config, salvar }} />
      </MolduraPainel>
    );
  }
  if (!id.startsWith('apps-mais-')) return undefined;
  const desde = Number(id.slice('apps-mais-'.length));
  if (!Number.isSafeInteger(desde) || desde < 0) return null;
  return (
    <MolduraPainel className="painel-app" posicao={posicao}>
      <Vista nome="PainelMaisApps" props={{ desde, config }} />
    </MolduraPainel>
  );
}

export function ConteudoPainel({ id, menuApp = null }: PropsConteudoPainel) {
  const [config, salvar] = useConfig();
  const posicao = config?.posicao;

  if (id.startsWith('janelas-')) {
    return (
      <MolduraPainel className="painel-app" ajustavel={false} posicao={posicao} {...ponteiro}>
        <Vista nome="PainelJanelas" props={{ chave: id.slice('janelas-'.length) }} />
      </MolduraPainel>
    );
  }
  if (id === 'atalhos-do-windows') {
    return (
      <MolduraPainel className="painel-app" posicao={posicao}>
        <Vista nome="MenuSistema" props={{}} />
      </MolduraPainel>
    );
  }
  if (!config) return null;
  const lista = listaDePecas({ id, config, salvar });
  if (lista !== undefined) return lista;
  if (id.startsWith('menu-')) {
    if (menuApp === null || menuApp === undefined) return null;
    return (
      <MolduraPainel className="painel-app" alturaFixa posicao={posicao}>
        <Vista nome="MenuApp" props={{ menuApp, config, salvar }} />
      </MolduraPainel>
    );
  }
  if (id === 'barra-menu' || id.startsWith('barra-menu-')) {
    const w = id === 'barra-menu' ? undefined : acharWidget(id.slice('barra-menu-'.length));
    return w ? (
      <MolduraPainel
        className="painel-app painel-menu-widget"
        ajustarLargura
        posicao={posicao}
        style={coresDoWidget(w.id)}
      >
        <Vista nome="MenuLadrilho" props={{ widget: w, config }} />
      </MolduraPainel>
    ) : (
      <MolduraPainel className="painel-app" posicao={posicao}>
        <Vista nome="MenuLadrilho" props={{ config }} />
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
