// The shape every widget kind is described by.
import type { ComponentType } from 'preact';
import type { Configuracao } from '../config/tipos';
import type { NomeIcone } from '../icones/tabela';
import type { NivelLog } from '../log';
import type { ErroDoComando } from '../ponte/erro';
import type { CategoriaWidget, IdWidget } from './catalogo';

export type Opcoes = Record<string, unknown>;

/** One item of a tile menu. */
export interface ItemMenu {
  id: string;
  icone: NomeIcone;
  texto: string;
  agir?: () => unknown;
  painel?: string;
  copiar?: string | null;
  desabilitado?: boolean;
  /** A short text after the item's own, such as why it is disabled. */
  nota?: string;
  atalho?: { texto: string; tecla: string };
  /** Shown in place of the text while the action runs, then briefly once it worked, before the menu closes. */
  andamento?: { durante: string; feito: string };
}

export interface PropsCompacto {
  leitura: Leitura;
  opcoes: Opcoes;
  config: Configuracao;
}
export interface PropsBarra extends PropsCompacto {
  abrirPainel: (evento?: Event) => void;
}
export type PropsPainel = PropsCompacto;
export interface PropsOpcoes {
  opcoes: Opcoes;
  config: Configuracao;
  mudar: (opcoes: Opcoes) => unknown;
}

export interface DefinicaoWidget {
  /** Lower case, words joined by hyphens; the key of its options in the configuration. */
  id: string;
  /** The Portuguese name, used when the dictionaries lack widget.<id>.nome. */
  nome: string;
  icone: NomeIcone;
  categoria: CategoriaWidget;
  /** Defaults; the stored options are laid over them one level deep. */
  opcoesPadrao: Opcoes;
  /** The tile, on the bar and in the gallery. */
  Compacto: ComponentType<PropsCompacto>;
  /** Replaces Compacto on the bar when the tile decides itself what opens its panel. */
  Barra?: ComponentType<PropsBarra>;
  /** The content of the widget's panel window; without it the widget has no panel. */
  Painel?: ComponentType<PropsPainel>;
  /** The options editor (options panel and settings window); it calls mudar with the whole new options. */
  Opcoes?: ComponentType<PropsOpcoes>;
  /** The widget's own tile-menu items, run at every render of the menu (may use hooks). */
  useAcoesMenu?: (config: Configuracao, widget: DefinicaoWidget) => ItemMenu[];
  /** Logical pixels asked for when the panel opens (280 × 200 when missing). */
  tamanhoPainel?: { largura?: number; altura?: number };
  /** The panel shows no header above Painel. */
  semCabecalho?: boolean;
  /** The tile holds controls; the shell adds an opening button that leaves them free. */
  painelNoLadrilho?: boolean;
  /** A footer button under the panel running a quick Windows action. */
  rodape?: { rotulo: string; acao: string };
  /** Reads the widget's data; the views get the result as `leitura`. */
  buscar?: (ctx: ContextoBusca) => Promise<unknown>;
  /** Seconds between reads (900 when missing, at least 30). */
  intervaloSeg?: number;
  /** The part of the configuration the data depends on: a change starts the reading over. */
  dependeDe?: (config: Configuracao) => unknown;
  /** A service mark shown instead of the icon in the menu, options header and gallery. */
  marcaMenu?: string;
  /** Each step of opening this tile's menu is logged and written to the console. */
  diagnosticoMenu?: boolean;
  /** False while this kind's views are not built: the record stays, the gallery leaves it out. */
  construido: boolean;
}

/** What a widget family contributes to one record (the catalogue gives id, names, icon, category). */
export type VisoesWidget = { id: IdWidget } & Partial<
  Omit<DefinicaoWidget, 'id' | 'nome' | 'icone' | 'categoria' | 'construido'>
>;

/** A widget family: the default export of web/src/widgets/<family>/index.ts. */
export interface FamiliaWidgets {
  /** The family's folder name. */
  nome: string;
  /** The classes that every rule of the family's estilos.css starts under: the roots of its
   *  tiles, panels and options editors. */
  escopo: readonly string[];
  widgets: readonly VisoesWidget[];
}

// ---- what the data reading (leitura/) gives the views and hands to a record's `buscar`

export interface Leitura {
  dados: unknown;
  /** The failure's text, for people; null when the last read worked. */
  erro: string | null;
  /** That failure as it came (a refused command with its kind, or the page's own error), for
   *  what tells failures apart (apresentarErro); `erro` stands for it where it is missing. */
  falha?: unknown;
  atualizadoEm: number | null;
  antigo: boolean;
  carregando: boolean;
  tentarDeNovo: () => void;
}

export interface OpcoesRede {
  validadeSeg: number;
  segredo?: string | null;
  validar?: boolean;
  revalidarDesde?: number | null;
}

export interface RespostaWidget {
  dados: string;
  obtidoEm: number;
  antigo: boolean;
  /** The failure behind a kept copy, with its kind; null when the read succeeded. */
  erro: ErroDoComando | null;
}

export interface ContextoBusca {
  config: Configuracao;
  opcoes: Record<string, unknown>;
  json<T = unknown>(url: string, opcoes: OpcoesRede): Promise<T>;
  post<T = unknown>(url: string, corpo: unknown, opcoes: OpcoesRede): Promise<T>;
  texto(url: string, opcoes: OpcoesRede): Promise<string>;
  textoDoSegredo(nome: string, opcoes: OpcoesRede): Promise<RespostaWidget>;
  log(nivel: NivelLog, mensagem: string): void;
}
