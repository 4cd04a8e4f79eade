// A panel window: the panel root with the views the bar and the app pieces own.
import { MenuApp } from '../apps/MenuApp';
import { PainelGrupo } from '../apps/PainelGrupo';
import { PainelJanelas } from '../apps/PainelJanelas';
import { PainelMaisApps } from '../apps/PainelMaisApps';
import { MenuLadrilho } from '../barra/MenuLadrilho';
import { MenuSistema } from '../barra/MenuSistema';
import { RaizPainel as Raiz } from '../paineis/RaizPainel';
import type { VistasDoPainel } from '../paineis/vistas';

const vistas: VistasDoPainel = { MenuLadrilho, MenuSistema, PainelJanelas, PainelGrupo, PainelMaisApps, MenuApp };

export function RaizPainel() {
  return <Raiz vistas={vistas} />;
}
