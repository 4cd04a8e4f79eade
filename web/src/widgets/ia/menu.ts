// The AI tiles' menu: read the usage again now.
import type { ItemMenu } from '../base';
import { descritorClaude, descritorCodex, porqueSemUso, type DescritorIa } from './logica';
import { t } from './textos';
import { atualizarIa } from './vistas';

// The menu shows the read going on and done; a read that brings no usage keeps the menu open saying why.
async function atualizarPeloMenu(d: DescritorIa): Promise<void> {
  const r = await atualizarIa(d);
  const porque = porqueSemUso(d, r, Date.now());
  if (porque) throw new Error(porque);
}

const itens = (d: DescritorIa): ItemMenu[] => [
  {
    id: 'atualizar',
    icone: 'recomecar',
    texto: t('ia.atualizar'),
    andamento: { durante: t('ia.atualizando'), feito: t('ia.atualizado') },
    agir: () => atualizarPeloMenu(d),
  },
];

export const useAcoesMenuClaude = (): ItemMenu[] => itens(descritorClaude);
export const useAcoesMenuCodex = (): ItemMenu[] => itens(descritorCodex);
