// Test bench for the panel frame and panel keys in a real browser.
import '../../../web/src/estilos/base.css';
import '../../../web/src/estilos/painel.css';
import '../../../web/src/paineis/paineis.css';
import { render } from 'preact';
import { MolduraPainel, tabCircular } from '../../../web/src/paineis';

const q = new URLSearchParams(location.search);
const raiz = document.getElementById('root')!;

if (q.has('teclas')) {
  window.addEventListener('keydown', (e) => tabCircular(e));
  render(
    <main>
      <button id="primeiro">1</button>
      <button disabled>x</button>
      <span tabIndex={-1}>x</span>
      <div hidden>
        <button>x</button>
      </div>
      <details>
        <summary id="resumo">mais</summary>
        <button id="dentro">x</button>
      </details>
      <input id="campo" />
      <a>sem endereço</a>
      <a href="#x" id="ultimo">
        fim
      </a>
    </main>,
    raiz,
  );
} else {
  const largura = Number(q.get('largura') ?? 250);
  const altura = Number(q.get('altura') ?? 120);
  render(
    <>
      {/* A tile menu's content takes its own width, up to 358 px (the bar's menu style). */}
      <style>{'.painel-menu-widget .painel-conteudo { width: max-content; max-width: 358px; }'}</style>
      <MolduraPainel className="painel-app painel-menu-widget" ajustarLargura={q.has('ajustarLargura')} posicao="base">
        <div id="conteudo" style={{ width: `${largura}px`, maxWidth: '100%', height: `${altura}px` }} />
      </MolduraPainel>
    </>,
    raiz,
  );
}
