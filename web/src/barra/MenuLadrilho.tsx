// The menu of a tile, or of the bar itself, drawn in a panel window.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import { Icone } from '../icones/Icone';
import { itemIndisponivel, useAcoesConhecidas } from '../ladrilho/disponiveis';
import type { ItemMenu } from '../ladrilho/itens';
import { agirEFechar, teclasDoMenu } from '../ladrilho/menu';
import { eventoEditarBarra, eventoGaleriaBarra, pedirPainelDoMenu } from '../ladrilho/paineis';
import { MarcaServico, SimboloIA } from '../painel/marcas';
import { emit, invoke } from '../ponte';
import { nomeDoWidget, widgetsVisiveis } from '../registro/funcoes';
import type { DefinicaoWidget } from '../registro/tipos';
import { t } from './traduzir';
import { mensagemDe, registrarFalha } from '../log';

export const tempoCopia = 1500;

interface ItemVisto extends ItemMenu {
  proprio?: boolean;
  perigo?: boolean;
  iconeEspecial?: preact.ComponentChildren;
}

const separador = { id: '--', icone: 'fechar', texto: '' } as const satisfies ItemMenu;

/** Whether one of the widget's own items already opens its panel. */
export function jaAbrePainel(id: string, itens: readonly ItemMenu[]): boolean {
  return itens.some((i) => !i.desabilitado && !('copiar' in i) && i.painel === id && !i.agir);
}

function iconeDoAbrir(w: DefinicaoWidget) {
  if (w.id === 'ia-claude') return <SimboloIA servico="claude" tamanho={16} />;
  if (w.id === 'ia-codex') return <SimboloIA servico="openai" tamanho={16} />;
  if (w.marcaMenu) return <MarcaServico id={w.marcaMenu} icone={w.icone} tamanho={16} />;
  return <Icone nome={w.icone} tamanho={16} />;
}

function ItensProprios({
  widget,
  config,
  filhos,
}: {
  widget: DefinicaoWidget;
  config: Configuracao;
  filhos: (i: ItemMenu[]) => preact.VNode;
}) {
  const itens = widget.useAcoesMenu!(config, widget);
  return filhos(itens);
}

export function MenuLadrilho({ widget, config }: { widget?: DefinicaoWidget | null; config: Configuracao }) {
  // Items of quick actions nothing here serves turn disabled once the back end says so.
  useAcoesConhecidas();
  if (widget?.useAcoesMenu)
    return (
      <ItensProprios
        widget={widget}
        config={config}
        filhos={(i) => <ListaMenu widget={widget} config={config} proprios={i} />}
      />
    );
  return <ListaMenu widget={widget ?? null} config={config} proprios={[]} />;
}

/** The tile's items (open its panel, its own, options, take it off) above the bar's own (gallery,
 *  settings) and, on the bar's menu, editing, the task manager and quitting. */
function itensDoMenu(widget: DefinicaoWidget | null, config: Configuracao, proprios: ItemMenu[]): ItemVisto[] {
  const itens: ItemVisto[] = widget ? itensDoWidget(widget, config, proprios) : [];
  itens.push({ id: 'galeria', icone: 'widgets', texto: t('barra.galeria'), agir: () => emit(eventoGaleriaBarra) });
  itens.push({
    id: 'configuracoes',
    icone: 'configuracoes',
    texto: t('barra.configuracoes'),
    agir: () => agirEFechar(() => invoke('abrir_config')),
  });
  if (!widget) itens.push(...itensDaBarra());
  return itens;
}

function itensDoWidget(widget: DefinicaoWidget, config: Configuracao, proprios: ItemMenu[]): ItemVisto[] {
  const itens: ItemVisto[] = [];
  const id = widget.id;
  const nome = nomeDoWidget(widget);
  if (widget.Painel && !jaAbrePainel(id, proprios)) {
    itens.push({
      id: 'abrir',
      icone: widget.icone,
      iconeEspecial: iconeDoAbrir(widget),
      texto: t('menu.widget.abrirNome', { nome }),
      agir: () => pedirPainelDoMenu(id, id),
    });
  }
  for (const p of proprios) itens.push({ ...p, proprio: true });
  if (widget.Opcoes)
    itens.push({
      id: 'opcoes',
      icone: 'configuracoes',
      texto: t('menu.widget.itemOpcoes'),
      agir: () => pedirPainelDoMenu(id, `opcoes-widget-${id}`),
    });
  if (itens.length > 0) itens.push(separador);
  itens.push({
    id: 'tirar',
    icone: 'fechar',
    texto: t('menu.widget.tirar'),
    agir: () =>
      agirEFechar(() => invoke('salvar_widgets', { widgets: widgetsVisiveis(config).filter((x) => x !== id) })),
  });
  itens.push(separador);
  return itens;
}

function itensDaBarra(): ItemVisto[] {
  return [
    {
      id: 'editar',
      icone: 'editar',
      texto: t('barra.editar'),
      agir: () => agirEFechar(() => emit(eventoEditarBarra)),
    },
    {
      id: 'gerenciador',
      icone: 'medidor',
      texto: t('barra.gerenciador'),
      // The system's own key, where it has one.
      ...(t('menu.tecla.gerenciador')
        ? { atalho: { texto: t('menu.tecla.gerenciador'), tecla: 'Control+Shift+Escape' } }
        : {}),
      agir: () => agirEFechar(() => invoke('acao_windows', { qual: 'gerenciador' })),
      ...itemIndisponivel('gerenciador'),
    },
    separador,
    {
      id: '',
      icone: 'sair',
      texto: t('barra.sair'),
      perigo: true,
      agir: () => invoke('sair').catch(registrarFalha('menu', 'sair')),
    },
  ];
}

/** What a chosen item does, and what the menu shows meanwhile: a copy's outcome, an item's course
 *  (running, then done) in place of its text, a refused action's text below the list. */
function useEscolhaDoMenu(widget: DefinicaoWidget | null) {
  const [copia, setCopia] = useState<{ id: string; copiado: boolean } | null>(null);
  const [falha, setFalha] = useState<string | null>(null);
  // The text an item with a visible course shows instead of its own: while running, then done.
  const [curso, setCurso] = useState<{ id: string; texto: string } | null>(null);
  const copiando = useRef(false);
  const ocupado = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(timer.current), []);

  const copiar = (i: ItemVisto, texto: string | null | undefined) => {
    if (!texto || copiando.current) return;
    copiando.current = true;
    const fim = (ok: boolean) => {
      setCopia({ id: i.id, copiado: ok });
      timer.current = setTimeout(() => {
        copiando.current = false;
        setCopia(null);
        if (ok) void agirEFechar();
      }, tempoCopia);
    };
    Promise.resolve()
      .then(() => navigator.clipboard.writeText(texto))
      .then(
        () => fim(true),
        () => fim(false),
      );
  };

  const agirProprio = (i: ItemVisto) => {
    if (ocupado.current) return;
    ocupado.current = true;
    const agir = i.agir;
    const painel = i.painel;
    setFalha(null);
    const area = `${widget?.id ?? 'barra'} ${i.id}`;
    const andamento = i.andamento;
    if (andamento) setCurso({ id: i.id, texto: andamento.durante });
    const fechar = () => {
      if (!andamento) return agirEFechar();
      setCurso({ id: i.id, texto: andamento.feito });
      clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        setCurso(null);
        void agirEFechar();
      }, tempoCopia);
    };
    const feito = painel
      ? Promise.resolve()
          .then(() => agir?.())
          .then(() => pedirPainelDoMenu(widget!.id, painel))
      : Promise.resolve()
          .then(() => agir?.())
          .then(
            () => fechar(),
            // A refused action keeps the menu open with its text, so it isn't lost.
            (e: unknown) => {
              setCurso(null);
              registrarFalha('menu', area)(e);
              setFalha(mensagemDe(e));
            },
          );
    feito.catch(registrarFalha('menu', area)).finally(() => (ocupado.current = false));
  };

  const escolher = (i: ItemVisto) => {
    if (!i.proprio) {
      // The fixed items close their panel themselves whatever happens; a failure is logged.
      Promise.resolve()
        .then(() => i.agir?.())
        .catch(registrarFalha('menu', i.id || 'sair'));
      return;
    }
    if ('copiar' in i) copiar(i, i.copiar);
    else agirProprio(i);
  };

  /** The text an item shows: a copy's outcome or its course while there is one, else its own. */
  const textoDe = (i: ItemVisto): string =>
    copia && copia.id === i.id
      ? t(copia.copiado ? 'menu.widget.copiado' : 'menu.widget.erroCopia')
      : curso && curso.id === i.id
        ? curso.texto
        : i.texto;

  return { escolher, textoDe, falha };
}

function ListaMenu({
  widget,
  config,
  proprios,
}: {
  widget: DefinicaoWidget | null;
  config: Configuracao;
  proprios: ItemMenu[];
}) {
  const respostas = useAcoesConhecidas();
  const menu = useRef<HTMLUListElement>(null);
  const { escolher, textoDe, falha } = useEscolhaDoMenu(widget);
  const itens = itensDoMenu(widget, config, proprios);

  // Again when quick actions turn disabled, so that the focus lands on an item that acts.
  teclasDoMenu(menu, `${itens.find((i) => i !== separador)?.id} ${respostas}`);

  const rotulo = widget ? nomeDoWidget(widget) : t('menu.barra');
  return (
    <div class="menu-app menu-barra">
      <ul role="menu" aria-label={rotulo} ref={menu}>
        {itens.map((i, n) =>
          i === separador ? (
            <li key={`s${n}`} role="separator" class="separador" />
          ) : (
            <li key={i.id || `q${n}`} role="none">
              <button
                type="button"
                role="menuitem"
                tabIndex={-1}
                class={i.perigo ? 'perigo' : undefined}
                data-acao={i.id || undefined}
                title={i.nota ? `${i.texto} (${i.nota})` : i.texto}
                disabled={i.desabilitado}
                aria-keyshortcuts={i.atalho?.tecla}
                onClick={() => escolher(i)}
              >
                {i.iconeEspecial ?? <Icone nome={i.icone} tamanho={16} />}
                <span class="menu-app-nome" aria-live={i.id === 'copiar' || i.andamento ? 'polite' : undefined}>
                  {textoDe(i)}
                </span>
                {i.nota && <span class="menu-app-nota">{i.nota}</span>}
                {i.atalho && <kbd aria-hidden="true">{i.atalho.texto}</kbd>}
              </button>
            </li>
          ),
        )}
      </ul>
      {falha !== null && (
        <p role="alert" class="menu-falha">
          {falha}
        </p>
      )}
    </div>
  );
}
