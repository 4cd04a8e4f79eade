// The sunrise and sunset tile: the sun on a small arc and both times.
import { Icone, Ladrilho, formatarHora, pulsoDoRelogio, type PropsCompacto } from '../base';
import { posicaoDoSol, solDaCidade, type NascerEPor } from './logica';
import { t } from './textos';

export function dicaDoSol(s: NascerEPor): string {
  return t('climas.solDica', { nascer: formatarHora(s.nascer), por: formatarHora(s.por) });
}

export function CompactoSol({ config }: PropsCompacto) {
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
    <Ladrilho className="cl-sol" title={dicaDoSol(s)} icone={arco}>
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
