// The sound tiles' menus: mute, the microphone and the sound settings.
import type { ItemMenu } from '../base';
import { abrirConfiguracoesDeSom, dicaDoMudo, useMicrofone, useVolume } from './vistas';
import { t } from './textos';

export const itemAbrirSom = (): ItemMenu => ({
  id: 'abrir-som',
  icone: 'som',
  texto: t('volume.abrirSom'),
  agir: abrirConfiguracoesDeSom,
});

export function useAcoesVolume(): ItemMenu[] {
  const { estado, fila } = useVolume();
  const mudo = estado?.mudo ?? false;
  return [
    {
      id: 'alternar-mudo',
      icone: mudo ? 'som' : 'mudo',
      texto: dicaDoMudo(mudo),
      desabilitado: !estado,
      agir: () => fila.alternarMudo(),
    },
    itemAbrirSom(),
  ];
}

export function useAcoesMicrofone(): ItemMenu[] {
  const { estado, alternar } = useMicrofone();
  const mudo = estado?.mudo ?? false;
  return [
    {
      id: 'alternar-mudo',
      icone: mudo ? 'microfone' : 'microfoneMudo',
      texto: t(mudo ? 'atalhos.ligarMicrofone' : 'atalhos.silenciarMicrofone'),
      desabilitado: !estado,
      agir: alternar,
    },
  ];
}
