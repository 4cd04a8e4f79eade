// Bench of the tile layout check: tells the test which kinds have views and, with ?fixtures, runs
// the real bar page with three extra tiles that each break one layout rule, so the test can prove
// that the check sees each fault.
import type { DefinicaoWidget } from '../../../web/src/registro/tipos';
import { Ladrilho } from '../../../web/src/ladrilho';
import { registroWidgets } from '../../../web/src/widgets';

declare global {
  interface Window {
    __comVistas: string[];
  }
}

window.__comVistas = registroWidgets.filter((w) => w.construido).map((w) => w.id);

function fixture(id: string, Compacto: DefinicaoWidget['Compacto']): DefinicaoWidget {
  return { id, nome: id, icone: 'widgets', categoria: 'dia', opcoesPadrao: {}, Compacto, construido: true };
}

const fixtures: DefinicaoWidget[] = [
  // A control taller than any bar size.
  fixture('encaixe-alto', () => (
    <Ladrilho rotulo="Alto" valor={<span style={{ display: 'inline-block', height: '70px', width: '10px' }}>x</span>} />
  )),
  // A value cut by a box too narrow for it.
  fixture('encaixe-cortado', () => (
    <Ladrilho
      rotulo="Cortado"
      valor={
        <span style={{ display: 'inline-block', width: '24px', overflow: 'hidden', whiteSpace: 'nowrap' }}>
          texto comprido
        </span>
      }
    />
  )),
  // A tile pulled over its left neighbour.
  fixture('encaixe-sobre', () => <Ladrilho rotulo="Sobre" valor="1" className="encaixe-sobre" />),
];

if (new URLSearchParams(location.search).has('fixtures')) {
  (registroWidgets as DefinicaoWidget[]).push(...fixtures);
  const estilo = document.createElement('style');
  // While editing, the frame around the tile is pulled instead.
  estilo.textContent =
    ".widgets:not(.editando) .encaixe-sobre, .editavel[data-id='encaixe-sobre'] { margin-left: -30px; }";
  document.head.append(estilo);
  void import('../../../web/src/main');
}
