// Test bench for the bar's menus as a panel window shows them.
import '../../../web/src/estilos/base.css';
import '../../../web/src/estilos/painel.css';
import '../../../web/src/barra/barra.css';
import { render } from 'preact';
import { MenuLadrilho } from '../../../web/src/barra/MenuLadrilho';
import { MenuSistema } from '../../../web/src/barra/MenuSistema';

const qual = new URLSearchParams(location.search).get('menu');
render(
  <div class="painel">{qual === 'sistema' ? <MenuSistema /> : <MenuLadrilho widget={null} config={{}} />}</div>,
  document.getElementById('root')!,
);
