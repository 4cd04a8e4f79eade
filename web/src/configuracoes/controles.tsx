// Small controls of the settings window, reused by the welcome.
// The switch is a label of class "interruptor-config": "interruptor" alone is the widgets' own switch input.
import type { ComponentChildren } from 'preact';
import { useRef, useState } from 'preact/hooks';
import { Icone } from '../icones/Icone';
import { nomeProduto, traduzir, type ChaveTexto } from '../idioma';
import { sistemaDaPagina } from '../idioma/textos/sistema';
import { IconeServicoIA } from '../painel/marcas';
import { nomeDoWidget } from '../registro';
import { acharWidget, registroWidgets } from '../widgets';
import type { DefinicaoWidget } from '../registro/tipos';

/** Why the other panels' setting has nothing to act on, as the session says. */
export function textoSemOutrosPaineis(outrosPaineis: string | null | undefined): string {
  if (outrosPaineis === 'sway') return traduzir('config.barra.windowsSwaySemBarra');
  if (outrosPaineis === 'wayland') return traduzir('config.barra.windowsWayland');
  return traduzir('config.barra.windowsAusente');
}

export function ItemConfig({
  titulo,
  descricao,
  nota,
  children,
}: {
  titulo: string;
  descricao?: ComponentChildren;
  /** What the choice takes along besides, said under its description. */
  nota?: ComponentChildren;
  children?: ComponentChildren;
}) {
  return (
    <div class="item">
      <div class="item-texto">
        <span class="item-titulo">{titulo}</span>
        {descricao !== undefined && <small>{descricao}</small>}
        {nota !== undefined && <small class="item-nota">{nota}</small>}
      </div>
      {children !== undefined && <div class="item-controle">{children}</div>}
    </div>
  );
}

export interface OpcaoSegmentada<V extends string> {
  valor: V;
  titulo: string;
}

export function EscolhaSegmentada<V extends string>({
  valor,
  opcoes,
  mudar,
  rotulo,
}: {
  valor: V | undefined;
  opcoes: readonly OpcaoSegmentada<V>[];
  mudar: (v: V) => void;
  rotulo: string;
}) {
  return (
    <div class="segmentos" role="radiogroup" aria-label={rotulo}>
      {opcoes.map((o) => (
        <button
          key={o.valor}
          type="button"
          role="radio"
          aria-checked={o.valor === valor}
          class={o.valor === valor ? 'ativo' : undefined}
          onClick={() => mudar(o.valor)}
        >
          {o.titulo}
        </button>
      ))}
    </div>
  );
}

function Interruptor({ ligado, mudar, rotulo }: { ligado: boolean; mudar: (v: boolean) => void; rotulo: string }) {
  return (
    <label class="interruptor-config">
      <span>{traduzir(ligado ? 'config.ligado' : 'config.desligado')}</span>
      <input
        type="checkbox"
        role="switch"
        aria-label={rotulo}
        checked={ligado}
        onChange={(e) => mudar(e.currentTarget.checked)}
      />
    </label>
  );
}

/** A setting turned on and off, its switch named by the item's title. */
export function ItemInterruptor({
  titulo,
  descricao,
  ligado,
  mudar,
}: {
  titulo: string;
  descricao?: ComponentChildren;
  ligado: boolean;
  mudar: (v: boolean) => void;
}) {
  return (
    <ItemConfig titulo={titulo} descricao={descricao}>
      <Interruptor ligado={ligado} rotulo={titulo} mudar={mudar} />
    </ItemConfig>
  );
}

type Posicao = 'topo' | 'base';
type Tamanho = 'pequena' | 'media' | 'grande';

/** Why the bar can't reserve its edge, as the session says; nothing where it docks. */
export function textoDaReservaDaBorda(reservaDaBorda: string | null | undefined): string | undefined {
  return reservaDaBorda === 'compositor' ? traduzir('config.barra.posicaoSemReserva') : undefined;
}

export function CampoPosicao({
  valor,
  mudar,
  reservaDaBorda,
}: {
  valor: Posicao | undefined;
  mudar: (v: Posicao) => void;
  reservaDaBorda?: string | null;
}) {
  const titulo = traduzir('config.barra.posicao');
  return (
    <ItemConfig titulo={titulo} descricao={textoDaReservaDaBorda(reservaDaBorda)}>
      <EscolhaSegmentada
        valor={valor}
        rotulo={titulo}
        mudar={mudar}
        opcoes={[
          { valor: 'topo', titulo: traduzir('config.barra.topo') },
          { valor: 'base', titulo: traduzir('config.barra.base') },
        ]}
      />
    </ItemConfig>
  );
}

export function CampoTamanho({ valor, mudar }: { valor: Tamanho | undefined; mudar: (v: Tamanho) => void }) {
  const titulo = traduzir('config.barra.tamanho');
  return (
    <ItemConfig titulo={titulo}>
      <EscolhaSegmentada
        valor={valor ?? 'media'}
        rotulo={titulo}
        mudar={mudar}
        opcoes={(['pequena', 'media', 'grande'] as const).map((v) => ({
          valor: v,
          titulo: traduzir(`config.barra.${v}`),
        }))}
      />
    </ItemConfig>
  );
}

export type ModoBarraWindows = 'manter' | 'auto' | 'oculta';

export const modosBarraWindows: readonly {
  valor: ModoBarraWindows;
  titulo: () => string;
  texto: () => string;
  /** Whether this system can serve it; one it can't is shown, not offered, and its text says why. */
  disponivel: boolean;
}[] = (['manter', 'auto', 'oculta'] as const).map((valor) => ({
  valor,
  titulo: () => traduzir(`config.modo.${valor}.titulo` as ChaveTexto),
  texto: () => traduzir(`config.modo.${valor}.texto` as ChaveTexto, { produto: nomeProduto }),
  // The other panels of a Linux desktop have no auto-hide to turn on.
  disponivel: valor !== 'auto' || sistemaDaPagina === 'windows',
}));

export function OpcoesBarraWindows({
  valor,
  mudar,
  desabilitado = false,
}: {
  valor: ModoBarraWindows | null | undefined;
  mudar: (v: ModoBarraWindows) => void;
  /** Nothing on screen to act on: the modes are shown, none can be chosen. */
  desabilitado?: boolean;
}) {
  return (
    <div class="opcoes" role="radiogroup" aria-disabled={desabilitado || undefined}>
      {modosBarraWindows.map((m) => (
        <label key={m.valor} class={m.valor === valor ? 'marcada' : undefined}>
          <input
            type="radio"
            name="barra-windows"
            value={m.valor}
            checked={m.valor === valor}
            disabled={desabilitado || !m.disponivel}
            onChange={() => mudar(m.valor)}
          />
          <span class="opcao-texto">
            <b>{m.titulo()}</b>
            <small>{m.texto()}</small>
          </span>
        </label>
      ))}
    </div>
  );
}

/** Moves the entry at index a to index b; the same list when b is outside it or equals a. */
export function moverNaLista<T>(lista: readonly T[], a: number, b: number): T[] | null {
  if (b < 0 || b >= lista.length || a === b || a < 0 || a >= lista.length) return null;
  const nova = [...lista];
  const [x] = nova.splice(a, 1);
  nova.splice(b, 0, x);
  return nova;
}

function IconeDoWidget({ w }: { w: DefinicaoWidget }) {
  if (w.id === 'ia-claude') return <IconeServicoIA servico="claude" tamanho={18} />;
  if (w.id === 'ia-codex') return <IconeServicoIA servico="openai" tamanho={18} />;
  return <Icone nome={w.icone} />;
}

/** Reordering the bar's widgets by dragging one row onto another. */
function useArrasteDaLista(mover: (a: number, b: number) => void) {
  const arrastado = useRef<number | null>(null);
  const [arrastando, setArrastando] = useState<number | null>(null);
  const fim = () => {
    arrastado.current = null;
    setArrastando(null);
  };
  const linha = (i: number, id: string) => ({
    draggable: true,
    class: arrastando === i ? 'arrastando' : undefined,
    onDragStart: (e: DragEvent) => {
      arrastado.current = i;
      setArrastando(i);
      e.dataTransfer?.setData('text/plain', id);
    },
    onDragOver: (e: DragEvent) => e.preventDefault(),
    onDrop: (e: DragEvent) => {
      e.preventDefault();
      if (arrastado.current !== null) mover(arrastado.current, i);
      fim();
    },
    onDragEnd: fim,
  });
  return linha;
}

function BotaoMover({
  nome,
  lado,
  desligado,
  mover,
}: {
  nome: string;
  lado: 'esquerda' | 'direita';
  desligado: boolean;
  mover: () => void;
}) {
  const rotulo = traduzir(lado === 'esquerda' ? 'config.widgets.esquerda' : 'config.widgets.direita');
  return (
    <button
      type="button"
      disabled={desligado}
      title={rotulo}
      aria-label={traduzir('a11y.nomeValor', { nome, valor: rotulo })}
      onClick={mover}
    >
      <Icone nome={lado} />
    </button>
  );
}

export function ListaWidgets({
  ligados,
  mudar,
  registro = registroWidgets,
}: {
  ligados: readonly string[];
  mudar: (l: string[]) => void;
  registro?: readonly DefinicaoWidget[];
}) {
  const achar = (id: string) => (registro === registroWidgets ? acharWidget(id) : registro.find((w) => w.id === id));
  const naBarra = ligados.map(achar).filter((w): w is DefinicaoWidget => w !== undefined);
  const ids = naBarra.map((w) => w.id);
  // Kinds whose views are not built yet cannot be put on the bar from here (as in the gallery).
  const fora = registro.filter((w) => w.construido && !ids.includes(w.id));
  const mover = (a: number, b: number) => {
    const nova = moverNaLista(ids, a, b);
    if (nova) mudar(nova);
  };
  const arraste = useArrasteDaLista(mover);
  return (
    <ul class="ordem">
      {naBarra.map((w, i) => {
        const nome = nomeDoWidget(w);
        return (
          <li key={w.id} {...arraste(i, w.id)}>
            <input
              type="checkbox"
              checked
              title={traduzir('config.widgets.tirar')}
              aria-label={nome}
              onChange={() => mudar(ids.filter((x) => x !== w.id))}
            />
            <span class="ordem-nome">
              <IconeDoWidget w={w} />
              {nome}
            </span>
            <BotaoMover nome={nome} lado="esquerda" desligado={i === 0} mover={() => mover(i, i - 1)} />
            <BotaoMover nome={nome} lado="direita" desligado={i === naBarra.length - 1} mover={() => mover(i, i + 1)} />
          </li>
        );
      })}
      {fora.map((w) => (
        <li key={w.id} class="desligado">
          <input
            type="checkbox"
            checked={false}
            title={traduzir('config.widgets.colocar')}
            aria-label={nomeDoWidget(w)}
            onChange={() => mudar([...ids, w.id])}
          />
          <span class="ordem-nome">
            <IconeDoWidget w={w} />
            {nomeDoWidget(w)}
          </span>
        </li>
      ))}
    </ul>
  );
}
