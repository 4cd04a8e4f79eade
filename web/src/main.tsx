import { render } from 'preact';
import './estilo.css';
import { carregarCidadesMundo, carregarMunicipios } from './dados/cidades';

// Keeps the on-demand city tables in the build until the city picker uses them.
Object.assign(globalThis, { __trelvoCidades: { carregarMunicipios, carregarCidadesMundo } });

function Raiz() {
  return <div class="raiz">Trelvo</div>;
}

render(<Raiz />, document.getElementById('raiz')!);
