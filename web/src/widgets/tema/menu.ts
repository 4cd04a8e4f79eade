// Tile-menu item: switch the theme (the menu polls it itself).
import { invoke, registrarFalha, useConsulta, type ItemMenu } from '../base';
import { chaveDoTitulo, motivoSemTroca } from './logica';
import { t } from './textos';

export function useAcoesMenuTema(): ItemMenu[] {
  const { valor, setValor } = useConsulta('tema_windows', {}, 5000);
  const escuro = valor?.escuro === true;
  const motivo = valor ? motivoSemTroca(valor) : null;
  return [
    {
      id: 'alternar-tema',
      icone: escuro ? 'sol' : 'lua',
      texto: t(chaveDoTitulo({ escuro })),
      desabilitado: !valor || motivo !== null,
      ...(motivo ? { nota: t(motivo[0]) } : {}),
      agir: () =>
        invoke('tema_windows', { escuro: !escuro }).then(
          (novo) => setValor(novo),
          (e: unknown) => registrarFalha('tema', 'tema_windows')(e),
        ),
    },
  ];
}
