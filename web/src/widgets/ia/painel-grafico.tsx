// The week's usage chart of the AI panel.
import { diaEMes } from '../base';
import { alturaGrafico, graficoSemana, larguraGrafico, xDoGrafico, yDoGrafico, type LeituraSemana } from './logica';
import { t } from './textos';

export function GraficoSemana({ historico, zera }: { historico: LeituraSemana[]; zera: number | null }) {
  const g = graficoSemana(historico, zera);
  if (!g) return null;
  const x = (em: number) => xDoGrafico(em, g.zera);
  const caminho = g.pontos
    .map((p, i) => `${i ? 'L' : 'M'}${x(p.em).toFixed(1)} ${yDoGrafico(p.pct).toFixed(1)}`)
    .join(' ');
  const data = (s: number) => diaEMes(s * 1000);
  return (
    <div class="ia-grafico">
      <svg
        role="img"
        aria-label={t('ia.graficoSemana')}
        width={larguraGrafico}
        height={alturaGrafico}
        viewBox={`0 0 ${larguraGrafico} ${alturaGrafico}`}
      >
        {[0, 50, 100].map((n) => (
          <g key={n}>
            <line class="ia-grade-linha" x1="30" x2="308" y1={yDoGrafico(n)} y2={yDoGrafico(n)} />
            <text class="ia-grade-rotulo" x="25" y={yDoGrafico(n) + 3} text-anchor="end">{`${n}%`}</text>
          </g>
        ))}
        {g.projecao && (
          <line
            class="ia-projecao"
            x1={x(g.projecao.de.em)}
            y1={yDoGrafico(g.projecao.de.pct)}
            x2={308}
            y2={yDoGrafico(g.projecao.pct)}
            stroke-dasharray="4 3"
          />
        )}
        <path class="ia-linha-semana" d={caminho} fill="none" />
        {g.pontos.map((p) => (
          <circle key={p.em} class="ia-ponto" cx={x(p.em)} cy={yDoGrafico(p.pct)} r="2" />
        ))}
        <text class="ia-grade-rotulo" x="30" y="110">
          {data(g.inicio)}
        </text>
        <text class="ia-grade-rotulo" x="308" y="110" text-anchor="end">
          {data(g.zera)}
        </text>
      </svg>
      {g.projecao && <p class="ia-projecao-texto">{t('ia.projecao', { n: Math.round(g.projecao.pct) })}</p>}
    </div>
  );
}
