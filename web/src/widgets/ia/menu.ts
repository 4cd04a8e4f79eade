// The AI tiles' menu: read the usage again now.
import type { ItemMenu } from '../base';
import { descritorClaude, descritorCodex, type DescritorIa } from './logica';
import { t } from './textos';
import { atualizarIa } from './vistas';

const itens = (d: DescritorIa): ItemMenu[] => [
  { id: 'atualizar', icone: 'recomecar', texto: t('ia.atualizar'), agir: () => atualizarIa(d) },
];

export const useAcoesMenuClaude = (): ItemMenu[] => itens(descritorClaude);
export const useAcoesMenuCodex = (): ItemMenu[] => itens(descritorCodex);
