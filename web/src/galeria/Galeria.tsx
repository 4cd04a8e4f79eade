// Every kind of widget, by category, as a preview of its tile; one click puts it on the bar or takes it off.
import { Component, type RefObject } from 'preact';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { coresDoWidget } from '../config/cores';
import type { Configuracao } from '../config/tipos';
import { Icone, type NomeIcone } from '../icones/Icone';
import { traduzir, traduzirComPadrao } from '../idioma';
import { ConteudoLadrilho, ProtecaoWidget } from '../ladrilho/LadrilhoWidget';
import { Ladrilho } from '../ladrilho/primitivas';
import { mensagemDe, registrarFalha, registrarLog } from '../log';
import { MarcaServico, SimboloIA } from '../painel/marcas';
import { invoke } from '../ponte';
import { catalogoWidgets, categoriasWidgets, nomeDoWidget, widgetsVisiveis, type CategoriaWidget } from '../registro';
import { registroWidgets } from '../widgets';
import type { DefinicaoWidget } from '../registro/tipos';
import { exemploDoWidget, formatarMetrica, rotuloMetrica } from '../registro/exemplos';
import './galeria.css';

export const iconesCategorias: Readonly<Record<CategoriaWidget, NomeIcone>> = {
  dia: 'tarefa',
  dinheiro: 'dinheiro',
  negocios: 'carteira',
  clima: 'poucasNuvensDia',
  relogios: 'relogio',
  som: 'musica',
  ia: 'ia',
  computador: 'cpu',
  atalhos: 'cafe',
  arquivos: 'disco',
  dev: 'teclado',
};

export const comparacao = (t: string): string =>
  t
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();

const nomeCategoria = (c: string) => traduzirComPadrao(`galeria.cat.${c}`, c);

/** The widgets a search shows, in registry order: by the widget's name or its category's name. */
export function filtrarGaleria(lista: readonly DefinicaoWidget[], busca: string): DefinicaoWidget[] {
  const q = comparacao(busca.trim());
  if (!q) return [...lista];
  return lista.filter(
    (w) =>
      comparacao(nomeDoWidget(w)).includes(q) ||
      comparacao(traduzirComPadrao(`galeria.cat.${w.categoria}`, '')).includes(q),
  );
}

/** The list saved by a click on a card: taken off when on the bar, else put first. */
const ehRelogio = (id: string): boolean =>
  catalogoWidgets.some(([c, categoria]) => c === id && categoria === 'relogios');

/**
 * Takes a widget off the bar, or adds it where the user looks: at the strip's right end, which stays
 * in view, beside the last tile there but before the clocks that close it.
 */
export function alternarNaBarra(naBarra: readonly string[], id: string): string[] {
  if (naBarra.includes(id)) return naBarra.filter((x) => x !== id);
  let i = naBarra.length;
  while (i > 0 && ehRelogio(naBarra[i - 1])) i--;
  return [...naBarra.slice(0, i), id, ...naBarra.slice(i)];
}

function Marca({ w }: { w: DefinicaoWidget }) {
  if (w.id === 'ia-claude') return <SimboloIA servico="claude" tamanho={22} />;
  if (w.id === 'ia-codex') return <SimboloIA servico="openai" tamanho={22} />;
  return <MarcaServico id={w.marcaMenu ?? w.id} icone={w.icone} tamanho={22} />;
}

interface PropsAmostra {
  w: DefinicaoWidget;
  config: Configuracao;
  naBarra: boolean;
  empacotado: boolean | null;
}

function Amostra({ w, config, naBarra, empacotado }: PropsAmostra) {
  const nome = nomeDoWidget(w);
  let viva;
  const exemplo = exemploDoWidget(w.id, naBarra);
  if ((w.id === 'notificacoes' || w.id === 'whatsapp') && empacotado !== true) {
    viva =
      empacotado === false ? (
        <Ladrilho
          className="ladrilho-indisponivel"
          icone={<Marca w={w} />}
          rotulo={nome}
          valor={traduzir('notificacoes.soInstaladoCurto')}
        />
      ) : null;
  } else if (exemplo) {
    viva = (
      <Ladrilho
        className="ladrilho-exemplo"
        icone={<Marca w={w} />}
        rotulo={rotuloMetrica(exemplo[0])}
        valor={
          <>
            <span class="valor">{formatarMetrica(exemplo[0])}</span>
            <span class="etiqueta-exemplo">{traduzir('exemplos.etiqueta')}</span>
          </>
        }
      />
    );
  } else viva = <ConteudoLadrilho widget={w} config={config} />;
  const ia = w.id === 'ia-claude' || w.id === 'ia-codex';
  return (
    <span class="galeria-amostra" inert style={coresDoWidget(w.id)}>
      <span class="amostra-viva">
        <ProtecaoWidget widget={w}>{viva}</ProtecaoWidget>
      </span>
      <span class="amostra-reserva">
        <Ladrilho icone={ia ? <Marca w={w} /> : <Icone nome={w.icone} />} valor={nome} />
      </span>
    </span>
  );
}

/**
 * The previews are built in document order: the ones on the first screen at once, the next ones
 * before they scroll into view, the rest in small batches once the panel has shown. Whatever lies
 * above the area's bottom edge is already built, so building more never moves what is on screen.
 */
const lotePreenchimento = 8;
/** Cards enough for the rest of a row and the whole next one at any width the panel takes. */
const cartoesAteALinhaSeguinte = 17;

/** Ids, in document order, of the cards whose top lies at most `limite` px below the area's top. */
function cartoesAte(area: HTMLElement, limite: number): string[] {
  const topo = area.getBoundingClientRect().top;
  const ids: string[] = [];
  for (const el of cartoes(area)) {
    if (el.getBoundingClientRect().top - topo > limite) break;
    if (el.dataset.id) ids.push(el.dataset.id);
  }
  return ids;
}

/** A built preview re-renders only when what it shows changes, not at every batch the gallery builds. */
class AmostraGuardada extends Component<PropsAmostra> {
  shouldComponentUpdate(p: PropsAmostra) {
    const a = this.props;
    return p.w !== a.w || p.config !== a.config || p.naBarra !== a.naBarra || p.empacotado !== a.empacotado;
  }
  render(p: PropsAmostra) {
    return <Amostra {...p} />;
  }
}

function cartoes(raiz: HTMLElement | null): HTMLElement[] {
  return raiz ? [...raiz.querySelectorAll<HTMLElement>('.galeria-cartao')] : [];
}

/** Cards grouped into rows by their top edge, in document order. */
export function alvoDaTecla(lista: HTMLElement[], atual: HTMLElement, tecla: string): HTMLElement | null {
  const i = lista.indexOf(atual);
  if (i < 0) return null;
  switch (tecla) {
    case 'ArrowLeft':
      return lista[i - 1] ?? null;
    case 'ArrowRight':
      return lista[i + 1] ?? null;
    case 'Home':
      return lista[0] ?? null;
    case 'End':
      return lista[lista.length - 1] ?? null;
  }
  const linhas: HTMLElement[][] = [];
  let topo: number | null = null;
  for (const el of lista) {
    const t = el.getBoundingClientRect().top;
    if (topo === null || t !== topo) linhas.push([]);
    topo = t;
    linhas[linhas.length - 1].push(el);
  }
  const l = linhas.findIndex((x) => x.includes(atual));
  const col = linhas[l].indexOf(atual);
  const outra = linhas[l + (tecla === 'ArrowUp' ? -1 : 1)];
  if (!outra) return null;
  return outra[Math.min(col, outra.length - 1)];
}

/** Asks once whether the program runs from an installed package: some widgets work only then. */
function useEmpacotado(): boolean | null {
  const [empacotado, setEmpacotado] = useState<boolean | null>(null);
  useEffect(() => {
    let vivo = true;
    invoke('app_empacotado').then(
      (r) => vivo && setEmpacotado(r === true),
      (e) => registrarLog('galeria', 'aviso', `identificar pacote: ${mensagemDe(e)}`),
    );
    return () => {
      vivo = false;
    };
  }, []);
  return empacotado;
}

/**
 * The panel frame marks the page once the window is ready to show; this turns true two frames after
 * that, once the window has shown the first screen.
 */
function usePainelMostrado(): boolean {
  const [mostrado, setMostrado] = useState(false);
  useEffect(() => {
    const raiz = document.documentElement;
    let quadro = 0;
    const olhar = () => {
      if (quadro || !raiz.classList.contains('painel-pronto')) return;
      quadro = requestAnimationFrame(() => {
        quadro = requestAnimationFrame(() => setMostrado(true));
      });
    };
    olhar();
    const o = new MutationObserver(olhar);
    o.observe(raiz, { attributes: true, attributeFilter: ['class'] });
    return () => {
      o.disconnect();
      cancelAnimationFrame(quadro);
    };
  }, []);
  return mostrado;
}

/** The ids of the built previews, and ways to build more (see `lotePreenchimento` for the order). */
function useAmostrasConstruidas(ordem: readonly string[], area: RefObject<HTMLElement>) {
  const [construidos, setConstruidos] = useState<ReadonlySet<string>>(() => new Set(ordem.slice(0, lotePreenchimento)));
  // A card key or a focus that waits for the cards it needs to be built.
  const depois = useRef<(() => void) | null>(null);

  const construir = (ids: readonly string[]) => {
    if (ids.length === 0) return;
    setConstruidos((atual) => {
      if (ids.every((id) => atual.has(id))) return atual;
      const novo = new Set(atual);
      for (const id of ids) novo.add(id);
      return novo;
    });
  };
  /** Runs `f` once the cards `ids` are built: at once, or right after the render that builds them. */
  const construirEntao = (ids: readonly string[], f: () => void) => {
    if (ids.every((id) => construidos.has(id))) {
      f();
      return;
    }
    depois.current = f;
    construir(ids);
  };

  // The window may take its size after the first render: a taller area shows more cards.
  useEffect(() => {
    const a = area.current;
    if (!a || typeof ResizeObserver === 'undefined') return;
    const o = new ResizeObserver(() => construir(cartoesAte(a, a.clientHeight)));
    o.observe(a);
    return () => o.disconnect();
  }, [area]);

  const painelMostrado = usePainelMostrado();
  useEffect(() => {
    if (!painelMostrado) return;
    const faltam = ordem.filter((id) => !construidos.has(id));
    if (faltam.length === 0) return;
    const t = setTimeout(() => construir(faltam.slice(0, lotePreenchimento)), 0);
    return () => clearTimeout(t);
  }, [painelMostrado, construidos, ordem]);

  // Before each paint: what is on screen is built.
  useLayoutEffect(() => {
    const a = area.current;
    if (!a) return;
    construir(cartoesAte(a, a.clientHeight));
    const f = depois.current;
    depois.current = null;
    f?.();
  });

  return { construidos, construir, construirEntao };
}

/**
 * The category the user is in: the last section whose top has reached the area's top while scrolling,
 * or the one chosen, whose section is scrolled to the top once rendered.
 */
function useCategoriaDaRolagem(area: RefObject<HTMLElement>, construir: (ids: readonly string[]) => void) {
  const [atual, setAtual] = useState<CategoriaWidget>(categoriasWidgets[0]);
  const [rolar, setRolar] = useState<{ categoria: CategoriaWidget; suave: boolean } | null>(null);

  useLayoutEffect(() => {
    if (!rolar || !area.current) return;
    const sec = area.current.querySelector<HTMLElement>(`section[data-categoria="${rolar.categoria}"]`);
    if (sec)
      area.current.scrollTo({ top: sec.offsetTop - area.current.offsetTop, behavior: rolar.suave ? 'smooth' : 'auto' });
    setRolar(null);
  }, [rolar, area]);

  const aoRolar = () => {
    const a = area.current;
    if (!a) return;
    const topo = a.getBoundingClientRect().top;
    let c: CategoriaWidget = categoriasWidgets[0];
    for (const sec of a.querySelectorAll<HTMLElement>('section[data-categoria]')) {
      if (sec.getBoundingClientRect().top - topo <= 8) c = sec.dataset.categoria as CategoriaWidget;
    }
    setAtual(c);
    // One screen ahead, so a card is built before it shows.
    construir(cartoesAte(a, 2 * a.clientHeight));
  };

  const rolarAte = (c: CategoriaWidget, suave: boolean) => {
    setAtual(c);
    const reduzido = typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
    setRolar({ categoria: c, suave: suave && !reduzido });
  };

  return { atual, aoRolar, rolarAte };
}

/** The category a key moves to in the side list, which wraps around; null for other keys. */
function categoriaDaTecla(c: CategoriaWidget, tecla: string): CategoriaWidget | null {
  const i = categoriasWidgets.indexOf(c);
  const n = categoriasWidgets.length;
  switch (tecla) {
    case 'ArrowUp':
    case 'ArrowLeft':
      return categoriasWidgets[(i - 1 + n) % n];
    case 'ArrowDown':
    case 'ArrowRight':
      return categoriasWidgets[(i + 1) % n];
    case 'Home':
      return categoriasWidgets[0];
    case 'End':
      return categoriasWidgets[n - 1];
    default:
      return null;
  }
}

interface PropsLado {
  busca: string;
  buscar: (texto: string) => void;
  /** The highlighted category: none while a search is shown. */
  ativa: CategoriaWidget | null;
  /** The one category button reached with Tab. */
  focoCategoria: CategoriaWidget;
  escolher: (c: CategoriaWidget, suave: boolean) => void;
  contagem: (c: CategoriaWidget) => number;
}

/** The search field, focused when the gallery opens, and the category list. */
function LadoGaleria({ busca, buscar, ativa, focoCategoria, escolher, contagem }: PropsLado) {
  const lado = useRef<HTMLElement>(null);
  const campo = useRef<HTMLInputElement>(null);
  useEffect(() => {
    campo.current?.focus();
  }, []);

  const teclaCategoria = (e: KeyboardEvent, c: CategoriaWidget) => {
    const nova = categoriaDaTecla(c, e.key);
    if (!nova) return;
    e.preventDefault();
    escolher(nova, false);
    lado.current?.querySelector<HTMLElement>(`button[data-categoria="${nova}"]`)?.focus();
  };

  return (
    <aside class="galeria-lado" ref={lado}>
      <label class="galeria-busca">
        <Icone nome="busca" tamanho={16} />
        <input
          ref={campo}
          type="search"
          value={busca}
          placeholder={traduzir('galeria.buscar')}
          aria-label={traduzir('galeria.buscar')}
          spellcheck={false}
          onInput={(e) => buscar(e.currentTarget.value)}
        />
      </label>
      <nav aria-label={traduzir('galeria.categorias')}>
        {categoriasWidgets.map((c) => (
          <button
            key={c}
            type="button"
            data-categoria={c}
            class={c === ativa ? 'ativa' : undefined}
            aria-current={c === ativa ? 'true' : undefined}
            tabIndex={c === focoCategoria ? 0 : -1}
            onClick={(e) => escolher(c, (e as MouseEvent).detail !== 0)}
            onKeyDown={(e) => teclaCategoria(e, c)}
          >
            <Icone nome={iconesCategorias[c]} />
            <span>{nomeCategoria(c)}</span>
            <small>{contagem(c)}</small>
          </button>
        ))}
      </nav>
    </aside>
  );
}

/**
 * Keyboard moves between the shown cards: the one card reached with Tab (the last one focused by
 * keyboard while shown, else the first), arrows along rows and columns, and a focused card in view.
 */
function useFocoDosCartoes(
  area: RefObject<HTMLElement>,
  mostrados: readonly DefinicaoWidget[],
  ordemMostrada: readonly string[],
  construirEntao: (ids: readonly string[], f: () => void) => void,
) {
  const [focoCartao, pararEm] = useState<string | null>(null);
  const paradaCartao =
    focoCartao !== null && mostrados.some((w) => w.id === focoCartao) ? focoCartao : (ordemMostrada[0] ?? null);

  const cartao = (id: string) => area.current?.querySelector<HTMLElement>(`.galeria-cartao[data-id="${id}"]`);
  const moverDe = (id: string, tecla: string) => {
    const mover = () => {
      const atual = cartao(id);
      if (atual) alvoDaTecla(cartoes(area.current), atual, tecla)?.focus({ preventScroll: true });
    };
    // Rows are read from the cards' places: the current card's row and the next are built first.
    if (tecla === 'ArrowUp' || tecla === 'ArrowDown')
      construirEntao(ordemMostrada.slice(0, ordemMostrada.indexOf(id) + cartoesAteALinhaSeguinte), mover);
    else mover();
  };
  const mostrarCartao = (id: string) => {
    pararEm(id);
    // The cards before it are built first, so it does not move once scrolled into view.
    construirEntao(ordemMostrada.slice(0, ordemMostrada.indexOf(id) + 1), () =>
      cartao(id)?.scrollIntoView?.({ block: 'nearest', inline: 'nearest', behavior: 'auto' }),
    );
  };

  return { paradaCartao, pararEm, moverDe, mostrarCartao };
}

/** The title, how many kinds there are and how many are on the bar, and the close button. */
function TopoGaleria({ total, naBarra }: { total: number; naBarra: number }) {
  return (
    <>
      <header class="galeria-topo">
        <h1>{traduzir('galeria.titulo')}</h1>
        <span class="galeria-total">{total}</span>
        <span class="fraco">{traduzir('galeria.naBarra', { n: naBarra })}</span>
      </header>
      <button
        type="button"
        class="galeria-fechar"
        aria-label={traduzir('galeria.fechar')}
        title={traduzir('galeria.fechar')}
        onClick={() => {
          invoke('fechar_painel').catch(registrarFalha('galeria', 'fechar_painel'));
        }}
      >
        <Icone nome="fechar" tamanho={14} />
      </button>
    </>
  );
}

const teclasDeMover = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End'];

interface PropsCartao {
  w: DefinicaoWidget;
  config: Configuracao;
  empacotado: boolean | null;
  naBarra: boolean;
  construido: boolean;
  /** The one card reached with Tab. */
  parada: boolean;
  alternar: () => void;
  /** Moves the focus from this card by one of `teclasDeMover`. */
  mover: (tecla: string) => void;
  /** Brings this card into view once the keyboard focused it. */
  mostrar: () => void;
}

/** One card: a click, Enter or Space puts its widget on the bar or takes it off. */
function CartaoGaleria({ w, config, empacotado, naBarra, construido, parada, alternar, mover, mostrar }: PropsCartao) {
  const tecla = (e: KeyboardEvent) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      if (!e.repeat) alternar();
      return;
    }
    if (!teclasDeMover.includes(e.key)) return;
    e.preventDefault();
    mover(e.key);
  };
  const aoFocar = (e: FocusEvent) => {
    let visivel: boolean;
    try {
      visivel = (e.currentTarget as HTMLElement).matches(':focus-visible');
    } catch {
      visivel = false;
    }
    if (visivel) mostrar();
  };
  return (
    <div
      role="button"
      data-id={w.id}
      data-tem-painel={String(w.Painel !== undefined)}
      data-tem-opcoes={String(w.Opcoes !== undefined)}
      aria-pressed={naBarra}
      class={naBarra ? 'galeria-cartao na-barra' : 'galeria-cartao'}
      title={traduzir(naBarra ? 'galeria.tirar' : 'galeria.adicionar')}
      tabIndex={parada ? 0 : -1}
      onClick={alternar}
      onKeyDown={tecla}
      onFocus={aoFocar}
    >
      {construido ? (
        <AmostraGuardada w={w} config={config} naBarra={naBarra} empacotado={empacotado} />
      ) : (
        // Not built yet: an empty box about a tile's size, nearly free to build and lay out.
        <span class="galeria-amostra amostra-adiada" />
      )}
      <span class="galeria-nome">{nomeDoWidget(w)}</span>
      {naBarra && (
        <span class="galeria-marca" aria-hidden="true">
          <Icone nome="concluido" tamanho={12} />
        </span>
      )}
    </div>
  );
}

/** One category's heading and the grid of its cards. */
function SecaoGaleria({
  categoria,
  lista,
  cartao,
}: {
  categoria: CategoriaWidget;
  lista: readonly DefinicaoWidget[];
  /** Everything a card shows and does besides its record. */
  cartao: (w: DefinicaoWidget) => Omit<PropsCartao, 'w'>;
}) {
  return (
    <section data-categoria={categoria}>
      <h2>
        <Icone nome={iconesCategorias[categoria]} tamanho={16} />
        {nomeCategoria(categoria)}
      </h2>
      <div class="galeria-grade">
        {lista.map((w) => (
          <CartaoGaleria key={w.id} w={w} {...cartao(w)} />
        ))}
      </div>
    </section>
  );
}

export interface PropsGaleria {
  config: Configuracao;
  /** For tests: another list of records. */
  registro?: readonly DefinicaoWidget[];
}

export function Galeria({ config, registro }: PropsGaleria) {
  const todos = useMemo(() => (registro ?? registroWidgets).filter((w) => w.construido), [registro]);
  const empacotado = useEmpacotado();
  const [busca, setBusca] = useState('');
  const [focoCategoria, setFocoCategoria] = useState<CategoriaWidget>(categoriasWidgets[0]);
  const area = useRef<HTMLDivElement>(null);
  // Every record in the order of its card when nothing is searched.
  const ordem = useMemo(
    () => categoriasWidgets.flatMap((c) => todos.filter((w) => w.categoria === c).map((w) => w.id)),
    [todos],
  );
  const { construidos, construir, construirEntao } = useAmostrasConstruidas(ordem, area);
  const { atual, aoRolar, rolarAte } = useCategoriaDaRolagem(area, construir);

  const mostrados = filtrarGaleria(todos, busca);
  const porCategoria = categoriasWidgets
    .map((c) => ({ c, lista: mostrados.filter((w) => w.categoria === c) }))
    .filter((x) => x.lista.length > 0);
  const ordemMostrada = porCategoria.flatMap((x) => x.lista.map((w) => w.id));
  const { paradaCartao, pararEm, moverDe, mostrarCartao } = useFocoDosCartoes(
    area,
    mostrados,
    ordemMostrada,
    construirEntao,
  );
  const naBarra = widgetsVisiveis(config);
  const conhecidos = new Set((registro ?? registroWidgets).map((w) => w.id));
  const contagemNaBarra = naBarra.filter((id) => conhecidos.has(id)).length;

  const escolherCategoria = (c: CategoriaWidget, suave: boolean) => {
    setBusca('');
    setFocoCategoria(c);
    pararEm(todos.find((w) => w.categoria === c)?.id ?? null);
    // Everything above the section is built before the jump, so nothing moves under the user afterwards.
    const ate = categoriasWidgets.indexOf(c);
    construir(todos.filter((w) => categoriasWidgets.indexOf(w.categoria) <= ate).map((w) => w.id));
    rolarAte(c, suave);
  };

  const alternar = (w: DefinicaoWidget) => {
    invoke('salvar_widgets', { widgets: alternarNaBarra(naBarra, w.id) }).catch(
      registrarFalha('galeria', 'salvar_widgets'),
    );
  };

  return (
    <div class="galeria">
      <LadoGaleria
        busca={busca}
        buscar={(texto) => {
          setBusca(texto);
          pararEm(null);
        }}
        ativa={busca.trim() === '' ? atual : null}
        focoCategoria={focoCategoria}
        escolher={escolherCategoria}
        contagem={(c) => todos.filter((w) => w.categoria === c).length}
      />
      <div class="galeria-resultados">
        <TopoGaleria total={todos.length} naBarra={contagemNaBarra} />
        <div class="galeria-conteudo" ref={area} onScroll={aoRolar}>
          {mostrados.length === 0 && <p class="galeria-vazia fraco">{traduzir('galeria.nada', { busca })}</p>}
          {porCategoria.map(({ c, lista }) => (
            <SecaoGaleria
              key={c}
              categoria={c}
              lista={lista}
              cartao={(w) => ({
                config,
                empacotado,
                naBarra: naBarra.includes(w.id),
                construido: construidos.has(w.id),
                parada: w.id === paradaCartao,
                alternar: () => alternar(w),
                mover: (tecla) => moverDe(w.id, tecla),
                mostrar: () => mostrarCartao(w.id),
              })}
            />
          ))}
        </div>
      </div>
    </div>
  );
}
