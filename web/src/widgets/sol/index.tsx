// Sunrise and sunset at the configured city, with the sun on a small arc.
import '../comum.css';
import './estilos.css';
import { Icone, Ladrilho, formatarHora, itemCopiar, pulsoDoRelogio, type Configuracao, type PropsCompacto, type VisoesWidget } from '../base';
import { t } from '../textos';
import { nascerEPorDoSol, posicaoDoSol, type NascerEPor } from './calculo';

function coordenadas(config: Configuracao | null | undefined): { lat: number; lon: number } | null {
  const c = config?.cidade as { latitude?: unknown; longitude?: unknown } | null | undefined;
  const lat = Number(c?.latitude);
  const lon = Number(c?.longitude);
  if (c?.latitude == null || c?.longitude == null || !Number.isFinite(lat) || !Number.isFinite(lon)) return null;
  return { lat, lon };
}

export function solDaCidade(agora: number, config: Configuracao | null | undefined): NascerEPor | null {
  const c = coordenadas(config);
  return c ? nascerEPorDoSol(agora, c.lat, c.lon) : null;
}

function dica(s: NascerEPor): string {
  return t('climas.solDica', { nascer: formatarHora(s.nascer), por: formatarHora(s.por) });
}

function CompactoSol({ config }: PropsCompacto) {
  const agora = pulsoDoRelogio(60_000).getTime();
  const s = solDaCidade(agora, config);
  if (!s) return null;
  const p = posicaoDoSol(agora, s);
  const arco = (
    <svg class="sol-arco" width="34" height="20" viewBox="0 0 34 20" aria-hidden="true" focusable="false">
      <path class="sol-caminho" d="M2 18 A15 15 0 0 1 32 18" />
      {p.dia && <circle class="sol-bola" cx={p.x.toFixed(2)} cy={p.y.toFixed(2)} r="3" />}
      <line class="sol-horizonte" x1="0" y1="18" x2="34" y2="18" />
    </svg>
  );
  return (
    <Ladrilho className="cl-sol" title={dica(s)} icone={arco}>
      <span class="sol-horas">
        <span>
          <Icone nome="sol" tamanho={11} />
          {formatarHora(s.nascer)}
        </span>
        <span>
          <Icone nome="porDoSol" tamanho={11} />
          {formatarHora(s.por)}
        </span>
      </span>
    </Ladrilho>
  );
}

function useAcoesMenu(config: Configuracao) {
  const s = solDaCidade(Date.now(), config);
  return [{ ...itemCopiar(s ? dica(s) : ''), texto: t('menu.widget.copiarHorarios') }];
}

export const visoes: VisoesWidget[] = [{ id: 'sol', opcoesPadrao: {}, Compacto: CompactoSol, useAcoesMenu }];
