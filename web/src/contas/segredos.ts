// The page's side of the credential store: store, test and delete. There is no read: the page
// never sees a stored value.
import './contrato';
import { invoke } from '../ponte';

export type NomeSegredo = 'chave' | 'oauth' | 'cliente';

export const apiSegredos = {
  definir: async (widget: string, nome: NomeSegredo, valor: string): Promise<void> => {
    await invoke('segredo_definir', { widget, nome, valor });
  },
  existe: (widget: string, nome: NomeSegredo): Promise<boolean> => invoke('segredo_existe', { widget, nome }),
  apagar: async (widget: string, nome: NomeSegredo): Promise<void> => {
    await invoke('segredo_apagar', { widget, nome });
  },
};
