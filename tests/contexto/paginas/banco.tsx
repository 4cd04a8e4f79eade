// Test bench page: fixture tiles and a menu built from the real tile shell, in a real browser.
import '../../../web/src/estilos/base.css';
import '../../../web/src/estilos/ladrilho.css';
import '../../../web/src/estilos/painel.css';
import { render } from 'preact';
import { useRef } from 'preact/hooks';
import { Icone } from '../../../web/src/icones/Icone';
import { ControleLadrilho, Ladrilho, LadrilhoWidget, devolverFoco, teclasDoMenu } from '../../../web/src/ladrilho';
import type { DefinicaoWidget } from '../../../web/src/registro/tipos';

function definicao(extra: Partial<DefinicaoWidget> & { id: string }): DefinicaoWidget {
  return {
    nome: extra.id,
    icone: 'relogio',
    categoria: 'dia',
    opcoesPadrao: {},
    construido: true,
    Compacto: () => <Ladrilho icone={<Icone nome="relogio" />} rotulo={extra.id} valor="10:00" />,
    ...extra,
  };
}

const Painel = () => <p>painel</p>;
const widgets: DefinicaoWidget[] = [
  definicao({ id: 'com-painel', Painel }),
  definicao({
    id: 'quebra',
    Compacto: () => {
      throw new Error('falhou de propósito');
    },
  }),
  definicao({ id: 'sem-painel' }),
  definicao({
    id: 'controles',
    Painel,
    painelNoLadrilho: true,
    Compacto: () => (
      <Ladrilho
        icone={<Icone nome="ampulheta" />}
        rotulo="Timer"
        comControles
        valor={
          <>
            <span class="valor">5:00</span>
            <ControleLadrilho className="tocar" aria-label="Começar" onClick={() => ((window as any).__tocou = true)}>
              <Icone nome="tocar" />
            </ControleLadrilho>
          </>
        }
      />
    ),
  }),
];

function Menu() {
  const ref = useRef<HTMLDivElement>(null);
  teclasDoMenu(ref);
  return (
    <div ref={ref} role="menu" id="menu">
      {['um', 'dois', 'tres', 'quatro'].map((x) => (
        <button role="menuitem" id={`item-${x}`} key={x}>
          {x}
        </button>
      ))}
    </div>
  );
}

document.documentElement.classList.add('janela-barra');
(window as any).__banco = { devolverFoco: (esc: boolean) => devolverFoco(esc)?.id ?? null };
const comMenu = new URLSearchParams(location.search).has('menu');
render(
  comMenu ? (
    <Menu />
  ) : (
    <div class="barra" style={{ display: 'flex', gap: '4px', padding: '4px' }}>
      <div class="widgets" style={{ display: 'flex', gap: '4px' }}>
        {widgets.map((w) => (
          <span class="widget-casca" id={`t-${w.id}`} key={w.id}>
            <LadrilhoWidget widget={w} config={{}} menuAberto={false} />
          </span>
        ))}
      </div>
    </div>
  ),
  document.getElementById('root')!,
);
