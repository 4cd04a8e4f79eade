// Options of the account widgets that the user edits in the options view.
import { tipoOpcoes, type Opcoes } from '../base';

export interface OpcoesInstagram {
  usuario: string;
}

export const opcoesInstagram = tipoOpcoes<OpcoesInstagram>('instagram', { usuario: '' }, (o: Opcoes) => ({
  usuario: typeof o.usuario === 'string' ? o.usuario : '',
}));
