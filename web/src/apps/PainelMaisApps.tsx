// The panel of the strip's overflow control: the pieces the strip had no room for, each of which can be
// activated as its piece would be.
import { useMemo, useRef } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import { Icone } from '../icones/Icone';
import { agirEFechar, teclasDoMenu } from '../ladrilho/menu';
import { registrarFalha } from '../log';
import { acionarPeca } from './acoes';
import { montarEntradas } from './modelo';
import { tPlural } from './textos';
import { pecasEscondidas } from './transbordo';
import { useEstadoBarra } from './useEstadoBarra';
import './paineis-app.css';

export function PainelMaisApps({ desde, config }: { desde: number; config: Configuracao }) {
  const estado = useEstadoBarra();
  const pecas = useMemo(() => pecasEscondidas(montarEntradas(config, estado).entradas, desde), [config, estado, desde]);
  const menu = useRef<HTMLUListElement>(null);
  teclasDoMenu(menu, pecas.length);
  return (
    <div class="menu-app menu-mais-apps">
      <ul role="menu" aria-label={tPlural('apps.mais', pecas.length)} ref={menu}>
        {pecas.map((p) => (
          <li key={p.chave} role="none">
            <button
              type="button"
              role="menuitem"
              tabIndex={-1}
              data-app={p.chave}
              class={p.janelas.some((j) => j.ativa) ? 'ativo' : undefined}
              onClick={() => void agirEFechar(() => acionarPeca(p).catch(registrarFalha('apps', 'acionar')))}
            >
              {p.icone ? <img src={p.icone} width={20} height={20} alt="" /> : <Icone nome="appsCheios" tamanho={20} />}
              <span class="menu-app-nome">{p.nome}</span>
              {p.janelas.length > 1 && <span class="menu-app-nota">{p.janelas.length}</span>}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
