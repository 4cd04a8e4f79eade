// What a bar tile's shell tells the views inside it.
import { createContext } from 'preact';

export interface ContextoLadrilho {
  nome: string;
  abrir?: (evento?: Event) => void;
  expandido?: boolean;
}

export const contextoLadrilho = createContext<ContextoLadrilho | null>(null);
export const contextoTemPainel = createContext(false);
