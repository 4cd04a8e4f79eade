// A panel window's view: takes its one subject, then shows it.
import { useEffect, useState } from 'preact/hooks';
import { registrarFalha, registrarLog } from '../log';
import { invoke, listen, rotuloJanela } from '../ponte';
import type { Registro } from '../ponte/declaracoes';
import { carregarEditores, carregarPaineis, carregarVistasDe } from '../widgets';
import { ConteudoPainel } from './ConteudoPainel';
import { instalarTeclasDoPainel } from './teclas';
import { contextoVistas, type VistasDoPainel } from './vistas';
import './paineis.css';

export type AberturaPainel = Registro<'AberturaPainel'>;

function valida(a: unknown): a is AberturaPainel {
  return !!a && typeof a === 'object' && typeof (a as AberturaPainel).widget === 'string';
}

/** The widget kind a subject shows, or the subject itself. */
function idDoWidget(assunto: string): string {
  return assunto.startsWith('opcoes-widget-') ? assunto.slice('opcoes-widget-'.length) : assunto;
}

function contar(x: unknown): number {
  return Array.isArray(x) ? x.length : 0;
}

export function registrarMenuApp(menu: object): void {
  const menuApp = menu as Record<string, unknown>;
  const texto =
    `atalhos_do_app recebidoEm=${Date.now()} atalhosEm=${String(menuApp.atalhosEm)} consulta=${String(menuApp.consulta)}` +
    ` localDisponivel=${String(menuApp.localDisponivel)} recentes=${contar(menuApp.recentes)}`;
  document.documentElement.dataset.atalhosMenu = texto;
  registrarLog('menu-app', 'info', texto);
}

/** `vistas`: the views other parts of the page own, handed in by the window's composition root. */
export function RaizPainel({ vistas = {} }: { vistas?: VistasDoPainel }) {
  const [abertura, setAbertura] = useState<AberturaPainel | null>(null);

  useEffect(() => {
    let vivo = true;
    let tomada: AberturaPainel | null = null;
    // A panel window serves one subject: the first one wins.
    const tomar = (a: unknown) => {
      if (!vivo || tomada || !valida(a)) return;
      tomada = a;
      if (a.menuApp && typeof a.menuApp === 'object') registrarMenuApp(a.menuApp);
      // The subject's code is in already when the window waited as a spare; otherwise the first
      // frame waits for it rather than showing an empty panel.
      void carregarVistasDe(idDoWidget(a.widget)).then(() => vivo && setAbertura(a));
    };
    // While it waits as a spare, the window brings in every panel's code, then the options editors'.
    void carregarPaineis().then(carregarEditores);
    const eu = rotuloJanela();
    const parar = listen('painel-abrir', (p, alvo) => {
      if (alvo === eu) tomar(p);
    });
    // Without an answer the window waits for the "painel-abrir" event.
    if (!tomada) invoke('painel_abertura').then(tomar, registrarFalha('painel', 'painel_abertura'));
    return () => {
      vivo = false;
      parar();
    };
  }, []);

  const assunto = abertura?.widget;
  useEffect(() => (assunto === undefined ? undefined : instalarTeclasDoPainel(assunto)), [assunto]);

  if (!abertura) return null;
  return (
    <contextoVistas.Provider value={vistas}>
      <ConteudoPainel id={abertura.widget} menuApp={abertura.menuApp ?? null} />
    </contextoVistas.Provider>
  );
}
