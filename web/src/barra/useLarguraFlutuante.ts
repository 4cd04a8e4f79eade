// Reports the floating bar's content width to the back end, once per frame and only on change.
import { useEffect } from 'preact/hooks';
import { invoke, pixelsPorCss } from '../ponte';
import { larguraFisica, medirConteudo } from './largura';
import { registrarFalha } from '../log';

export function useLarguraFlutuante(barra: HTMLElement | null, formato: string | null): void {
  // Full width: the back end needs no measurement (sent once per switch to it).
  const total = formato !== null && formato !== 'pilula';
  useEffect(() => {
    if (total) invoke('largura_flutuante', { largura: 0 }).catch(registrarFalha('barra', 'largura_flutuante'));
  }, [total]);

  useEffect(() => {
    if (formato !== 'pilula' || !barra) return;
    let ultima: number | null = null;
    let quadro: number | null = null;
    const medir = () => {
      quadro = null;
      const largura = larguraFisica(medirConteudo(barra), pixelsPorCss());
      if (largura === ultima) return;
      ultima = largura;
      invoke('largura_flutuante', { largura }).catch(registrarFalha('barra', 'largura_flutuante'));
    };
    const agendar = () => {
      if (quadro !== null) cancelAnimationFrame(quadro);
      quadro = requestAnimationFrame(medir);
    };
    const tamanhos = typeof ResizeObserver === 'function' ? new ResizeObserver(agendar) : null;
    const observar = () => {
      if (!tamanhos) return;
      tamanhos.disconnect();
      const alvos: Element[] = [barra];
      const apps = barra.querySelector(':scope > .apps');
      if (apps) alvos.push(apps, ...Array.from(apps.children));
      const widgets = barra.querySelector(':scope > .widgets-rolagem > .widgets');
      if (widgets) alvos.push(...Array.from(widgets.children));
      for (const casca of Array.from(barra.querySelectorAll('.widget-casca')))
        alvos.push(...Array.from(casca.children));
      for (const a of alvos) tamanhos.observe(a);
    };
    const dom = new MutationObserver(() => {
      observar();
      agendar();
    });
    dom.observe(barra, { childList: true, subtree: true });
    observar();
    agendar();
    return () => {
      dom.disconnect();
      tamanhos?.disconnect();
      if (quadro !== null) cancelAnimationFrame(quadro);
    };
  }, [barra, formato]);
}
