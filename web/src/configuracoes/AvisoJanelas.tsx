// The notice above every tab while the desktop's own windows can't reach the bar: the bar's GNOME Shell
// extension is not running, and what the user does to enable it.
import { useEstadoBarra } from '../apps/useEstadoBarra';
import { traduzir } from '../idioma';
import { ItemConfig } from './controles';

export const comandoAtivarExtensao = 'gnome-extensions enable janelas-da-barra@trelvo';

export function AvisoJanelas() {
  const { falta } = useEstadoBarra();
  if (falta !== 'extensao-gnome' && falta !== 'extensao-gnome-nova') return null;
  return (
    <section class="aviso-janelas">
      <div class="cartao" aria-live="polite">
        <ItemConfig
          titulo={traduzir('config.janelasGnome.titulo')}
          descricao={
            <>
              {traduzir(falta === 'extensao-gnome-nova' ? 'config.janelasGnome.nova' : 'config.janelasGnome.ativar')}{' '}
              <code class="comando">{comandoAtivarExtensao}</code>
            </>
          }
        />
      </div>
    </section>
  );
}
