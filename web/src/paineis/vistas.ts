// Views that other parts of the page own (tile and bar menus, the Start-button menu, the app
// pieces' previews and menus). The window's composition root hands them to the panel root by
// name (raizes/RaizPainel.tsx), so a view that is renamed or missing is a compile error there,
// and one not built yet is simply absent.
import { createContext, type ComponentType } from 'preact';
import type { SalvarConfig } from '../config/useConfig';
import type { Configuracao } from '../config/tipos';
import type { DefinicaoWidget } from '../registro/tipos';

export interface VistasDoPainel {
  MenuLadrilho?: ComponentType<{ widget?: DefinicaoWidget | null; config: Configuracao }>;
  MenuSistema?: ComponentType<object>;
  PainelJanelas?: ComponentType<{ chave: string }>;
  PainelGrupo?: ComponentType<{ grupo: string; config: Configuracao; salvar: SalvarConfig }>;
  PainelMaisApps?: ComponentType<{ desde: number; config: Configuracao }>;
  MenuApp?: ComponentType<{ menuApp: unknown; config: Configuracao; salvar: SalvarConfig }>;
}

export const contextoVistas = createContext<VistasDoPainel>({});
