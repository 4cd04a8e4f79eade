// The shape every widget kind is described by.
import type { ComponentType } from 'preact';
import type { Configuracao } from '../config/tipos';
import type { NomeIcone } from '../icones/tabela';
import type { ItemMenu } from '../ladrilho/itens';
import type { ContextoBusca, Leitura } from '../leitura/tipos';
import type { CategoriaWidget } from './catalogo';

export type Opcoes = Record<string, unknown>;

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
  id: string;
  nome: string;
  icone: NomeIcone;
  categoria: CategoriaWidget;
  opcoesPadrao: Opcoes;
  Compacto: ComponentType<PropsCompacto>;
  Barra?: ComponentType<PropsBarra>;
  Painel?: ComponentType<PropsPainel>;
  Opcoes?: ComponentType<PropsOpcoes>;
  useAcoesMenu?: (config: Configuracao, widget: DefinicaoWidget) => ItemMenu[];
  tamanhoPainel?: { largura?: number; altura?: number };
  semCabecalho?: boolean;
  painelNoLadrilho?: boolean;
  rodape?: { rotulo: string; acao: string };
  buscar?: (ctx: ContextoBusca) => Promise<unknown>;
  intervaloSeg?: number;
  dependeDe?: (config: Configuracao) => unknown;
  marcaMenu?: string;
  /** False while this kind's views are not built: the record stays, the gallery leaves it out. */
  construido: boolean;
}

/** What a widget module contributes to its record(s). */
export type VisoesWidget = { id: string } & Partial<Omit<DefinicaoWidget, 'id' | 'nome' | 'icone' | 'categoria' | 'construido'>>;
