// Test bench for the gallery in a real browser: its panel frame without the window's readiness,
// and a registry of plain tiles of different widths that note when they are built.
import '../../../web/src/estilos/base.css';
import '../../../web/src/estilos/ladrilho.css';
import '../../../web/src/estilos/painel.css';
import '../../../web/src/paineis/paineis.css';
import { render } from 'preact';
import { Galeria } from '../../../web/src/galeria';
import { Ladrilho } from '../../../web/src/ladrilho/primitivas';
import { categoriasWidgets } from '../../../web/src/registro';
import type { DefinicaoWidget } from '../../../web/src/registro/tipos';

declare global {
  interface Window {
    __construidos: string[];
  }
}
window.__construidos = [];

const registro: DefinicaoWidget[] = categoriasWidgets.flatMap((categoria) =>
  Array.from({ length: 6 }, (_, i): DefinicaoWidget => {
    const id = `${categoria}-${i}`;
    return {
      id,
      nome: `Amostra ${id}`,
      icone: 'relogio',
      categoria,
      opcoesPadrao: {},
      construido: true,
      Compacto: () => {
        if (!window.__construidos.includes(id)) window.__construidos.push(id);
        // Wider than a card waiting for its preview, so a card built late would move the ones after it.
        return <Ladrilho rotulo={id} valor={'8'.repeat(i % 3 === 1 ? 2 : 14 + ((i * 5) % 9))} />;
      },
    };
  }),
);

render(
  <main class="painel painel-galeria">
    <Galeria config={{ widgets: [] }} registro={registro} />
  </main>,
  document.getElementById('root')!,
);
