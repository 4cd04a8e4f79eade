// The media tiles' menu: previous, play/pause and next, sent as they are.
import type { ItemMenu } from '../base';
import type { AcaoDeMidia } from './logica';
import { enviarComandoDeMidia, useMidia } from './vistas';
import { t } from './textos';

export function useAcoesMidia(): ItemMenu[] {
  const m = useMidia();
  const v = m.valor;
  const item = (
    id: string,
    acao: AcaoDeMidia,
    icone: ItemMenu['icone'],
    texto: string,
    desabilitado: boolean,
  ): ItemMenu => ({
    id,
    icone,
    texto,
    desabilitado,
    // The menu sends as it is: no optimistic change, no extra read.
    agir: () => enviarComandoDeMidia(acao),
  });
  return [
    item('anterior', 'anterior', 'anterior', t('midia.anterior'), !v?.podeVoltar),
    item(
      'alternar-midia',
      'alternar',
      v?.tocando ? 'pausar' : 'tocar',
      t(v?.tocando ? 'midia.pausar' : 'midia.tocar'),
      !v,
    ),
    item('proxima', 'proxima', 'proxima', t('midia.proxima'), !v?.podeAvancar),
  ];
}
