// Waits for the configuration and the Windows language, then shows the window's own view.
import { useEffect, useState } from 'preact/hooks';
import { useConfig } from '../config/useConfig';
import { aplicarIdioma, escolherIdioma, type RespostaIdiomaWindows } from '../idioma';
import { invoke } from '../ponte';
import { carregarEditores } from '../widgets';
import { JanelaConfig } from './JanelaConfig';
import { RaizBarra } from './RaizBarra';
import { RaizPainel } from './RaizPainel';
import { tipoDaJanela } from './tipo';

export function RaizApp() {
  const [config] = useConfig();
  const [idiomaWin, setIdiomaWin] = useState<RespostaIdiomaWindows | null>(null);

  useEffect(() => {
    let vivo = true;
    // The settings window brings in its options editors' code alongside its first requests.
    if (tipoDaJanela() === 'config') void carregarEditores();
    invoke('idioma_windows').then(
      (r) => vivo && setIdiomaWin(r && typeof r === 'object' ? r : { interface: 'pt-BR', formato: 'pt-BR' }),
      () => vivo && setIdiomaWin({ interface: 'pt-BR', formato: 'pt-BR' }),
    );
    return () => {
      vivo = false;
    };
  }, []);

  if (!config || !idiomaWin) return null;
  const escolha = escolherIdioma(config.idioma, idiomaWin);
  aplicarIdioma(escolha);
  const tipo = tipoDaJanela();
  const Vista = tipo === 'config' ? JanelaConfig : tipo === 'painel' ? RaizPainel : RaizBarra;
  // A new language makes a new view, so every text is produced again.
  return <Vista key={escolha.idioma} />;
}
