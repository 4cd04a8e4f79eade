import { render } from 'preact';

function Raiz() {
  return <div class="raiz">Trelvo</div>;
}

render(<Raiz />, document.getElementById('raiz')!);
