// The window's own view, built once its configuration and the system's language have answered.
import { useConfig } from '../config/useConfig';
import { aplicarIdioma, escolherIdioma, type RespostaIdiomaWindows } from '../idioma';
import { invoke } from '../ponte';
import { JanelaConfig } from './JanelaConfig';
import { RaizBarra } from './RaizBarra';
import { RaizPainel } from './RaizPainel';
import { tipoDaJanela } from './tipo';

const idiomaPadrao: RespostaIdiomaWindows = { interface: 'pt-BR', formato: 'pt-BR' };

/** The system's language; Portuguese where the back end doesn't say. Never rejects. */
export function pedirIdiomaDoSistema(): Promise<RespostaIdiomaWindows> {
  return invoke('idioma_windows').then(
    (r) => (r && typeof r === 'object' ? r : idiomaPadrao),
    () => idiomaPadrao,
  );
}

export function RaizApp({ idiomaWin }: { idiomaWin: RespostaIdiomaWindows }) {
  const [config] = useConfig();
  if (!config) return null;
  const escolha = escolherIdioma(config.idioma, idiomaWin);
  aplicarIdioma(escolha);
  const tipo = tipoDaJanela();
  const Vista = tipo === 'config' ? JanelaConfig : tipo === 'painel' ? RaizPainel : RaizBarra;
  // A new language makes a new view, so every text is produced again.
  return <Vista key={escolha.idioma} />;
}
